// Bit-level reading and writing over a byte stream in SWF bit order (most significant bit first),
// with the SWF rectangle record. Reader and writer are mirror pairs (ReadRect / WriteRect).
#pragma once

#include "media/ByteStream.h"

#include <cstdint>

namespace lw {

// A SWF rectangle in twips: Left = Xmin, Top = Ymin, Right = Xmax, Bottom = Ymax.
struct TSwfRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TSwfRect&) const = default;
};

class TBitsEngine {
public:
    // Works on `stream` (not owned), at its current position.
    explicit TBitsEngine(TMemoryStream& stream) : stream_(stream) {}

    // 0 for 0, otherwise the smallest c (1..32) with value < 2^c.
    static std::uint32_t BitCount(std::uint32_t value);
    // 0 for 0, otherwise BitCount(|value|) + extra; extra 1 gives a signed field's width.
    static std::uint32_t SignedBitCount(std::int64_t value, std::uint32_t extra);
    static std::uint32_t MaxAbs4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    // Bits a rectangle's fields need (the N of the record).
    static std::uint32_t RectFieldBits(const TSwfRect& rect);
    // Bytes the rectangle record takes.
    static std::uint32_t RectSize(const TSwfRect& rect);

    // Appends the low n bits of value (n 0..32), most significant first.
    void WriteBits(std::uint32_t value, unsigned n);
    void WriteByteBits(std::uint8_t value, unsigned n) { WriteBits(value, n); }
    // With pad, completes a pending byte with zero bits; pending bits are then dropped.
    void FlushBits(bool pad);
    // Raises std::runtime_error when a field would need more than 31 bits.
    void WriteRect(const TSwfRect& rect);

    // The next n bits as an unsigned value (n < 1 gives 0 and reads nothing; n at most 32).
    std::uint32_t ReadBits(int n);
    std::int32_t ReadSignedBits(int n);
    // Reads the record and continues at the next whole byte.
    TSwfRect ReadRect();
    // Whole bytes straight from the stream, bypassing pending bits.
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();

private:
    TMemoryStream& stream_;
    std::uint8_t pending_ = 0;   // pending bits, kept in the low bits
    unsigned pendingCount_ = 0;  // 0..7 while writing, 0..8 while reading
};

} // namespace lw
