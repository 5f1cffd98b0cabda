// What the editor's file-choice request does for each target key: the folder the dialog opens
// in, the files it offers, and what a chosen file changes in the project and in path.cfg.
#pragma once

#include "media/MusicEditForm.h" // kMusicFileFilter
#include "model/Config.h"

#include <optional>
#include <string>
#include <string_view>

namespace lw {

class TProject;

inline constexpr std::string_view kImageFileFilter = "Support file(*.jpg;*.jpeg;*.png;)|*.jpg;*.jpeg;*.png";

struct FileDialogTarget {
    std::string_view key;               // empty: the row for every key not in the table
    std::optional<PathKey> initialDir;  // the remembered folder the dialog opens in
    std::string_view filter;
    // Applies the chosen file to the project; null when the choice changes nothing.
    void (*apply)(TProject& project, const std::string& file);
    // The folder of the chosen file is remembered under this key (in memory and path.cfg).
    std::optional<PathKey> remember;
};

// The row of `key`; a key that is not in the table gets the row with the image filter, no
// initial folder and no effect.
const FileDialogTarget& FindFileDialogTarget(std::string_view key);

// The folder part of a file path with its trailing separator ("/pics/a.jpg" -> "/pics/").
std::string FolderWithSeparator(const std::string& file);

} // namespace lw
