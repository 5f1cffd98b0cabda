// The image test: extension screen, then the signature table.
#include "media/ImageFile.h"

#include "media/FileNameParts.h"

#include <algorithm>
#include <fstream>

namespace lw {

// Cheap tests come first: the extension screen rejects a file without touching the disk, and only
// a regular file is opened.
bool IsImageFile(const std::filesystem::path& file) {
    const std::string extension = LowerAscii(ExtensionOf(file.string()));
    if (extension.empty() ||
        std::find(kNeverImageExtensions.begin(), kNeverImageExtensions.end(), extension) !=
            kNeverImageExtensions.end())
        return false;
    // The error_code overload keeps a missing or unreadable path from throwing; it just gives
    // false.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[2] = {};
    // A file shorter than two bytes fails the read and is not an image.
    if (!in.read(reinterpret_cast<char*>(bytes), 2))
        return false;
    // The first byte is the low half, so bytes {0x01, 0x02} give 0x0201, matching how
    // kImageSignatures stores its words.
    const auto word = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return std::any_of(kImageSignatures.begin(), kImageSignatures.end(),
                       [word](const ImageSignature& s) { return s.word == word; });
}

} // namespace lw
