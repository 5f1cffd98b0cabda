// Resolving URL paths inside the served folders, and the table of content types.
#include "server/ServedFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <utility>

namespace lw {

namespace fs = std::filesystem;

namespace {

// One row of the content-type table: a lower-case extension with its leading dot, as
// path::extension returns it.
struct ContentType {
    std::string_view extension;
    std::string_view type;
};

// Searched front to back by ContentTypeFor. Each extension appears once, so the order does not
// matter.
constexpr std::array kContentTypes{
    ContentType{".html", "text/html; charset=utf-8"},
    ContentType{".htm", "text/html; charset=utf-8"},
    ContentType{".js", "text/javascript; charset=utf-8"},
    ContentType{".mjs", "text/javascript; charset=utf-8"},
    ContentType{".css", "text/css; charset=utf-8"},
    ContentType{".json", "application/json"},
    ContentType{".xml", "application/xml"},
    ContentType{".txt", "text/plain; charset=utf-8"},
    ContentType{".ini", "text/plain; charset=utf-8"},
    ContentType{".cfg", "text/plain; charset=utf-8"},
    ContentType{".res", "text/html; charset=utf-8"},
    ContentType{".png", "image/png"},
    ContentType{".jpg", "image/jpeg"},
    ContentType{".jpeg", "image/jpeg"},
    ContentType{".gif", "image/gif"},
    ContentType{".bmp", "image/bmp"},
    ContentType{".svg", "image/svg+xml"},
    ContentType{".ico", "image/x-icon"},
    ContentType{".webp", "image/webp"},
    ContentType{".swf", "application/x-shockwave-flash"},
    ContentType{".flv", "video/x-flv"},
    ContentType{".mp4", "video/mp4"},
    ContentType{".webm", "video/webm"},
    ContentType{".mp3", "audio/mpeg"},
    ContentType{".wav", "audio/wav"},
    ContentType{".ogg", "audio/ogg"},
    ContentType{".woff", "font/woff"},
    ContentType{".woff2", "font/woff2"},
    ContentType{".ttf", "font/ttf"},
    ContentType{".wasm", "application/wasm"},
};

// Lowers byte by byte through unsigned char, which keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Walks both paths element by element. For folder "/srv/web/" the elements are "/", "srv", "web",
// "", and the trailing empty one ends the walk. The final check demands at least one element past
// the folder, so the folder itself does not count as inside it.
bool IsInsideFolder(const fs::path& file, const fs::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty() && std::next(d) == folder.end())
            break; // a trailing separator on the folder
        if (f == file.end() || *f != *d)
            return false;
    }
    return f != file.end();
}

ResolvedFile ResolveInside(const fs::path& root, std::string_view relative) {
    ResolvedFile result;
    // Refused before any splitting, so a backslash can never act as a Windows separator that hides
    // a ".." segment.
    if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos) {
        result.outcome = Resolution::Forbidden;
        result.reason = "backslash or NUL in the path";
        return result;
    }
    // Leading slashes are dropped, so "/etc/x" resolves as "etc/x" under the root and is never
    // joined as an absolute path.
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    std::string_view rest = relative;
    // Checks every "/"-separated segment, the last one included. "a/../b" is refused, while "a..b"
    // and "..x" pass because only a whole ".." segment counts.
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            result.outcome = Resolution::Forbidden;
            result.reason = "'..' in the path";
            return result;
        }
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    std::error_code error;
    const fs::path canonicalRoot = fs::canonical(root, error);
    if (error) {
        result.reason = "served folder missing: " + root.string();
        return result; // NotFound
    }
    // Canonicalising follows links and fails for a missing file, so a missing target is NotFound
    // and a link pointing out of the root is caught by the containment check below.
    const fs::path target = fs::canonical(canonicalRoot / fs::path(std::string(relative)), error);
    if (error) {
        result.reason = "no such file";
        return result;
    }
    // An empty relative path, or one such as ".", canonicalises to the root itself.
    if (target == canonicalRoot) {
        result.reason = "a folder is not listed";
        return result;
    }
    if (!IsInsideFolder(target, canonicalRoot)) {
        result.outcome = Resolution::Forbidden;
        result.reason = "outside the served folder";
        return result;
    }
    if (!fs::is_regular_file(target, error)) {
        result.reason = "not a file";
        return result;
    }
    result.outcome = Resolution::Found;
    result.file = target;
    return result;
}

// The extension is lowered first, so "Photo.JPG" matches ".jpg". A name with no extension gives an
// empty string, which no row matches.
std::string_view ContentTypeFor(const fs::path& file) {
    const std::string extension = Lower(file.extension().string());
    for (const ContentType& entry : kContentTypes)
        if (entry.extension == extension)
            return entry.type;
    return "application/octet-stream";
}

} // namespace lw
