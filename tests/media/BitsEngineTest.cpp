// Bit-level SWF reading and writing: rectangles in both directions, bit counts, byte alignment.
#include "media/BitsEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pairs a rectangle with the exact record bytes that WriteRect must produce and ReadRect must
// accept.
struct RectCase {
    lw::TSwfRect rect;
    Bytes bytes;
};

// Rectangles with their exact record bytes (worked out bit by bit): the common 550 x 400 stage,
// the empty rectangle, the 320 x 240 stage of converted videos (14-bit fields, 8 bytes) and a
// rectangle with negative corners (7-bit fields).
const RectCase kRectCases[] = {
    {{0, 0, 11000, 8000}, {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
    {{0, 0, 0, 0}, {0x00}},
    {{0, 0, 6400, 4800}, {0x70, 0x00, 0x0C, 0x80, 0x00, 0x00, 0x96, 0x00}},
    {{-20, -40, 20, 40}, {0x3E, 0xC2, 0x96, 0x14, 0x00}},
};

TEST(BitsEngine, RectanglesHaveTheirExactBytesBothWays) {
    for (const auto& c : kRectCases) {
        lw::TMemoryStream out;
        lw::TBitsEngine writer(out);
        writer.WriteRect(c.rect);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.rect.Right << "x" << c.rect.Bottom;
        // RectSize predicts the record length without writing anything, so it must match the byte
        // count. The zero Remaining below shows ReadRect consumes exactly that record, padding
        // included.
        EXPECT_EQ(lw::TBitsEngine::RectSize(c.rect), c.bytes.size());

        lw::TMemoryStream in(c.bytes);
        lw::TBitsEngine reader(in);
        EXPECT_EQ(reader.ReadRect(), c.rect);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(BitsEngine, WriteRectOrdersEachAxis) {
    lw::TMemoryStream out;
    // Each axis is reordered so the smaller value comes first: x 100 and 20 become 20 and 100, and
    // y 900 and 40 become 40 and 900.
    lw::TBitsEngine(out).WriteRect({100, 900, 20, 40});
    lw::TMemoryStream in(out.Bytes());
    EXPECT_EQ(lw::TBitsEngine(in).ReadRect(), (lw::TSwfRect{20, 40, 100, 900}));
}

TEST(BitsEngine, RectanglesRoundTripAcrossFieldWidths) {
    const std::int32_t values[] = {1, -1, 2, 127, 128, -129, 6400, 65535, -65536, 1 << 29,
                                   -(1 << 29)};
    for (std::int32_t v : values) {
        // Negative values go in the first corner and others in the second. This covers field
        // widths from a few bits up to the 31 bits that plus or minus 1 << 29 need.
        const lw::TSwfRect rect{v < 0 ? v : 0, 0, v < 0 ? 0 : v, 20};
        lw::TMemoryStream out;
        lw::TBitsEngine(out).WriteRect(rect);
        lw::TMemoryStream in(out.Bytes());
        EXPECT_EQ(lw::TBitsEngine(in).ReadRect(), rect) << v;
    }
}

TEST(BitsEngine, RectangleTooWideForFiveBitCountIsRefused) {
    lw::TMemoryStream out;
    // 1 << 30 needs 31 bits of magnitude plus a sign bit, 32 in all, which is more than a 5-bit
    // count can state.
    EXPECT_THROW(lw::TBitsEngine(out).WriteRect({0, 0, 1 << 30, 0}), std::runtime_error);
}

TEST(BitsEngine, BitCounts) {
    EXPECT_EQ(lw::TBitsEngine::BitCount(0), 0u);
    EXPECT_EQ(lw::TBitsEngine::BitCount(1), 1u);
    // 6400 lies between 4096 and 8191, so it needs 13 bits. The signed count for -6400 below adds
    // one sign bit, giving 14.
    EXPECT_EQ(lw::TBitsEngine::BitCount(6400), 13u);
    EXPECT_EQ(lw::TBitsEngine::BitCount(0xFFFFFFFFu), 32u);
    EXPECT_EQ(lw::TBitsEngine::SignedBitCount(0, 1), 0u);
    EXPECT_EQ(lw::TBitsEngine::SignedBitCount(-6400, 1), 14u);
    // MaxAbs4 returns the largest magnitude of the four values, here that of -9.
    EXPECT_EQ(lw::TBitsEngine::MaxAbs4(3, -9, 4, 0), 9u);
}

TEST(BitsEngine, ReadBitsAfterReadRectStartsAtTheNextByte) {
    // N = 2 leaves 5 + 8 = 13 bits, so three padding bits set to one must be skipped.
    lw::TMemoryStream in(Bytes{0x10, 0x07, 0xA5, 0x3C});
    lw::TBitsEngine bits(in);
    // ReadRect consumes the first two bytes, record and padding alike, so the next 8 bits are the
    // third byte.
    bits.ReadRect();
    EXPECT_EQ(bits.ReadBits(8), 0xA5u);
    EXPECT_EQ(bits.ReadByte(), 0x3Cu);
}

TEST(BitsEngine, WriteBitsPacksMostSignificantFirstAndFlushPads) {
    lw::TMemoryStream out;
    lw::TBitsEngine bits(out);
    bits.WriteBits(0b101, 3);
    bits.WriteBits(0x1FF, 9);
    bits.WriteBits(0, 0);
    // A zero-width write adds nothing. 101 followed by nine ones makes 1011 1111 1111, and the
    // padded flush fills the last byte with four zero bits: 0xBF, 0xF0.
    bits.FlushBits(true);
    EXPECT_EQ(out.Bytes(), (Bytes{0xBF, 0xF0}));
    bits.WriteBits(1, 1);
    // With false the pending bit is not written out, so the stream stays at two bytes.
    bits.FlushBits(false);
    EXPECT_EQ(out.Size(), 2u);
}

TEST(BitsEngine, SignedReadsExtendTheSignAndReadsStopAtTheEnd) {
    lw::TMemoryStream in(Bytes{0xF0, 0x12, 0x34});
    lw::TBitsEngine bits(in);
    // 0xF0 splits into 1111, which reads signed as -1, and 0000, which reads as 0.
    EXPECT_EQ(bits.ReadSignedBits(4), -1);
    EXPECT_EQ(bits.ReadSignedBits(4), 0);
    // A zero-bit read consumes nothing, so ReadWord takes 0x12, 0x34 as little-endian 0x3412. The
    // stream is then empty, and one more bit throws.
    EXPECT_EQ(bits.ReadBits(0), 0u);
    EXPECT_EQ(bits.ReadWord(), 0x3412u);
    EXPECT_THROW(bits.ReadBits(1), lw::TReadError);
}

} // namespace
