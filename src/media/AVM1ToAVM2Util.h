// Preparing a SWF page for the book player: the copy is uncompressed, version 9, and carries a
// FileAttributes tag with the ActionScript 3 flag in front of the movie's own tags.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace lw {

// The six bytes inserted after the header: FileAttributes (code 69, length 4), flags 8.
inline constexpr std::uint8_t kAvm2FileAttributes[6] = {0x44, 0x11, 0x08, 0x00, 0x00, 0x00};

// The marked form of `movie`, or nothing when the movie is declined: version 9 or later, a
// signature other than "FWS"/"CWS", or a "C" file that is not a compressed movie of version 5 or
// later. Raises TReadError when the header is cut short or the compressed data does not inflate
// to the declared length (which must not exceed 512 MiB).
std::optional<std::vector<std::uint8_t>> MarkSwfBytesAsAvm2(std::vector<std::uint8_t> movie);

// Writes the marked copy of `source` to `destination` (which may be the same file) and returns
// true; returns false and writes nothing when the source is missing or declined (see above).
bool MarkSwfAsAvm2(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace lw
