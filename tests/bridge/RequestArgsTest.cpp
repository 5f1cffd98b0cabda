// Reading request arguments: integers, 64-bit colours and booleans as the editor writes them, and
// the errors that name the request, the position and the text.
#include "bridge/BadRequest.h"
#include "bridge/ParamConvert.h"
#include "bridge/RequestArgs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using lw::BadRequest;
using lw::RequestArgs;

// Each text is read as both widths. Only an optional sign and decimal digits count, so spaces,
// hex, fractions, exponents, a bare or doubled sign and empty text give nullopt. For example,
// 2147483648 fits only int64, and 9223372036854775808 is one past INT64_MAX, so it fits neither.
TEST(ParamConvert, Integers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> int32;
        std::optional<std::int64_t> int64;
    };
    const std::vector<Case> cases = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"-2", -2, -2},
        {"+7", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", INT32_MIN, -2147483648LL},
        {"2147483648", std::nullopt, 2147483648LL},
        {"16777215", 16777215, 16777215},
        {"4294967295", std::nullopt, 4294967295LL},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"12.5", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lw::ParseInt32(c.text), c.int32);
        EXPECT_EQ(lw::ParseInt64(c.text), c.int64);
    }
}

// A word matches true or false in any letter case. Otherwise the text is read as a number compared
// with zero: "0.0" and "-0" are false, "0.5" and "1e3" are true. Empty text, other words, nan,
// inf, doubled signs and trailing characters give nullopt.
TEST(ParamConvert, Booleans) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    const std::vector<Case> cases = {
        {"true", true},   {"false", false}, {"TRUE", true},   {"False", false}, {"tRuE", true},
        {"1", true},      {"0", false},     {"-1", true},     {"2", true},      {"0.0", false},
        {"0.5", true},    {"-0", false},    {"1e3", true},    {"+1", true},     {"", std::nullopt},
        {"yes", std::nullopt}, {"t", std::nullopt}, {"truex", std::nullopt}, {" true", std::nullopt},
        {"nan", std::nullopt}, {"+-1", std::nullopt}, {"-+1", std::nullopt}, {"inf", std::nullopt}, {"1x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lw::ParseBool(c.text), c.value);
    }
}

// Positions count from 0. "4294967295" is read with Int64 because it is above INT32_MAX.
TEST(RequestArgs, ReadsPositionsAsTheirTypes) {
    RequestArgs args("f2d_TitleTextChange", {"Title", "Arial", "12", "4294967295", "true", "0"});
    EXPECT_EQ(args.Count(), 6u);
    EXPECT_EQ(args.Text(0), "Title");
    EXPECT_EQ(args.Int(2), 12);
    EXPECT_EQ(args.Int64(3), 4294967295LL);
    EXPECT_TRUE(args.Bool(4));
    EXPECT_FALSE(args.Bool(5));
}

// The whole message is compared. It names the request, the zero-based position, the expected kind
// and the quoted text, and a position past the end reports the count instead: 7 with 3 arguments.
TEST(RequestArgs, ErrorsNameTheRequestThePositionAndTheText) {
    RequestArgs args("f2d_MainBtnClick", {"abc", "", "4294967295"});
    struct Case {
        const char* what;
        std::function<void()> read;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not an integer", [&] { args.Int(0); }, "request 'f2d_MainBtnClick': argument 0 is not an integer: 'abc'"},
        {"out of 32-bit range", [&] { args.Int(2); }, "request 'f2d_MainBtnClick': argument 2 is not an integer: '4294967295'"},
        {"empty is not a boolean", [&] { args.Bool(1); }, "request 'f2d_MainBtnClick': argument 1 is not a boolean: ''"},
        {"missing position", [&] { args.Text(3); }, "request 'f2d_MainBtnClick': argument 3 is missing (the request has 3)"},
        {"missing integer", [&] { args.Int64(7); }, "request 'f2d_MainBtnClick': argument 7 is missing (the request has 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Each read must throw BadRequest; a read that returns is recorded and the next row
            // still runs.
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const BadRequest& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
