// The payload trailer (payload bytes, their length N and a filler M, little-endian) that carries
// the FlipShow stream in flmres.dat and on the XML target's player movie, and the 10-byte text
// marker of the XML target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// Appends the payload of `file` to `destination`. Reads only the trailer and the payload.
// Throws, naming the file, when it is shorter than a trailer or N is larger than what precedes it.
void ReadPayload(const std::filesystem::path& file, std::string& destination);

// Writes `source` + `payload` + trailer to `target` (replacing it only once complete; `target`
// may be `source`). Throws when the payload is longer than 4 GiB - 1 bytes.
void AppendPayload(const std::filesystem::path& source, std::string_view payload,
                   const std::filesystem::path& target);

// Writes `source` + the 10 bytes of `marker` to `target`; `marker` must be exactly 10 bytes.
void AppendMarker(const std::filesystem::path& source, std::string_view marker,
                  const std::filesystem::path& target);

// The filler M for a payload of `length` bytes and a draw 0..49: length - draw, or length - 1
// when the draw is 0 (so length - 49 <= M <= length - 1, wrapping as a signed 32-bit value).
std::int32_t PayloadFiller(std::uint32_t length, unsigned draw);

// The 8 trailer bytes for a payload of `length` bytes with filler `filler`.
std::string PayloadTrailer(std::uint32_t length, std::int32_t filler);

} // namespace lw
