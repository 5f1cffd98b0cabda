// The user's files the editor page may read through GET /media besides the temp folder: a list
// the main thread replaces whenever the project may have changed (or adds to, for the files the
// user chose in the host's dialogs), read by the server's thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

namespace lw {

class TMediaAllowList {
public:
    // Takes these files (each made canonical; files that do not exist are left out).
    void Replace(const std::vector<std::filesystem::path>& files);
    // Adds one file (made canonical; a file that does not exist is left out).
    void Add(const std::filesystem::path& file);
    // Whether a canonical path is one of the files. Thread-safe.
    bool Allows(const std::filesystem::path& file) const;

private:
    mutable std::mutex mutex_;
    std::set<std::filesystem::path> files_;
};

} // namespace lw
