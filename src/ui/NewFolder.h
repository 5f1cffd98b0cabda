// The dialogs' New Folder button: a folder made in the folder they show, with the name the user
// typed checked first.
#pragma once

#include <filesystem>
#include <string>

namespace lw {

// Makes the folder `name` in `parent` and returns its path. Throws std::runtime_error with the
// message the user sees: an empty name, a "/" or a NUL in it, "." or "..", a name over 255 bytes,
// a name already taken, or the system's reason.
std::filesystem::path MakeNewFolder(const std::filesystem::path& parent, const std::string& name);

} // namespace lw
