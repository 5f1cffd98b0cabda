// The private redirect page, written with mode 0600 and never through a link; its address.
#include "platform/PrivateRedirect.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

// Escapes the characters that could end the double-quoted content attribute or start markup, so
// the address stays one attribute value; for example a"b&c becomes a&quot;b&amp;c.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// The file name is fixed, so each call truncates and replaces the page an earlier call left in the
// same folder.
std::filesystem::path WritePrivateRedirect(const std::filesystem::path& folder, const std::string& address) {
    const std::filesystem::path file = folder / "leafwright-editor.html";
    const std::string shown = HtmlEscaped(address);
    // A refresh delay of 0 sends the browser on at once, and the no-referrer policy stops the
    // address, token included, from being passed on as a Referer header.
    const std::string page = "<!doctype html>\n<meta charset=\"utf-8\">\n<meta name=\"referrer\" content=\"no-referrer\">\n"
                             "<meta http-equiv=\"refresh\" content=\"0;url=" + shown + "\">\n"
                             "<title>Leafwright</title>\n";
    // O_NOFOLLOW makes the open fail when the name is a symbolic link; the 0600 mode applies only
    // when the file is newly created.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write '" + file.string() + "': " + std::strerror(errno));
    // An existing file keeps its old mode through O_CREAT, so fchmod narrows it to 0600 before the
    // address is written; a failure here skips the writing.
    bool written = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (written && done < page.size()) {
        const ssize_t n = ::write(fd, page.data() + done, page.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin forever.
        written = n > 0;
        if (written)
            done += static_cast<std::size_t>(n);
    }
    // errno is saved before close, which may overwrite it; it is the reason from fchmod or from
    // the last write.
    const int reason = errno;
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write '" + file.string() + "': " + std::strerror(reason));
    return file;
}

std::filesystem::path MakePrivateFolder() {
    // mkdtemp replaces the six X's in place with a fresh name and creates the folder with mode
    // 0700, so the string itself becomes the returned path.
    std::string pattern = (std::filesystem::temp_directory_path() / "leafwright-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a private folder: " + std::string(std::strerror(errno)));
    return pattern;
}

std::string FileAddress(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += c;
        else
            out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

} // namespace lw
