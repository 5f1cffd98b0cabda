// Big-endian and little-endian numbers of the binary formats read and written (movies: SWF
// little-endian, FLV big-endian; the book package big-endian, its payload trailer little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lw {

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
inline std::uint32_t GetBE24(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
           p[2];
}
inline std::uint32_t GetBE32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | GetBE24(p + 1);
}
inline std::uint64_t GetBE64(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(GetBE32(p)) << 32) | GetBE32(p + 4);
}

inline void SetLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void SetLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The same, read from the start of `bytes`, which must hold at least four bytes (callers check
// lengths before reading).
inline std::uint32_t GetLE32(std::string_view bytes) {
    return GetLE32(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}
inline std::uint32_t GetBE32(std::string_view bytes) {
    return GetBE32(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

// Appending to a byte container (std::vector<std::uint8_t> or std::string).
template <class Bytes> void PutByte(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<typename Bytes::value_type>(static_cast<std::uint8_t>(v)));
}
template <class Bytes> void PutLE16(Bytes& out, std::uint16_t v) {
    PutByte(out, v);
    PutByte(out, v >> 8);
}
template <class Bytes> void PutLE32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        PutByte(out, v >> (8 * i));
}
template <class Bytes> void PutBE16(Bytes& out, std::uint16_t v) {
    PutByte(out, v >> 8);
    PutByte(out, v);
}
template <class Bytes> void PutBE24(Bytes& out, std::uint32_t v) {
    PutByte(out, v >> 16);
    PutByte(out, v >> 8);
    PutByte(out, v);
}
template <class Bytes> void PutBE32(Bytes& out, std::uint32_t v) {
    PutByte(out, v >> 24);
    PutBE24(out, v);
}

} // namespace lw
