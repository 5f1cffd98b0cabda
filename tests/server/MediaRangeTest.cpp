// GET /media with byte ranges through the real server: whole file, one range, an open-ended
// range, a suffix, clipping, and ranges past the end (416); and the Range header on its own.
#include "ServerTestKit.h"

#include "server/ByteRange.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

using testkit::Ask;
using testkit::ServerFixture;

// Byte i is (i*7+3)%256, e.g. 3, 10, 17 for i = 0, 1, 2. Since 7 and 256 share no factor, no value
// repeats within 256 consecutive bytes, so a body taken from the wrong offset does not compare
// equal.
std::string Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

TEST(MediaRange, ServesTheAskedBytes) {
    ServerFixture f;
    const std::string content = Bytes(1000);
    testkit::WriteFile(f.program / "Temp" / "LWR_Preview.swf", content);
    const std::string target = f.WithToken("/media?path=" + (f.program / "Temp" / "LWR_Preview.swf").string());
    struct Case {
        std::optional<std::string> range;
        int status;
        std::string contentRange; // "" when absent
        std::size_t first;
        std::size_t length;
    };
    const Case cases[] = {
        {std::nullopt, 200, "", 0, 1000},
        {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
        {"bytes=100-", 206, "bytes 100-999/1000", 100, 900},
        {"bytes=-8", 206, "bytes 992-999/1000", 992, 8},
        {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=990-5000", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=5000-6000", 416, "bytes */1000", 0, 0},
        {"bytes=-0", 416, "bytes */1000", 0, 0},
        {"bytes=0-1,5-6", 200, "", 0, 1000},
        {"bytes=9-3", 200, "", 0, 1000},
        {"items=0-3", 200, "", 0, 1000},
    };
    for (const Case& c : cases) {
        const auto answer = Ask(f.Port(), {.target = target, .range = c.range});
        const std::string label = c.range.value_or("(no Range)");
        EXPECT_EQ(answer.status, c.status) << label;
        EXPECT_EQ(answer.headers.count("content-range") ? answer.headers.at("content-range") : "", c.contentRange) << label;
        // A 416 answer carries no body to compare and is not checked for the other headers.
        if (c.status == 416)
            continue;
        EXPECT_EQ(answer.headers.at("accept-ranges"), "bytes") << label;
        EXPECT_EQ(answer.headers.at("content-type"), "application/x-shockwave-flash") << label;
        EXPECT_EQ(answer.body, content.substr(c.first, c.length)) << label;
    }
    // Range ends are inclusive, so 10-19 is 10 bytes.
    const auto head = Ask(f.Port(), {.target = target, .range = "bytes=10-19", .method = "HEAD"});
    EXPECT_EQ(head.status, 206);
    EXPECT_EQ(head.headers.at("content-length"), "10");
}

// A file of size 0 has no byte a range could name, so even the suffix -1 is unsatisfiable; without
// a Range header the empty file is served with 200.
TEST(MediaRange, EmptyFileHasNoSatisfiableRange) {
    ServerFixture f;
    testkit::WriteFile(f.program / "Temp" / "empty.bin", "");
    const std::string target = f.WithToken("/media?path=" + (f.program / "Temp" / "empty.bin").string());
    EXPECT_EQ(Ask(f.Port(), {.target = target}).status, 200);
    EXPECT_EQ(Ask(f.Port(), {.target = target, .range = "bytes=0-"}).status, 416);
    EXPECT_EQ(Ask(f.Port(), {.target = target, .range = "bytes=-1"}).status, 416);
}

// first and last are inclusive offsets: "bytes=-3" on size 10 gives 7..9. An end equal to the
// largest uint64 is clipped to 9, while one more than that overflows and the header is ignored
// (Whole). Spaces around the header are skipped, and malformed headers give Whole.
TEST(ByteRange, ReadsTheHeaderAgainstTheSize) {
    struct Case {
        const char* header;
        std::uint64_t size;
        RangeOutcome outcome;
        std::uint64_t first;
        std::uint64_t last;
    };
    const Case cases[] = {
        {"", 10, RangeOutcome::Whole, 0, 0},
        {"bytes=0-0", 10, RangeOutcome::Partial, 0, 0},
        {" bytes=2-4 ", 10, RangeOutcome::Partial, 2, 4},
        {"bytes=2-", 10, RangeOutcome::Partial, 2, 9},
        {"bytes=-3", 10, RangeOutcome::Partial, 7, 9},
        {"bytes=0-18446744073709551615", 10, RangeOutcome::Partial, 0, 9},
        {"bytes=0-18446744073709551616", 10, RangeOutcome::Whole, 0, 0},
        {"bytes=a-b", 10, RangeOutcome::Whole, 0, 0},
        {"bytes=-", 10, RangeOutcome::Whole, 0, 0},
        {"bytes=5", 10, RangeOutcome::Whole, 0, 0},
        {"bytes=10-", 10, RangeOutcome::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, RangeOutcome::Unsatisfiable, 0, 0},
    };
    for (const Case& c : cases) {
        const RangeAnswer answer = ResolveRange(c.header, c.size);
        EXPECT_EQ(answer.outcome, c.outcome) << c.header;
        // first and last are only defined for a partial answer.
        if (c.outcome == RangeOutcome::Partial) {
            EXPECT_EQ(answer.first, c.first) << c.header;
            EXPECT_EQ(answer.last, c.last) << c.header;
        }
    }
}

} // namespace
} // namespace lw
