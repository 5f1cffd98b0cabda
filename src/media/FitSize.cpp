// Box fitting with exact round-half-to-even division.
#include "media/FitSize.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lw {

// Doubling the remainder lets an exact half be found without dividing the denominator by two. For
// 7/2 the quotient is 3 and twice the remainder equals 2, and 3 is odd, so the result is 4. For
// 5/2 the quotient 2 is even and stays 2. The rounding rule relies on both operands being
// non-negative.
long long DivideRoundHalfEven(long long numerator, long long denominator) {
    long long quotient = numerator / denominator;
    long long twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

PixelSize FitSize(PixelSize source, PixelSize box) {
    if (source.width <= 0 || source.height <= 0)
        throw std::invalid_argument("image size " + std::to_string(source.width) + "x" +
                                    std::to_string(source.height) + " is not a picture size");
    if (box.width <= 0 || box.height <= 0)
        throw std::invalid_argument("box size " + std::to_string(box.width) + "x" +
                                    std::to_string(box.height) + " is not a picture size");
    // box.w / box.h < source.w / source.h, compared without rounding.
    const bool sourceIsWider = static_cast<long long>(box.width) * source.height <
                               static_cast<long long>(source.width) * box.height;
    PixelSize out;
    if (sourceIsWider) {
        out.width = box.width;
        out.height = static_cast<int>(DivideRoundHalfEven(
            static_cast<long long>(source.height) * box.width, source.width));
    } else {
        out.height = box.height;
        out.width = static_cast<int>(DivideRoundHalfEven(
            static_cast<long long>(source.width) * box.height, source.height));
    }
    // A thin source such as 1000x1 in a 10x10 box gets height 1*10/1000, which rounds to 0 and is
    // raised to 1 here.
    out.width = std::max(out.width, 1);
    out.height = std::max(out.height, 1);
    return out;
}

} // namespace lw
