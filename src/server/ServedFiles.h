// Which files the host's server hands out: a URL path resolved inside one read-only folder (no
// `..`, no listing, nothing outside the folder, also through links), and the content type of a
// file by its extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

enum class Resolution { Found, NotFound, Forbidden };

struct ResolvedFile {
    Resolution outcome = Resolution::NotFound;
    std::filesystem::path file; // canonical, set when Found
    std::string reason;         // why it was refused, for the log
};

// Resolves `relative` (already percent-decoded, "/" separated, e.g. "Other/html.res") inside
// `root`. Forbidden: a `..` segment, a backslash, an absolute path, or a target that lies outside
// the root once links are followed. NotFound: no such regular file (folders are never listed).
ResolvedFile ResolveInside(const std::filesystem::path& root, std::string_view relative);

// True when `file` (canonical) lies inside `folder` (canonical).
bool IsInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

// The content type for a file name by its extension (case-insensitive); unknown extensions are
// "application/octet-stream".
std::string_view ContentTypeFor(const std::filesystem::path& file);

} // namespace lw
