// Reading a whole file.
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lw {

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    auto error = [&](const char* what, int err) {
        return std::runtime_error(std::string(what) + " \"" + file.string() + "\": " + std::strerror(err));
    };
    // When the failed open left errno at 0, the error is reported as ENOENT.
    if (!in)
        throw error("Cannot open", errno ? errno : ENOENT);
    std::ostringstream content;
    content << in.rdbuf();
    // Only badbit counts as a read failure; an empty file yields an empty string.
    if (in.bad())
        throw error("Cannot read", errno ? errno : EIO);
    return content.str();
}

} // namespace lw
