// Converting an FLV video into a compressed SWF movie that embeds the whole video, one movie frame
// per video frame, with the FLV's MP3 or Nellymoser sound as streaming sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>

namespace lw {

class TFLVData;

// Frames after the last video frame of a converted movie.
inline constexpr std::uint32_t kClosingFrames = 10;

// Writes the movie for `flvFile` to `swfFile` (replaced) and returns true. Raises
// std::runtime_error when the FLV cannot be opened or read, has more video frames than a movie
// can hold, or would make a movie over 512 MiB.
bool ConvertFlvToSwf(const std::filesystem::path& flvFile, const std::filesystem::path& swfFile);

// The same conversion of an FLV already read, written to a stream.
void ConvertFlvToSwfStream(std::unique_ptr<TFLVData> flv, std::ostream& out);

} // namespace lw
