// Deleting a folder tree: a depth-first walk that makes each folder writable before emptying it.
#include "platform/FolderTree.h"

#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

bool DeleteTree(const fs::path& folder) {
    std::error_code error;
    // Entries of a folder can only be removed when the folder itself is writable.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::directory_iterator entries(folder, error);
    if (error)
        return false;
    for (const fs::directory_entry& entry : entries) {
        const fs::file_status status = entry.symlink_status(error);
        if (error)
            return false;
        if (fs::is_directory(status)) {
            if (!DeleteTree(entry.path()))
                return false;
            continue;
        }
        if (!fs::remove(entry.path(), error) || error)
            return false;
    }
    fs::remove(folder, error);
    return !error;
}

} // namespace

bool DeleteFolderTree(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (!fs::exists(status))
        return true;
    if (!fs::is_directory(status))
        return false;
    return DeleteTree(folder);
}

} // namespace lw
