// File-name pieces, taken from the text after the last folder separator.
#include "media/FileNameParts.h"

namespace lw {

namespace {
// Where the file name starts within `path`.
std::size_t NameStart(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

// The position of the extension's dot within `path`, or npos.
std::size_t ExtensionStart(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}
} // namespace

std::string FileNameOf(const std::string& path) {
    return path.substr(NameStart(path));
}

std::string ExtensionOf(const std::string& path) {
    const auto dot = ExtensionStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string BaseNameOf(const std::string& path) {
    const auto start = NameStart(path);
    const auto dot = ExtensionStart(path);
    return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string ChangeExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, ExtensionStart(path)) + extension;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace lw
