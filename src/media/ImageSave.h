// Writing an image in the format its file name asks for: one encoder per lower-case extension.
#pragma once

#include "media/VipsImage.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace lw {

struct ImageEncoderEntry {
    std::string_view extension; // lower case, with the dot
    std::string_view mimeType;
    ImageEncoder encoder;
};

// Every destination extension that selects an encoder. Any other extension (".tiff", ".pcx", ...)
// selects none. Each encoder uses its own default settings (JPEG quality 75 included).
inline constexpr std::array<ImageEncoderEntry, 6> kImageEncoders{{
    {".png", "image/png", ImageEncoder::Png},
    {".jpg", "image/jpeg", ImageEncoder::Jpeg},
    {".jpeg", "image/jpeg", ImageEncoder::Jpeg},
    {".gif", "image/gif", ImageEncoder::Gif},
    {".bmp", "image/bmp", ImageEncoder::Bmp},
    {".tif", "image/tiff", ImageEncoder::Tiff},
}};

// Thrown when a destination's extension selects no encoder; nothing is written then.
class NoImageEncoderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The encoder that `destination`'s extension selects (compared in lower case), if any.
std::optional<ImageEncoder> EncoderFor(const std::filesystem::path& destination);

// Encodes `picture` (computing it from its source as it goes) into `destination`, replacing the
// file there through a TReplacingFile only when the encoder succeeded, so a failure never leaves
// a partial file and keeps an older one. Metadata is not copied. Throws NoImageEncoderError,
// VipsError or, when the file cannot be written, std::runtime_error.
void SaveImageByExtension(const VipsPicture& picture, const std::filesystem::path& destination);

} // namespace lw
