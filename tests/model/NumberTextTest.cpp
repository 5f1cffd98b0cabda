// Number texts: the general double format written to project files and the readers that accept
// a period or a comma.
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lw;

TEST(NumberText, DoublesInGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    // FormatDouble writes at most 15 significant digits, drops trailing zeros and the sign of
    // zero, and uses an upper-case E once the decimal exponent is below -5 or at least 15. For
    // example, 1/3 gives 0.333333333333333, and 9999999999999999 rounds up to 1E16.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {1000.0, "1000"},
        {0.5, "0.5"},
        {0.25, "0.25"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {100.5, "100.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.00001, "0.00001"},   // exponent -5: still plain
        {0.000015, "0.000015"},
        {0.000001, "1E-6"},     // below 1E-5: exponent form
        {1e-7, "1E-7"},
        {-1.25e-9, "-1.25E-9"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},          // from 1E15: exponent form
        {1.5e20, "1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {9999999999999999.0, "1E16"}, // rounding to 15 digits carries into the exponent
        {1e300, "1E300"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    // Each text must read back to a value that formats to the same text, so written numbers
    // survive a load and save. NaN is checked with isnan because it never equals itself.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.text) << c.text;
        auto back = ParseDouble(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(*back));
        else
            EXPECT_EQ(FormatDouble(*back), c.text);
    }
}

TEST(NumberText, ReadingAcceptsAPeriodOrAComma) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // ParseDouble allows surrounding spaces, one sign, and a single period or comma with digits
    // optional on either side. It refuses repeated or mixed separators, inner spaces, hex,
    // trailing letters, the word infinity (though INF and NAN above are read) and 1e400, which
    // overflows.
    const Case cases[] = {
        {"0.25", 0.25},   {"0,25", 0.25},     {"  12.5 ", 12.5}, {"+3", 3.0},     {"-0,5", -0.5},
        {"1,5E20", 1.5e20}, {"1e-7", 1e-7},   {".5", 0.5},       {",5", 0.5},     {"5.", 5.0},
        {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"1,2.3", std::nullopt}, {"1 000", std::nullopt}, {"0x10", std::nullopt}, {"+-1", std::nullopt},
        {"1e400", std::nullopt}, {"12abc", std::nullopt}, {"infinity", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, IntegersTruncatedOrPlain) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> truncated, plain;
    };
    // ParseTruncatedInteger reads anything ParseDouble reads and cuts toward zero, so 12.7 gives
    // 12, -12.7 gives -12 and 1E3 gives 1000. ParseDecimalInteger takes only digits with an
    // optional sign. Both check the result against the given bounds, so 2147483648 fails against
    // INT32_MAX.
    const Case cases[] = {
        {"12", 12, 12},
        {"12.7", 12, std::nullopt},
        {"-12.7", -12, std::nullopt},
        {"12,7", 12, std::nullopt},
        {" -5 ", -5, -5},
        {"+5", 5, 5},
        {"1E3", 1000, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"-2147483649", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"x", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
        {"NAN", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTruncatedInteger(c.text, INT32_MIN, INT32_MAX), c.truncated) << c.text;
        EXPECT_EQ(ParseDecimalInteger(c.text, INT32_MIN, INT32_MAX), c.plain) << c.text;
    }
    EXPECT_EQ(ParseTruncatedInteger("4294967295", 0, UINT32_MAX), 4294967295LL);
    // -0.5 truncates to 0, which lies inside the bounds, whereas -1 falls below the minimum of 0.
    EXPECT_EQ(ParseTruncatedInteger("-0.5", 0, UINT32_MAX), 0);
    EXPECT_EQ(ParseTruncatedInteger("-1", 0, UINT32_MAX), std::nullopt);
}

TEST(NumberText, Booleans) {
    // ParseBoolean accepts only the words True and False in any letter case, with no spaces,
    // digits, prefixes or extra letters.
    for (const char* text : {"True", "true", "TRUE", "tRUE"})
        EXPECT_EQ(ParseBoolean(text), true) << text;
    for (const char* text : {"False", "false", "FALSE"})
        EXPECT_EQ(ParseBoolean(text), false) << text;
    for (const char* text : {"1", "0", "yes", "", " True", "Tru", "Truee"})
        EXPECT_EQ(ParseBoolean(text), std::nullopt) << text;
}
