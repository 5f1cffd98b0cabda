// Reading and writing the resource paths of style files.
#include "appearance/StylePaths.h"

#include <algorithm>

namespace lw {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The program folder as a prefix: "/", no trailing separator doubled.
std::string FolderPrefix(const std::filesystem::path& folder) {
    // For the folder "C:\Prog\" the prefix is "C:/Prog/". Separators are turned to "/" before the
    // trailing ones are trimmed.
    std::string prefix = WithForwardSlashes(folder.string());
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    return prefix + "/";
}

} // namespace

bool IsAbsoluteStylePath(std::string_view path) {
    if (path.empty())
        return false;
    if (IsSeparator(path[0]))
        return true; // "/…" and shares "\\server\share"
    // "C:" counts as absolute with or without a separator after it. Only ASCII letters are taken
    // as drive letters.
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

std::string WithForwardSlashes(std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string ResolveStylePath(std::string_view path, const std::filesystem::path& programFolder) {
    if (path.empty())
        return {};
    if (IsAbsoluteStylePath(path))
        return WithForwardSlashes(path);
    // With the folder "C:\Prog", "res\PageBg\x.jpg" becomes "C:/Prog/res/PageBg/x.jpg".
    return FolderPrefix(programFolder) + WithForwardSlashes(path);
}

std::string RelativeStylePath(std::string_view path, const std::filesystem::path& programFolder) {
    std::string text = WithForwardSlashes(path);
    const std::string prefix = FolderPrefix(programFolder);
    // The prefix must be followed by more text, so the program folder itself keeps its full text.
    // The comparison counts letter case, so "c:/prog/x.jpg" under "C:/Prog" keeps its text.
    if (text.size() > prefix.size() && text.starts_with(prefix))
        return text.substr(prefix.size());
    return text;
}

} // namespace lw
