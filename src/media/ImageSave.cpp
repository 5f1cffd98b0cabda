// The encoder table read once, and the save through the one replacing-file writer.
#include "media/ImageSave.h"

#include "media/FileNameParts.h"
#include "platform/ReplacingFile.h"

#include <algorithm>

namespace lw {

// Matching is on the lower-cased extension, so "photo.PNG" selects the same encoder as
// "photo.png", while ".tiff" or no extension gives nullopt.
std::optional<ImageEncoder> EncoderFor(const std::filesystem::path& destination) {
    const std::string extension = LowerAscii(ExtensionOf(destination.string()));
    const auto entry = std::find_if(kImageEncoders.begin(), kImageEncoders.end(),
                                    [&](const ImageEncoderEntry& e) { return e.extension == extension; });
    if (entry == kImageEncoders.end())
        return std::nullopt;
    return entry->encoder;
}

// The encoder is chosen before any pixel is computed, so an unknown extension fails at once and
// leaves the destination untouched.
void SaveImageByExtension(const VipsPicture& picture, const std::filesystem::path& destination) {
    const auto encoder = EncoderFor(destination);
    if (!encoder)
        throw NoImageEncoderError("Cannot write \"" + destination.string() +
                                  "\": no image encoder for the extension \"" +
                                  ExtensionOf(destination.string()) + "\"");
    const std::string context = "Cannot write \"" + destination.string() + "\"";
    // EncodeImage runs fully as the argument is evaluated, before WriteFileSafely is called, so an
    // encoder failure throws before the file is touched.
    WriteFileSafely(destination, EncodeImage(picture, *encoder, context));
}

} // namespace lw
