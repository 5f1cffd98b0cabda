// 32-bit integers in the two byte orders of published files: big-endian for the book package's
// lengths and offsets, little-endian for the payload trailer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lw {

using TFourBytes = std::array<char, 4>;

inline TFourBytes BigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline TFourBytes LittleEndian32(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8),
            static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
}

// `bytes` must hold at least four bytes; callers check lengths before reading.
inline std::uint32_t ReadBigEndian32(std::string_view bytes) {
    auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

inline std::uint32_t ReadLittleEndian32(std::string_view bytes) {
    auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

inline std::string_view AsBytes(const TFourBytes& bytes) { return {bytes.data(), bytes.size()}; }

} // namespace lw
