// The payload trailer and the XML target's marker: exact bytes, the filler's range, round trips
// and the errors for files that cannot carry a payload.
#include "publish/PackageFormat.h"
#include "publish/PayloadTrailer.h"

#include "publish/PublishFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lw {
namespace {

using test::PatternBytes;
using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;
using ::testing::HasSubstr;

// Reads the last 4 bytes as a little-endian value, taking index 3 as the most significant byte;
// the caller must pass at least 4 bytes.
std::int32_t TrailerFiller(std::string_view file) {
    std::string_view m = file.substr(file.size() - 4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(m[i]);
    // The signed cast keeps negative fillers, such as -1 for an empty payload.
    return static_cast<std::int32_t>(v);
}

TEST(PayloadFiller, IsLengthMinusTheDrawOrMinusOneForZero) {
    // The cases show filler = length - draw, with a draw of 0 counting as 1, computed in 32 bits
    // and read as signed: 0xFFFFFFFF - 1 gives -2 and 10 - 49 gives -39.
    struct Case {
        std::uint32_t length;
        unsigned draw;
        std::int32_t filler;
    } cases[] = {
        {100, 0, 99}, {100, 1, 99}, {100, 2, 98}, {100, 49, 51},
        {0, 0, -1}, {10, 49, -39}, {49, 49, 0},
        {0x7FFFFFFFu, 0, 0x7FFFFFFE}, {0xFFFFFFFFu, 0, -2}, {0x80000000u, 1, 0x7FFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PayloadFiller(c.length, c.draw), c.filler) << c.length << " draw " << c.draw;
}

TEST(PayloadTrailer, IsLengthThenFillerLittleEndian) {
    // The length 0x01020304 comes first with its low byte first, then -2 as four bytes.
    EXPECT_EQ(PayloadTrailer(0x01020304u, -2), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8));
}

TEST(AppendPayload, WritesSourcePayloadLengthAndFillerInRange) {
    TTestFolder folder;
    const std::string source = PatternBytes(333, 1);
    WriteBytes(folder / "player.swf", source);
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{48}, std::size_t{5000}}) {
        const std::string payload = PatternBytes(length, 2);
        // Each length is written 25 times so the range checks cover more than one output.
        for (int run = 0; run < 25; ++run) {
            AppendPayload(folder / "player.swf", payload, folder / "out.swf");
            const std::string out = ReadBytes(folder / "out.swf");
            // The output is the source, the payload, 4 length bytes and 4 filler bytes: 8 bytes
            // more than source and payload.
            ASSERT_EQ(out.size(), source.size() + length + 8);
            EXPECT_EQ(out.substr(0, source.size()), source);
            EXPECT_EQ(out.substr(source.size(), length), payload);
            // Only the length half of the trailer is fixed; the filler half is checked by range
            // below.
            EXPECT_EQ(out.substr(source.size() + length, 4), PayloadTrailer(length, 0).substr(0, 4));
            const std::int64_t m = TrailerFiller(out);
            // The bounds are PayloadFiller with draws 49 and 1; an empty payload gives fillers
            // from -49 to -1.
            EXPECT_GE(m, static_cast<std::int64_t>(length) - 49) << "payload of " << length;
            EXPECT_LE(m, static_cast<std::int64_t>(length) - 1) << "payload of " << length;
        }
    }
    // No temporary or other file is left beside the two.
    EXPECT_THAT(folder.Listing(), ::testing::ElementsAre("out.swf", "player.swf"));
}

TEST(AppendPayload, RoundTripsThroughReadPayloadAndMayReplaceItsSource) {
    TTestFolder folder;
    const std::string payload = PatternBytes(70000, 3);
    WriteBytes(folder / "engine.dat", "whatever precedes the payload");
    // Source and target are the same file, so the source has to be read before the file is
    // replaced.
    AppendPayload(folder / "engine.dat", payload, folder / "engine.dat");
    std::string destination = "kept";
    // ReadPayload appends to destination, so "kept" stays in front of the payload.
    ReadPayload(folder / "engine.dat", destination);
    EXPECT_EQ(destination, "kept" + payload);
    EXPECT_THAT(folder.Listing(), ::testing::ElementsAre("engine.dat"));
}

TEST(ReadPayload, AcceptsAnEmptyPayloadAndAFileThatIsOnlyTheTrailer) {
    TTestFolder folder;
    // A trailer alone, length 0 and filler -1, is a whole valid file.
    WriteBytes(folder / "only.dat", PayloadTrailer(0, -1));
    WriteBytes(folder / "whole.dat", "abc" + PayloadTrailer(3, 2));
    std::string destination;
    ReadPayload(folder / "only.dat", destination);
    EXPECT_EQ(destination, "");
    // The first read left destination empty, so this one shows "abc" alone.
    ReadPayload(folder / "whole.dat", destination);
    EXPECT_EQ(destination, "abc");
}

TEST(ReadPayload, RejectsFilesThatCannotHoldTheirPayload) {
    TTestFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"short.dat", "1234567", "the file has 7 bytes, fewer than the 8 of a payload trailer"},
        {"empty.dat", "", "the file has 0 bytes"},
        {"long.dat", "ab" + PayloadTrailer(3, 0), "its trailer gives 3 bytes, but only 2 precede the trailer"},
        {"huge.dat", "ab" + PayloadTrailer(0xFFFFFFF0u, 0), "its trailer gives 4294967280 bytes"},
    };
    // Each case must throw with the file's name and the cause in the message.
    for (const auto& c : cases) {
        WriteBytes(folder / c.name, c.bytes);
        std::string destination = "kept";
        try {
            ReadPayload(folder / c.name, destination);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name;
            EXPECT_THAT(e.what(), HasSubstr(c.name));
        }
        // On failure nothing is appended to the destination.
        EXPECT_EQ(destination, "kept") << c.name;
    }
    std::string destination;
    // A missing file throws as well.
    EXPECT_THROW(ReadPayload(folder / "missing.dat", destination), std::runtime_error);
}

TEST(AppendMarker, AppendsExactlyTheTenMarkerBytes) {
    TTestFolder folder;
    WriteBytes(folder / "Player.swf", "FWS\x0A");
    // The XML target's marker is appended right after the player's bytes, with no length or
    // trailer.
    AppendMarker(folder / "Player.swf", XmlTargetMarker, folder / "out.swf");
    EXPECT_EQ(ReadBytes(folder / "out.swf"), std::string("FWS\x0A") + "Export_XML");
}

TEST(AppendMarker, RefusesAMarkerOfAnotherLengthAndWritesNothing) {
    TTestFolder folder;
    WriteBytes(folder / "Player.swf", "FWS");
    // Markers of 9, 11 and 0 bytes are all refused, and no out.swf is made.
    for (std::string_view marker : {"Export_XM", "Export_XML!", ""})
        EXPECT_THROW(AppendMarker(folder / "Player.swf", marker, folder / "out.swf"), std::runtime_error) << marker;
    EXPECT_THAT(folder.Listing(), ::testing::ElementsAre("Player.swf"));
}

TEST(AppendPayload, MissingSourceOrUnwritableTargetLeavesNoFileBehind) {
    TTestFolder folder;
    WriteBytes(folder / "out.swf", "older file");
    // A missing source leaves an existing target untouched.
    EXPECT_THROW(AppendPayload(folder / "missing.swf", "payload", folder / "out.swf"), std::runtime_error);
    EXPECT_EQ(ReadBytes(folder / "out.swf"), "older file");
    WriteBytes(folder / "source.swf", "source");
    try {
        AppendPayload(folder / "source.swf", "payload", folder / "no-such-folder" / "out.swf");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cannot write"));
        // The message names the target path.
        EXPECT_THAT(e.what(), HasSubstr("no-such-folder/out.swf"));
    }
    // No partial out.swf appears anywhere, and nothing else is added.
    EXPECT_THAT(folder.Listing(), ::testing::ElementsAre("out.swf", "source.swf"));
}

} // namespace
} // namespace lw
