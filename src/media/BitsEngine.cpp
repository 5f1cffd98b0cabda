// SWF bit reader and writer: bit fields most significant bit first, rectangles padded to a byte.
#include "media/BitsEngine.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace lw {

namespace {
std::uint32_t Magnitude(std::int64_t value) {
    // Negating in 64 bits keeps INT32_MIN from overflowing, and its magnitude 2^31 still fits in
    // 32 bits.
    return static_cast<std::uint32_t>(value < 0 ? -value : value);
}
} // namespace

std::uint32_t TBitsEngine::BitCount(std::uint32_t value) {
    std::uint32_t count = 0;
    // The count < 32 guard stops a 32-bit shift, which is undefined for a 32-bit value. For
    // example, 5 gives 3, because 5 >> 3 is 0.
    while (count < 32 && (value >> count) != 0)
        ++count;
    return count;
}

std::uint32_t TBitsEngine::SignedBitCount(std::int64_t value, std::uint32_t extra) {
    // Zero needs no bits even when extra is given. For example, -100 gives BitCount(100) + 1 = 8.
    if (value == 0)
        return 0;
    return BitCount(Magnitude(value)) + extra;
}

std::uint32_t TBitsEngine::MaxAbs4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return std::max({Magnitude(a), Magnitude(b), Magnitude(c), Magnitude(d)});
}

std::uint32_t TBitsEngine::RectFieldBits(const TSwfRect& rect) {
    // One width serves all four fields, sized by the largest magnitude. For example, (0, 0, 11000,
    // 8000) gives 14 + 1 = 15 bits.
    return SignedBitCount(MaxAbs4(rect.Left, rect.Right, rect.Top, rect.Bottom), 1);
}

std::uint32_t TBitsEngine::RectSize(const TSwfRect& rect) {
    // This is the 5-bit count plus four fields, rounded up to bytes. For example, N = 15 gives 9
    // bytes.
    return (5 + 4 * RectFieldBits(rect) + 7) / 8;
}

void TBitsEngine::WriteBits(std::uint32_t value, unsigned n) {
    for (unsigned i = n; i > 0; --i) {
        // Bits of value enter from the top down and shift into pending_ from the low end.
        pending_ = static_cast<std::uint8_t>((pending_ << 1) | ((value >> (i - 1)) & 1u));
        // A full byte goes to the stream at once, so between calls pendingCount_ stays within
        // 0..7.
        if (++pendingCount_ == 8) {
            stream_.WriteByte(pending_);
            pending_ = 0;
            pendingCount_ = 0;
        }
    }
}

void TBitsEngine::FlushBits(bool pad) {
    // Padding with 8 - pendingCount_ zero bits completes the byte through WriteBits. Without
    // padding, the pending bits are lost.
    if (pad && pendingCount_ > 0)
        WriteBits(0, 8 - pendingCount_);
    pending_ = 0;
    pendingCount_ = 0;
}

void TBitsEngine::WriteRect(const TSwfRect& rect) {
    TSwfRect r = rect;
    // The corners are sorted so the minimum is always written before the maximum.
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    const std::uint32_t n = RectFieldBits(r);
    // The width field is 5 bits wide, so 31 is the largest width it can hold.
    if (n > 31)
        throw std::runtime_error("rectangle (" + std::to_string(r.Left) + ", " +
                                 std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
                                 std::to_string(r.Bottom) + ") is too large for a SWF rectangle");
    WriteBits(n, 5);
    // The cast keeps the two's complement bit pattern, and WriteBits keeps its low n bits. A
    // negative value therefore still ends with its sign bit set.
    WriteBits(static_cast<std::uint32_t>(r.Left), n);
    WriteBits(static_cast<std::uint32_t>(r.Right), n);
    WriteBits(static_cast<std::uint32_t>(r.Top), n);
    WriteBits(static_cast<std::uint32_t>(r.Bottom), n);
    FlushBits(true);
}

std::uint32_t TBitsEngine::ReadBits(int n) {
    if (n > 32)
        throw std::invalid_argument("ReadBits: " + std::to_string(n) + " bits asked, at most 32");
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        // pendingCount_ counts the unread bits of the current byte, and a new byte is fetched only
        // when all 8 are used.
        if (pendingCount_ == 0) {
            pending_ = stream_.ReadByte();
            pendingCount_ = 8;
        }
        --pendingCount_;
        value = (value << 1) | ((pending_ >> pendingCount_) & 1u);
    }
    return value;
}

std::int32_t TBitsEngine::ReadSignedBits(int n) {
    std::uint32_t value = ReadBits(n);
    // The sign is extended from bit n - 1. For example, n = 4 and bits 1100 (12) gain all the
    // higher ones, giving -4. A 32-bit value needs no extension, and n = 0 yields 0.
    if (n > 0 && n < 32 && ((value >> (n - 1)) & 1u))
        value |= ~0u << n;
    return static_cast<std::int32_t>(value);
}

TSwfRect TBitsEngine::ReadRect() {
    const int n = static_cast<int>(ReadBits(5));
    TSwfRect rect;
    rect.Left = ReadSignedBits(n);
    rect.Right = ReadSignedBits(n);
    rect.Top = ReadSignedBits(n);
    rect.Bottom = ReadSignedBits(n);
    // Leftover bits of the last byte are dropped, so the next read starts on a byte boundary.
    pending_ = 0;
    pendingCount_ = 0;
    return rect;
}

std::uint8_t TBitsEngine::ReadByte() {
    // Bits still held in pending_ are left alone here, and a later ReadBits goes on with them.
    return stream_.ReadByte();
}

std::uint16_t TBitsEngine::ReadWord() {
    // The two bytes are read as a little-endian value.
    return GetLE16(stream_.Take(2));
}

} // namespace lw
