// Fitting a picture into a box: which side fills it, and rounding halves to the even neighbour.
#include "media/FitSize.h"

#include <gtest/gtest.h>

#include <stdexcept>

using lw::FitSize;
using lw::PixelSize;

TEST(FitSize, FillsTheBoxInOneDimension) {
    struct Case {
        PixelSize source, box, expected;
    };
    const Case cases[] = {
        {{400, 300}, {800, 600}, {800, 600}},   // smaller images are enlarged
        {{1000, 1000}, {800, 600}, {600, 600}}, // taller than the box: the height fills it
        {{1600, 900}, {800, 600}, {800, 450}},  // wider than the box: the width fills it
        {{4, 2}, {5, 5}, {5, 2}},               // 2.5 rounds to the even 2
        {{4, 3}, {2, 2}, {2, 2}},               // 1.5 rounds to the even 2
        {{6, 5}, {5, 5}, {5, 4}},               // 4.1666 rounds down
        {{4, 6}, {7, 7}, {5, 7}},               // 4.6666 rounds up
        {{2, 7}, {5, 5}, {1, 5}},               // 1.4285 rounds down
        {{4, 6}, {5, 5}, {3, 5}},               // 3.3333 rounds down
        {{6000, 4000}, {800, 600}, {800, 533}},
        {{4000, 6000}, {800, 600}, {400, 600}},
        {{800, 600}, {800, 600}, {800, 600}},   // same shape: the height branch, exact
        {{2, 1}, {3, 3}, {3, 2}},               // 1.5 rounds to the even 2
        {{2, 5}, {3, 3}, {1, 3}},               // 1.2 rounds down
        {{30000, 30000}, {800, 600}, {600, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitSize(c.source, c.box), c.expected)
            << c.source.width << "x" << c.source.height << " in " << c.box.width << "x" << c.box.height;
}

TEST(FitSize, ExtremeShapesKeepAtLeastOnePixel) {
    EXPECT_EQ(FitSize({100000, 1}, {800, 600}), (PixelSize{800, 1}));
    EXPECT_EQ(FitSize({1, 100000}, {800, 600}), (PixelSize{1, 600}));
}

TEST(FitSize, LargeSidesDoNotOverflow) {
    // 60000 * 60000 does not fit 32 bits.
    EXPECT_EQ(FitSize({60000, 40000}, {60000, 60000}), (PixelSize{60000, 40000}));
    EXPECT_EQ(FitSize({65535, 3}, {65535, 65535}), (PixelSize{65535, 3}));
}

TEST(FitSize, RejectsSizesThatAreNotPictures) {
    EXPECT_THROW(FitSize({0, 0}, {800, 600}), std::invalid_argument);
    EXPECT_THROW(FitSize({10, -1}, {800, 600}), std::invalid_argument);
    EXPECT_THROW(FitSize({10, 10}, {0, 600}), std::invalid_argument);
}

TEST(FitSize, DivisionRoundsHalvesToEven) {
    struct Case {
        long long numerator, denominator, expected;
    };
    const Case cases[] = {{5, 2, 2}, {7, 2, 4}, {3, 2, 2}, {1, 2, 0}, {9, 4, 2}, {10, 4, 2},
                          {11, 4, 3}, {0, 7, 0}, {14, 7, 2}, {13, 6, 2}, {15, 6, 2}, {21, 6, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(lw::DivideRoundHalfEven(c.numerator, c.denominator), c.expected)
            << c.numerator << "/" << c.denominator;
}
