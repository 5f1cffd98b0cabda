// The movie writer on its own: minimal movies (the book player's stage movie), tag headers,
// frame rates, versions.
#include "MediaTestTools.h"
#include "media/FlashMovie.h"
#include "media/SWFStreamReader.h"
#include "media/SWFTags.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using lwtest::Bytes;


TEST(FlashMovie, MinimalStageMovieHasExactBytes) {
    // The frame rectangle is in twips, 20 to a pixel, so this stage is 550 by 400 pixels.
    lw::TFlashMovie movie({0, 0, 11000, 8000}, 12.0);
    movie.ShowFrame();
    const Bytes expected = {'F', 'W', 'S', 5, 25, 0, 0, 0,
                            0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00,
                            0x00, 0x0C, 0x01, 0x00,
                            0x40, 0x00, 0x00, 0x00};
    // The saved bytes are compared exactly, so any change to the header, rectangle or tag layout
    // must update this table.
    EXPECT_EQ(lwtest::Saved(movie), expected);
}

TEST(FlashMovie, CompressedMovieLoadsBackWithItsHeader) {
    lw::TFlashMovie movie({0, 0, 20 * 1024, 20 * 768}, 24.0);
    movie.SetCompressed(true);
    movie.SetBackgroundColor({1, 2, 3});
    movie.ShowFrame(3);
    const Bytes file = lwtest::Saved(movie);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 3), "CWS");
    EXPECT_EQ(file[3], 6);

    lw::TMemoryStream stream(file);
    lw::TSWFStreamReader reader;
    reader.LoadFromStream(stream);
    EXPECT_TRUE(reader.Valid && reader.Compressed);
    EXPECT_EQ(reader.FrameSize, (lw::TSwfRect{0, 0, 20 * 1024, 20 * 768}));
    // Frame rates are stored as 8.8 fixed point, so 24 frames per second reads back as 24 * 256 =
    // 6144.
    EXPECT_EQ(reader.FrameRate, 24 * 256);
    EXPECT_EQ(reader.FrameCount, 3);
    // For a compressed movie FileLength counts the header plus the inflated body, not the size of
    // the saved file.
    EXPECT_EQ(reader.FileLength, reader.HeaderSize() + reader.Body.Size());
    const Bytes body = {0x43, 0x02, 1, 2, 3, 0x40, 0, 0x40, 0, 0x40, 0, 0, 0};
    EXPECT_EQ(reader.Body.Bytes(), body);
}

// Rates are scaled by 256 and held to 16 bits: 29.9 * 256 = 7654.4 becomes 7654, and 1000 * 256 =
// 256000 exceeds 0xFFFF, so the result is clamped there.
TEST(FlashMovie, FrameRatesInEightDotEight) {
    EXPECT_EQ(lw::FrameRateToFixed(30.0), 7680);
    EXPECT_EQ(lw::FrameRateToFixed(29.9), 29 * 256 + 230);
    EXPECT_EQ(lw::FrameRateToFixed(12.5), 3200);
    EXPECT_EQ(lw::FrameRateToFixed(0), 0);
    EXPECT_EQ(lw::FrameRateToFixed(1000), 0xFFFF);
}

// A length up to 62 fits the two-byte short header; 63, or any length with forceLong, takes the
// six-byte long form with a 32-bit length.
TEST(FlashMovie, TagHeadersAreShortUpTo62BytesAndWalkBack) {
    struct Case {
        std::uint32_t length;
        bool forceLong;
        Bytes header;
    };
    const Case cases[] = {
        {0, false, {0x40, 0x0F}},
        {62, false, {0x7E, 0x0F}},
        {63, false, {0x7F, 0x0F, 63, 0, 0, 0}},
        {10, true, {0x7F, 0x0F, 10, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Bytes out;
        lw::WriteTagHeader(out, lw::TSwfTagCode::VideoFrame, c.length, c.forceLong);
        EXPECT_EQ(out, c.header) << c.length;
        // The body is padded to the declared length because ReadTagHeader checks that the whole
        // tag fits in the size it is given.
        out.resize(out.size() + c.length);
        const auto header = lw::ReadTagHeader(out.data(), out.size(), 0);
        EXPECT_EQ(header.Code, 61);
        EXPECT_EQ(header.Length, c.length);
        EXPECT_EQ(header.HeaderLength, c.header.size());
        // One byte short of the declared tag, the read raises TReadError instead of running past
        // the buffer.
        EXPECT_THROW(lw::ReadTagHeader(out.data(), out.size() - 1, 0), lw::TReadError);
    }
}

// The records of test movies made elsewhere: a filled rectangle and a frame's fscommand.
TEST(FlashMovie, ShapeAndFsCommandRecordsHaveExactBytes) {
    Bytes shape;
    lw::TSWFDefineShape{.ShapeID = 1, .Bounds = {0, 0, 40, 20}, .Red = 1, .Green = 2, .Blue = 3}.WriteTo(shape);
    const Bytes expectedShape = {0x98, 0x00, 0x01, 0x00, 0x38, 0x05, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x01, 0x02,
                                 0x03, 0x00, 0x10, 0x14, 0x1D, 0x45, 0x1A, 0x2A, 0x6A, 0x58, 0xD1, 0xB0, 0x00};
    EXPECT_EQ(shape, expectedShape);

    Bytes action;
    lw::TSWFDoFSCommand{.Command = "next", .Args = "2"}.WriteTo(action);
    const Bytes expectedAction = {0x16, 0x03, 0x83, 0x11, 0x00, 'F', 'S', 'C', 'o', 'm', 'm', 'a', 'n', 'd', ':',
                                  'n', 'e', 'x', 't', 0x00, '2', 0x00, 0x07, 0x00};
    EXPECT_EQ(action, expectedAction);

    Bytes tooWide;
    // Bounds of 200000 are too wide for the record, so WriteTo raises std::length_error.
    EXPECT_THROW((lw::TSWFDefineShape{.Bounds = {0, 0, 200000, 20}}.WriteTo(tooWide)), std::length_error);
}

TEST(FlashMovie, ShowFrameOfZeroAddsOneFrame) {
    lw::TFlashMovie movie({0, 0, 20, 20}, 1);
    // A count of zero still adds one frame.
    movie.ShowFrame(0);
    EXPECT_EQ(movie.FrameCount(), 1u);
    movie.SetVersion(10);
    EXPECT_EQ(movie.Version(), 10);
}

} // namespace

namespace {

// A stream buffer that takes `room` bytes and then refuses every write, like a full disk.
class TFullDisk : public std::streambuf {
public:
    // room is the number of bytes the buffer accepts before every later write fails.
    explicit TFullDisk(std::size_t room) : room_(room) {}

protected:
    int overflow(int c) override { return take(1) ? c : traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        // Writes are all or nothing: a block that does not fit takes no room and reports zero
        // bytes written, which makes the stream fail.
        return take(static_cast<std::size_t>(n)) ? n : 0;
    }

private:
    bool take(std::size_t n) {
        if (n > room_)
            return false;
        room_ -= n;
        return true;
    }
    std::size_t room_;
};

TEST(FlashMovie, AFailedWriteRaisesAndKeepsTheMovieForAnotherTry) {
    for (bool compressed : {false, true}) {
        lw::TFlashMovie movie({0, 0, 11000, 8000}, 12.0);
        movie.SetCompressed(compressed);
        // 2000 frames make the saved movie far larger than the 12 bytes of room, so the save fails
        // partway through in both the plain and the compressed form.
        movie.ShowFrame(2000);
        TFullDisk full(12);
        std::ostream out(&full);
        EXPECT_THROW(movie.SaveToStream(out), std::runtime_error) << compressed;
        // Saving again after the failure gives the whole movie, so a failed save leaves the frames
        // and settings in place.
        lw::TMemoryStream again(lwtest::Saved(movie));
        lw::TSWFStreamReader reader;
        reader.LoadFromStream(again);
        EXPECT_EQ(reader.FrameCount, 2000);
        // Each frame is a two-byte ShowFrame tag and the End tag adds two more: 2000 * 2 + 2 =
        // 4002 bytes.
        EXPECT_EQ(reader.Body.Size(), 2000u * 2 + 2);
    }
}

TEST(FlashMovie, SavingIntoAMissingFolderRaisesAndLeavesNothing) {
    const lwtest::TestFolder dir("movie-save");
    lw::TFlashMovie movie({0, 0, 20, 20}, 12.0);
    // The file exists beforehand so the later save is seen to replace its three bytes.
    lwtest::WriteBytes(dir / "old.swf", Bytes{'o', 'l', 'd'});
    EXPECT_THROW(movie.SaveToFile(dir / "missing" / "x.swf"), std::runtime_error);
    // The failed save creates no folder along the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    movie.SaveToFile(dir / "old.swf");
    EXPECT_EQ(lwtest::ReadBytes(dir / "old.swf").size(), 8u + 4 + 4 + 2);  // header, rectangle, rate and count, End
}

} // namespace
