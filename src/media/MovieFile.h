// Reading a movie file whole with a size limit, and writing a movie file through a stream so that
// a failed write never leaves a half-written file in place of the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

namespace lw {

// The most a movie may take in memory, read or inflated: larger declarations are refused.
inline constexpr std::uint64_t kMaxMovieBytes = 512ull * 1024 * 1024;

// The whole file; raises std::runtime_error naming the file when it cannot be read or is larger
// than `limit` bytes.
std::vector<std::uint8_t> ReadFileLimited(const std::filesystem::path& file, std::uint64_t limit);

// Replaces `file` with what `write` puts on the stream: written beside it, then renamed over it.
void WriteFileThrough(const std::filesystem::path& file,
                      const std::function<void(std::ostream&)>& write);

} // namespace lw
