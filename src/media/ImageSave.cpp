// The encoder table read once, and the save-beside-then-rename step.
#include "media/ImageSave.h"

#include "media/FileNameParts.h"

#include <vips/vips.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <system_error>

namespace lw {

namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& destination) {
    // The temporary keeps the extension: some encoders look at it.
    std::random_device random;
    std::ostringstream name;
    name << '.' << BaseNameOf(destination.string()) << ".part-" << std::hex << random()
         << ExtensionOf(destination.string());
    return destination.parent_path() / name.str();
}

int Encode(ImageEncoder encoder, VipsImage* image, const char* file) {
    switch (encoder) {
    case ImageEncoder::Png:
        return vips_pngsave(image, file, "strip", TRUE, nullptr);
    case ImageEncoder::Jpeg:
        return vips_jpegsave(image, file, "strip", TRUE, nullptr);
    case ImageEncoder::Gif:
        return vips_gifsave(image, file, "strip", TRUE, nullptr);
    case ImageEncoder::Bmp:
        return vips_magicksave(image, file, "format", "bmp", "strip", TRUE, nullptr);
    case ImageEncoder::Tiff:
        return vips_tiffsave(image, file, "strip", TRUE, nullptr);
    }
    return -1;
}

} // namespace

std::optional<ImageEncoder> EncoderFor(const std::filesystem::path& destination) {
    const std::string extension = LowerAscii(ExtensionOf(destination.string()));
    const auto entry = std::find_if(kImageEncoders.begin(), kImageEncoders.end(),
                                    [&](const ImageEncoderEntry& e) { return e.extension == extension; });
    if (entry == kImageEncoders.end())
        return std::nullopt;
    return entry->encoder;
}

void SaveImageByExtension(const VipsPicture& picture, const std::filesystem::path& destination) {
    const auto encoder = EncoderFor(destination);
    if (!encoder)
        throw NoImageEncoderError("Cannot write \"" + destination.string() +
                                  "\": no image encoder for the extension \"" +
                                  ExtensionOf(destination.string()) + "\"");
    const auto temporary = TemporaryBeside(destination);
    if (Encode(*encoder, picture.get(), temporary.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        ThrowVipsError("Cannot write \"" + destination.string() + "\"");
    }
    std::error_code error;
    std::filesystem::rename(temporary, destination, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("Cannot write \"" + destination.string() + "\": " + error.message());
    }
}

} // namespace lw
