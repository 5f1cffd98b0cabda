// SWF pages: the movie header reader and writer, the player's stage resize, and marking a page
// for the book player, with exact bytes and with damaged files.
#include "MediaTestTools.h"
#include "media/AVM1ToAVM2Util.h"
#include "media/SWFStreamReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

namespace {

using lwtest::Bytes;
namespace fs = std::filesystem;

// Frame size (0, 0, 11000, 8000): 550 x 400 pixels.
const Bytes kRect550x400 = {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};
// SetBackgroundColor white, ShowFrame, End.
const Bytes kTags = {0x43, 0x02, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00};
// The six bytes MarkSwfAsAvm2 is expected to insert straight after the movie header and before the
// first existing tag; the tests compare them only as a block.
const Bytes kFileAttributesAs3 = {0x44, 0x11, 0x08, 0x00, 0x00, 0x00};

// Joins the parts in the order given, so expected files can be spelled out piece by piece; an
// empty list gives an empty Bytes.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Little-endian, low byte first, as the movie header stores its length: 0x01020304 becomes 04 03
// 02 01, and 21 becomes 21 00 00 00.
Bytes Le32Bytes(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// A plain movie: header with the given version and rectangle, 12 fps, 1 frame, then `tags`.
Bytes PlainMovie(std::uint8_t version, const Bytes& rect, const Bytes& tags) {
    // 8 bytes of signature, version and length, then the rectangle, then 4 bytes of frame rate and
    // frame count, then the tags: with kRect550x400 and kTags that is 8 + 9 + 4 + 9 = 30.
    const auto length = static_cast<std::uint32_t>(8 + rect.size() + 4 + tags.size());
    // The four bytes after the rectangle are frame rate 0x0C00 and frame count 1, both
    // little-endian; the reader hands the rate back raw as 0x0C00.
    return Cat({{'F', 'W', 'S', version}, Le32Bytes(length), rect, {0x00, 0x0C, 0x01, 0x00}, tags});
}

// compressBound gives the largest size compress2 can need, so the buffer is never too small;
// compress2 then lowers length to the real size, which resize trims to. EXPECT_EQ is used because
// ASSERT cannot return from a function that returns a value.
Bytes Deflate(const std::uint8_t* data, std::size_t size) {
    uLongf length = compressBound(size);
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, data, size, Z_DEFAULT_COMPRESSION), Z_OK);
    out.resize(length);
    return out;
}

// The compressed form of a plain movie (declared length as given, else the plain length).
Bytes Compressed(const Bytes& plain, std::int64_t declared = -1) {
    // Only the first letter changes from F to C; the version byte is copied from the plain movie.
    Bytes out = {'C', 'W', 'S', plain[3]};
    // By default the declared length is the full uncompressed file length, header included, which
    // is the value the readers check; the damaged-file tests pass other values to forge a
    // mismatch.
    const auto length = declared >= 0 ? static_cast<std::uint32_t>(declared)
                                      : static_cast<std::uint32_t>(plain.size());
    // The 8-byte header stays uncompressed and only the bytes after it are deflated, so byte 3 of
    // a compressed file can still be patched without breaking the stream.
    const Bytes packed = Deflate(plain.data() + 8, plain.size() - 8);
    return Cat({out, Le32Bytes(length), packed});
}

// A TReadError thrown by LoadFromStream is not caught here, so it reaches the test; the
// damaged-file tests rely on that.
lw::TSWFStreamReader Load(const Bytes& bytes) {
    lw::TMemoryStream stream(bytes);
    lw::TSWFStreamReader reader;
    reader.LoadFromStream(stream);
    return reader;
}


// 20 bytes = 8 for signature, version and length plus 4 for rate and count, leaving 8 for the
// rectangle: 6400 needs 13 bits plus a sign bit, and 5 + 4 × 14 = 61 bits rounds up to 8 bytes.
TEST(SwfStreamReader, HeaderSizeOfTheConvertedVideoStage) {
    lw::TSWFStreamReader reader;
    reader.FrameSize = {0, 0, 6400, 4800};
    EXPECT_EQ(reader.HeaderSize(), 20u);
}

TEST(SwfStreamReader, PlainAndCompressedHeadersRoundTrip) {
    const Bytes plain = PlainMovie(7, kRect550x400, kTags);
    auto reader = Load(plain);
    ASSERT_TRUE(reader.Valid);
    EXPECT_FALSE(reader.Compressed);
    EXPECT_EQ(reader.SwfVersion, 7);
    EXPECT_EQ(reader.FrameSize, (lw::TSwfRect{0, 0, 11000, 8000}));
    EXPECT_EQ(reader.FrameRate, 0x0C00);
    EXPECT_EQ(reader.FrameCount, 1);
    EXPECT_EQ(reader.Body.Bytes(), kTags);
    // A plain movie is written back byte for byte as it was read.
    EXPECT_EQ(lwtest::Saved(reader), plain);

    auto packed = Load(Compressed(plain));
    ASSERT_TRUE(packed.Valid && packed.Compressed);
    // For a compressed movie FileLength is the uncompressed length from its header, not the size
    // of the file on disk.
    EXPECT_EQ(packed.FileLength, plain.size());
    EXPECT_EQ(packed.Body.Bytes(), kTags);
    const Bytes again = lwtest::Saved(packed);
    const Bytes packedFile = Compressed(plain);
    // Only the 8 header bytes are compared, because the deflated stream need not match byte for
    // byte; reloading it below shows that it still carries the same body and frame size.
    EXPECT_EQ(Bytes(again.begin(), again.begin() + 8), Bytes(packedFile.begin(), packedFile.begin() + 8));
    auto reloaded = Load(again);
    EXPECT_EQ(reloaded.Body.Bytes(), kTags);
    EXPECT_EQ(reloaded.FrameSize, packed.FrameSize);
}

// None of these throws: empty, signature only, lower-case signature, unknown signature. Each
// leaves Signature and SwfVersion at FWS and 8, which ResizeSwfStage later writes out for a
// foreign file.
TEST(SwfStreamReader, ShortOrForeignFilesLoadAsInvalid) {
    for (const Bytes& bytes : {Bytes{}, Bytes{'F', 'W', 'S'}, Bytes{'f', 'w', 's', 6, 0, 0},
                               Bytes{'Z', 'W', 'S', 13, 0, 0, 0, 0, 0}}) {
        auto reader = Load(bytes);
        EXPECT_FALSE(reader.Valid);
        EXPECT_EQ(reader.Signature, "FWS");
        EXPECT_EQ(reader.SwfVersion, 8);
    }
}

// The rectangle takes bytes 8 to 16 and rate and count take bytes 17 to 20, so a cut at 12 falls
// inside the rectangle and a cut at 19 keeps the rate but only half of the count.
TEST(SwfStreamReader, DamagedMoviesAreRefusedWithAReadError) {
    const Bytes plain = PlainMovie(6, kRect550x400, kTags);
    Bytes packed = Compressed(plain);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"header cut inside the rectangle", Bytes(plain.begin(), plain.begin() + 12)},
        {"header cut before the frame count", Bytes(plain.begin(), plain.begin() + 19)},
        {"compressed data cut short", Bytes(packed.begin(), packed.end() - 6)},
        {"declared length longer than the data", Compressed(plain, plain.size() + 1)},
        {"declared length shorter than the data", Compressed(plain, plain.size() - 1)},
        {"declared length below the header", Compressed(plain, 4)},
        {"declared length over 512 MiB", Compressed(plain, 0xF0000000u)},
        {"corrupt compressed data", Cat({Bytes(packed.begin(), packed.begin() + 8), Bytes(40, 0xAB)})},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Load(c.bytes), lw::TReadError) << c.what;
}

// A compressed movie that would inflate far beyond its size is refused before it is inflated, by
// both readers; a large movie that compresses like real movies do is read.
TEST(SwfStreamReader, DecompressionBombsAreRefusedBeforeInflating) {
    // 20 << 20 = 20,971,520 bytes.
    const std::size_t big = 20u << 20; // above the allowance every movie has
    Bytes zeros(big, 0);
    Bytes noise(big);
    // A fixed seed makes every run build the same noise; the top byte of each step is kept because
    // the low bits of a power-of-two-modulus generator repeat quickly.
    std::uint32_t state = 12345;
    for (auto& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    struct Case {
        const char* what;
        Bytes movie;
        bool refused;
    };
    // Zeros shrink by a huge ratio, which marks a bomb; noise stays close to its own size, so a
    // large declared length alone is not enough to refuse a movie.
    const Case cases[] = {
        {"20 MiB of zeros in a few kilobytes", Compressed(PlainMovie(6, kRect550x400, zeros)), true},
        {"20 MiB that hardly compress", Compressed(PlainMovie(6, kRect550x400, noise)), false},
    };
    for (const Case& c : cases) {
        if (c.refused) {
            try {
                Load(c.movie);
                ADD_FAILURE() << c.what << ": read";
            } catch (const lw::TReadError& error) {
                // The refusal has to be told apart from any other read error, so its message is
                // checked for the wording.
                EXPECT_NE(std::string(error.what()).find("decompression bomb"), std::string::npos) << error.what();
            }
            // The byte-level marker has its own decompression and must refuse the same movie too.
            EXPECT_THROW(lw::MarkSwfBytesAsAvm2(c.movie), lw::TReadError) << c.what;
        } else {
            EXPECT_EQ(Load(c.movie).Body.Size(), big) << c.what;
            const auto marked = lw::MarkSwfBytesAsAvm2(c.movie);
            ASSERT_TRUE(marked.has_value()) << c.what;
            // The marked result is larger than 20 MiB because it is written uncompressed: the 20
            // MiB body plus the header and the six inserted bytes.
            EXPECT_GT(marked->size(), big) << c.what;
        }
    }
}

// ResizeSwfStage reports problems through the show callback rather than by throwing, so the
// fixture collects each message in call order.
class ResizeSwfStageTest : public ::testing::Test {
protected:
    lwtest::TestFolder dir{"resize"};
    std::vector<std::string> messages;
    std::function<void(const std::string&)> show = [this](const std::string& m) { messages.push_back(m); };
};

TEST_F(ResizeSwfStageTest, GivesThePlayerTheBookStageAndKeepsTheRest) {
    struct Case {
        Bytes rect;
        lw::TSwfRect expected;
    };
    // (100, 0, 11000, 8000): 15-bit fields like the 550 x 400 rectangle.
    const Bytes rectXmin100 = {0x78, 0x06, 0x45, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};
    // At 20 units per pixel, 800 × 600 gives a width of 16000 and a height of 12000 added to the
    // kept left and top: Left 100 gives Right 16100.
    const Case cases[] = {{kRect550x400, {0, 0, 16000, 12000}}, {rectXmin100, {100, 0, 16100, 12000}}};
    for (const auto& c : cases) {
        for (bool compressed : {false, true}) {
            const Bytes plain = PlainMovie(5, c.rect, kTags);
            // Makes sure the hand-written rectXmin100 bytes really decode to Left 100 before
            // anything relies on them.
            ASSERT_EQ(Load(plain).FrameSize.Left, c.expected.Left);
            // The upper-case .SWF extension is accepted; a .txt source is rejected in the next
            // test.
            lwtest::WriteBytes(dir / "Player.SWF", compressed ? Compressed(plain) : plain);
            lw::ResizeSwfStage(dir / "Player.SWF", dir / "out.swf", 800, 600, show);
            auto out = Load(lwtest::ReadBytes(dir / "out.swf"));
            EXPECT_EQ(out.FrameSize, c.expected);
            EXPECT_EQ(out.Compressed, compressed);
            // A compressed result comes back as version 6 although the source says 5; a plain
            // result keeps 5.
            EXPECT_EQ(out.SwfVersion, compressed ? 6 : 5);
            EXPECT_EQ(out.FrameRate, 0x0C00);
            EXPECT_EQ(out.FrameCount, 1);
            EXPECT_EQ(out.Body.Bytes(), kTags);
            // The declared length is rewritten to match the new header followed by the unchanged
            // body.
            EXPECT_EQ(out.FileLength, out.HeaderSize() + kTags.size());
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResizeSwfStageTest, MissingOrWrongSourcesAreReportedAndNothingIsWritten) {
    lw::ResizeSwfStage(dir / "none.swf", dir / "out.swf", 800, 600, show);
    lwtest::WriteBytes(dir / "player.txt", PlainMovie(5, kRect550x400, kTags));
    lw::ResizeSwfStage(dir / "player.txt", dir / "out.swf", 800, 600, show);
    ASSERT_EQ(messages.size(), 2u);
    // The messages are compared word for word, wording included.
    EXPECT_EQ(messages[0], (dir / "none.swf").string() + " do not exists.");
    EXPECT_EQ(messages[1], (dir / "player.txt").string() + " is not a SWF File.");
    EXPECT_FALSE(fs::exists(dir / "out.swf"));
}

TEST_F(ResizeSwfStageTest, AForeignFileWithTheSwfExtensionGivesAHeaderOnlyMovie) {
    lwtest::WriteBytes(dir / "fake.swf", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
    lw::ResizeSwfStage(dir / "fake.swf", dir / "out.swf", 550, 400, show);
    // The invalid reader's FWS and version 8 are written out, with length 21 = 8 + 9 + 4, the
    // rectangle for the requested 550 × 400, a zero rate and count, and no tags.
    const Bytes expected = Cat({{'F', 'W', 'S', 8, 21, 0, 0, 0}, kRect550x400, {0, 0, 0, 0}});
    EXPECT_EQ(lwtest::ReadBytes(dir / "out.swf"), expected);
}

class MarkSwfTest : public ::testing::Test {
protected:
    lwtest::TestFolder dir{"mark"};
};

TEST_F(MarkSwfTest, CompressedVersion6PageBecomesVersion9WithTheSixBytes) {
    const Bytes plain = PlainMovie(6, kRect550x400, kTags);
    lwtest::WriteBytes(dir / "page.swf", Compressed(plain));
    ASSERT_TRUE(lw::MarkSwfAsAvm2(dir / "page.swf", dir / "marked.swf"));
    // The compressed version 6 page comes out uncompressed as version 9, 6 bytes longer than the
    // plain movie, with the new tag placed before every old one.
    const Bytes expected = Cat({{'F', 'W', 'S', 9}, Le32Bytes(static_cast<std::uint32_t>(plain.size() + 6)),
                                kRect550x400, {0x00, 0x0C, 0x01, 0x00}, kFileAttributesAs3, kTags});
    EXPECT_EQ(lwtest::ReadBytes(dir / "marked.swf"), expected);
}

TEST_F(MarkSwfTest, AnExistingFileAttributesTagGetsASecondInFrontInPlace) {
    const Bytes ownAttributes = {0x44, 0x11, 0x19, 0x00, 0x00, 0x00};
    const Bytes plain = PlainMovie(8, kRect550x400, Cat({ownAttributes, kTags}));
    lwtest::WriteBytes(dir / "page.swf", plain);
    // Source and destination are the same file; the page's own attributes tag stays, right after
    // the inserted one.
    ASSERT_TRUE(lw::MarkSwfAsAvm2(dir / "page.swf", dir / "page.swf"));
    const Bytes expected = Cat({{'F', 'W', 'S', 9}, Le32Bytes(static_cast<std::uint32_t>(plain.size() + 6)),
                                kRect550x400, {0x00, 0x0C, 0x01, 0x00}, kFileAttributesAs3,
                                ownAttributes, kTags});
    EXPECT_EQ(lwtest::ReadBytes(dir / "page.swf"), expected);
}

TEST_F(MarkSwfTest, DeclinedMoviesGiveFalseAndTouchNothing) {
    const Bytes plain = PlainMovie(6, kRect550x400, kTags);
    Bytes version4 = Compressed(plain);
    // Byte 3 lies in the uncompressed header, so changing the version leaves the deflated stream
    // intact.
    version4[3] = 4;
    Bytes version9 = plain;
    version9[3] = 9;
    Bytes version10 = Compressed(plain);
    version10[3] = 10;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"version 9", version9},
        {"compressed version 10", version10},
        {"compressed below version 5", version4},
        {"starts with C but is no compressed movie", Cat({{'C', 'A', 'F', 'E', 1, 2, 3, 4}, kTags})},
        {"not a movie", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}},
    };
    const Bytes previous = {'o', 'l', 'd'};
    // Each declined movie is tried twice: onto an existing destination, which must keep its old
    // bytes, and onto a new name, which must not be created.
    for (const auto& c : cases) {
        lwtest::WriteBytes(dir / "page.swf", c.bytes);
        lwtest::WriteBytes(dir / "dest.swf", previous);
        EXPECT_FALSE(lw::MarkSwfAsAvm2(dir / "page.swf", dir / "dest.swf")) << c.what;
        EXPECT_FALSE(lw::MarkSwfAsAvm2(dir / "page.swf", dir / "fresh.swf")) << c.what;
        EXPECT_EQ(lwtest::ReadBytes(dir / "dest.swf"), previous) << c.what;
        EXPECT_EQ(lwtest::ReadBytes(dir / "page.swf"), c.bytes) << c.what;
        EXPECT_FALSE(fs::exists(dir / "fresh.swf")) << c.what;
    }
    // A missing source is declined with false rather than an error, unlike the damaged movies
    // below.
    EXPECT_FALSE(lw::MarkSwfAsAvm2(dir / "missing.swf", dir / "fresh.swf"));
    EXPECT_FALSE(fs::exists(dir / "fresh.swf"));
}

TEST_F(MarkSwfTest, DamagedMoviesRaiseAnErrorNamingTheFileAndWriteNothing) {
    const Bytes plain = PlainMovie(6, kRect550x400, kTags);
    const Bytes packed = Compressed(plain);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"compressed data cut short", Bytes(packed.begin(), packed.end() - 6)},
        {"inflates to less than declared", Compressed(plain, plain.size() + 100)},
        {"inflates to more than declared", Compressed(plain, plain.size() - 2)},
        {"declares more than 512 MiB", Compressed(plain, 0x20000001)},
        {"plain header cut short", Bytes(plain.begin(), plain.begin() + 14)},
    };
    // Each damaged movie throws a TReadError whose message names the source file, and no output
    // file is left behind.
    for (const auto& c : cases) {
        lwtest::WriteBytes(dir / "page.swf", c.bytes);
        try {
            lw::MarkSwfAsAvm2(dir / "page.swf", dir / "out.swf");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lw::TReadError& error) {
            EXPECT_NE(std::string(error.what()).find("page.swf"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(dir / "out.swf")) << c.what;
    }
}

} // namespace
