// Reading packages laid out by hand: the places of every part, a marker hidden in the player
// movie, a marker across the reader's pieces, and clear errors for each kind of damage.
#include "publish/PackageFormat.h"
#include "publish/PackageReader.h"

#include "publish/PublishFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lw {
namespace {

using test::Be32;
using test::PatternBytes;
using test::TTestFolder;
using test::WriteBytes;
using ::testing::HasSubstr;

// The same marker follows the player movie and ends the package.
const std::string Marker(PackageMarker);

// A package put together field by field, as the layout gives it.
std::string Layout(const std::string& player, const std::string& flipShow, const std::string& project,
                   const std::string& block) {
    // After the player come the marker, a Be32 length and the FlipShow stream, a second length and
    // the project XML, then the resource block, which has no length of its own.
    std::string bytes = player + Marker + Be32(static_cast<std::uint32_t>(flipShow.size())) + flipShow +
                        Be32(static_cast<std::uint32_t>(project.size())) + project + block;
    // The trailer is the offset where it starts, which is also the resource block's end, followed
    // by the marker again: 4 + 10 = 14 bytes.
    return bytes + Be32(static_cast<std::uint32_t>(bytes.size())) + Marker;
}

TEST(ReadPackage, FindsEveryPart) {
    TTestFolder folder;
    // A 4-byte header plus 96 pattern bytes makes a 100-byte player.
    const std::string player = "FWS\x0A" + PatternBytes(96, 1);
    const std::string project = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project/>\n";
    WriteBytes(folder / "book.swf", Layout(player, "ENGINE", project, "first" "second"));

    const TPackage package = ReadPackage(folder / "book.swf");
    const TPackageLayout& l = package.Layout;
    EXPECT_EQ(l.PlayerLength, 100u);
    // 114 is 100 player bytes + 10 marker bytes + 4 length bytes; the project then starts at 114 +
    // 6 + 4 = 124.
    EXPECT_EQ(l.FlipShowOffset, 114u);
    EXPECT_EQ(l.FlipShowLength, 6u);
    EXPECT_EQ(l.ProjectOffset, 124u);
    EXPECT_EQ(l.ProjectLength, project.size());
    EXPECT_EQ(l.ResourceBlockOffset, 124u + project.size());
    // "first" and "second" join into one 11-byte block.
    EXPECT_EQ(l.ResourceBlockLength, 11u);
    EXPECT_EQ(l.TrailerOffset, l.ResourceBlockOffset + 11u);
    // The trailer adds 4 length bytes and the 10-byte marker.
    EXPECT_EQ(l.FileLength, l.TrailerOffset + 14u);
    EXPECT_EQ(package.FlipShowStream, "ENGINE");
    EXPECT_EQ(package.ProjectXml, project);
    // Resource places count from the block's start.
    EXPECT_EQ(ReadPackageResource(folder / "book.swf", l, 0, 5), "first");
    EXPECT_EQ(ReadPackageResource(folder / "book.swf", l, 5, 6), "second");
    // A zero-size place right at the block's end is allowed: position 11 equals the block's
    // length.
    EXPECT_EQ(ReadPackageResource(folder / "book.swf", l, 11, 0), "");
    // With the player length 100 given, the reader finds the same layout without searching for the
    // marker.
    EXPECT_EQ(ReadPackage(folder / "book.swf", 100).Layout.ResourceBlockOffset, l.ResourceBlockOffset);
}

TEST(ReadPackage, SkipsAMarkerInsideThePlayerMovieAndFindsOneAcrossPieces) {
    TTestFolder folder;
    struct Case {
        const char* what;
        std::string player;
    } cases[] = {
        // A marker in the movie followed by a length that runs past the end is not the start.
        {"decoy", "FWS" + Marker + Be32(0xFFFFFF00u) + "tail"},
        {"decoy with fitting first length", "FWS" + Marker + Be32(2) + "xx" + Be32(0x7FFFFFFFu)},
        {"empty player", ""},
        // The reader reads in pieces of 1 MiB: put the real marker across the first boundary.
        {"across pieces", PatternBytes((1 << 20) - 4, 5)},
    };
    // Each case rewrites the same file; the player must be taken whole, so the found PlayerLength
    // is its full size even when it holds a marker.
    for (const auto& c : cases) {
        WriteBytes(folder / "book.swf", Layout(c.player, "E", "<Project/>", "R"));
        const TPackage package = ReadPackage(folder / "book.swf");
        EXPECT_EQ(package.Layout.PlayerLength, c.player.size()) << c.what;
        EXPECT_EQ(package.ProjectXml, "<Project/>") << c.what;
        EXPECT_EQ(package.Layout.ResourceBlockLength, 1u) << c.what;
    }
}

TEST(ReadPackage, DamagedPackagesGiveClearErrors) {
    TTestFolder folder;
    const std::string good = Layout("PLAYER", "ENGINE", "<Project/>", "RESOURCES");
    // p is where the trailer starts, 14 bytes before the end.
    const std::size_t p = good.size() - 14;
    // with overwrites bytes at an offset without changing the file's length.
    auto with = [&](std::size_t at, const std::string& bytes) {
        std::string damaged = good;
        damaged.replace(at, bytes.size(), bytes);
        return damaged;
    };
    // Offsets in the cases follow the 6-byte "PLAYER": the marker at 6, the FlipShow length at 16
    // and the project length at 26 (16 + 4 + 6); 32 bytes, the smallest package, is a 10-byte
    // marker, two 4-byte lengths and a 14-byte trailer.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::uint32_t> playerLength;
        std::string message;
    } cases[] = {
        {"too short", good.substr(0, 31), {}, "the file has 31 bytes, fewer than the 32 of the smallest package"},
        {"cut off", good.substr(0, good.size() - 3), {}, "the last 10 bytes are not the package marker"},
        {"bad end marker", with(good.size() - 1, "6"), {}, "the last 10 bytes are not the package marker"},
        {"trailing bytes", good + "x", {}, "the last 10 bytes are not the package marker"},
        {"wrong P", with(p, Be32(static_cast<std::uint32_t>(p - 1))), {},
         "the trailer gives the resource block's end as " + std::to_string(p - 1) + ", but the trailer starts at " + std::to_string(p)},
        {"no first marker", with(6, "#1@2#3$4%6"), {}, "no package marker followed by fitting lengths was found before the trailer at"},
        {"N1 too long", with(16, Be32(1000)), {}, "no package marker followed by fitting lengths"},
        {"N1 too long at known place", with(16, Be32(1000)), 6, "the FlipShow stream's length 1000 at offset 16 runs past the resource block's end"},
        {"N2 too long at known place", with(26, Be32(1000)), 6, "the project file's length 1000 at offset 26 runs past the resource block's end"},
        {"wrong player length", good, 5, "no package marker at offset 5, where the player movie should end"},
        {"player length past the end", good, 0xFFFFFFF0u, "a marker at offset 4294967280 leaves no room"},
    };
    // Every case must throw, with the file's path and its own cause in the message.
    for (const auto& c : cases) {
        WriteBytes(folder / "book.swf", c.bytes);
        try {
            // An empty playerLength makes the reader search for the marker; a given one makes it
            // check only that offset.
            ReadPackage(folder / "book.swf", c.playerLength);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Damaged book package \"" + (folder / "book.swf").string() + "\": "))
                << c.what;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
        }
    }
}

TEST(ReadPackageResource, RefusesPlacesOutsideTheBlock) {
    TTestFolder folder;
    // The resource block here is the 10 bytes "0123456789".
    WriteBytes(folder / "book.swf", Layout("P", "E", "<Project/>", "0123456789"));
    const TPackageLayout layout = ReadPackage(folder / "book.swf").Layout;
    // 0+11 and 10+1 both end at 11, past the 10-byte block; 11+0 starts past its end; 0xFFFFFFFF+2
    // wraps to 1 if summed in 32 bits, yet is still refused.
    for (auto [position, size] : {std::pair{0u, 11u}, {10u, 1u}, {11u, 0u}, {0xFFFFFFFFu, 2u}}) {
        try {
            ReadPackageResource(folder / "book.swf", layout, position, size);
            ADD_FAILURE() << position << "+" << size << " accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("lies outside the resource block of 10 bytes"));
        }
    }
}

} // namespace
} // namespace lw
