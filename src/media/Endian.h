// Big-endian and little-endian number helpers for the binary formats the media code reads and
// writes: SWF numbers are little-endian, FLV numbers big-endian. One place for both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lw {

// Each byte is promoted to int before the shift, so `p[1] << 8` keeps its bits; the cast then
// trims the result to 16 bits.
inline std::uint16_t GetLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t GetBE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
// Reads the 24-bit sizes and timestamps of FLV tag headers; GetBE32 adds one more high byte in
// front of it.
inline std::uint32_t GetBE24(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
           p[2];
}
inline std::uint32_t GetBE32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | GetBE24(p + 1);
}
// Two big-endian 32-bit halves, the first one high. The AMF0 reader uses this to build the bits of
// a double.
inline std::uint64_t GetBE64(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(GetBE32(p)) << 32) | GetBE32(p + 4);
}

// Set* overwrite bytes already in the buffer; the caller must provide room. Put* append to a
// vector.
inline void SetLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes the least significant byte first: 0x12345678 becomes 78 56 34 12.
inline void SetLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void PutLE16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Writes the most significant byte first: 0x1234 becomes 12 34.
inline void PutBE16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutBE24(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    PutBE24(out, v);
}

} // namespace lw
