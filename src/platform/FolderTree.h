// Deleting a folder with everything in it, read-only entries included.
#pragma once

#include <filesystem>

namespace lw {

// Deletes `folder` and its content. A missing folder is a success. Entries without write
// permission are made writable first. Returns false when an entry could not be removed (the walk
// stops there and what is left stays).
bool DeleteFolderTree(const std::filesystem::path& folder);

} // namespace lw
