// Reading a movie file whole with a size limit (movie files are written through WriteFileThrough
// of platform/ReplacingFile.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lw {

// The most a movie may take in memory, read or inflated: larger declarations are refused.
inline constexpr std::uint64_t kMaxMovieBytes = 512ull * 1024 * 1024;

// A compressed movie may inflate to at most this many times its compressed size (or to
// kMinInflatedAllowance, whichever is more): real movies stay far below, a bomb does not.
inline constexpr std::uint64_t kMaxInflateRatio = 100;
inline constexpr std::uint64_t kMinInflatedAllowance = 16ull * 1024 * 1024;

// Raises TReadError when a compressed movie of `compressedBytes` declares `declaredLength`
// bytes beyond kMaxMovieBytes or beyond the inflate ratio.
void CheckDeclaredLength(std::uint64_t declaredLength, std::uint64_t compressedBytes);

// The whole file; raises std::runtime_error naming the file when it cannot be read or is larger
// than `limit` bytes.
std::vector<std::uint8_t> ReadFileLimited(const std::filesystem::path& file, std::uint64_t limit);

} // namespace lw
