// File-name pieces, taken from the last path component.
#include "media/FileNameParts.h"

namespace lw {

namespace {
std::string NameOf(const std::filesystem::path& file) {
    return file.filename().string();
}
} // namespace

std::string ExtensionOf(const std::filesystem::path& file) {
    const std::string name = NameOf(file);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string BaseNameOf(const std::filesystem::path& file) {
    const std::string name = NameOf(file);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace lw
