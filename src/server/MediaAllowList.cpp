// The list of user files the page may read.
#include "server/MediaAllowList.h"

#include <system_error>

namespace lw {

namespace fs = std::filesystem;

// Builds the new set without holding the lock and swaps it in under it, so Allows never waits on
// filesystem calls and never sees a half-built list. Empty paths and repeats of the same spelling
// are skipped before the costly canonical call.
void TMediaAllowList::Replace(const std::vector<fs::path>& files) {
    std::set<fs::path> canonical;
    std::set<fs::path> seen;
    for (const fs::path& file : files) {
        if (file.empty() || !seen.insert(file).second)
            continue;
        std::error_code error;
        fs::path resolved = fs::canonical(file, error);
        if (!error && fs::is_regular_file(resolved, error))
            canonical.insert(std::move(resolved));
    }
    std::lock_guard lock(mutex_);
    files_ = std::move(canonical);
}

void TMediaAllowList::Add(const fs::path& file) {
    std::error_code error;
    fs::path resolved = fs::canonical(file, error);
    if (error || !fs::is_regular_file(resolved, error))
        return;
    std::lock_guard lock(mutex_);
    files_.insert(std::move(resolved));
}

// An exact set lookup, so the caller must pass the canonical form; any other spelling of a listed
// file is not found.
bool TMediaAllowList::Allows(const fs::path& file) const {
    std::lock_guard lock(mutex_);
    return files_.count(file) != 0;
}

} // namespace lw
