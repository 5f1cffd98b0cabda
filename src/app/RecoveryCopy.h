// The recovery copy of a project with unsaved changes: the project file and a small note naming
// the project's own file and the time, in a folder of the user's data folder. Written while the
// changes are not saved; removed when they are saved or discarded; found again at the next start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lw {

class TProject;

// A recovery copy left by an earlier run.
struct FoundRecoveryCopy {
    std::filesystem::path projectFile; // the copy itself, a project file
    std::string originalFile;          // the project's own file; empty for an untitled project
    std::string savedAt;               // local time of the copy, "YYYY-MM-DD HH:MM"
};

class TRecoveryCopy {
public:
    // `folder` holds the copy; empty: no copies are written or found.
    explicit TRecoveryCopy(std::filesystem::path folder);

    bool Enabled() const { return !folder_.empty(); }
    std::filesystem::path ProjectFile() const;
    std::filesystem::path NoteFile() const;

    // Writes the project and the note through replacing-file writes (the older copy stays whole
    // until the new one is complete). `originalFile` empty: an untitled project. Throws
    // std::runtime_error naming the file when it cannot be written.
    void Write(const TProject& project, const std::string& originalFile) const;
    // Removes the copy and its note; a copy that is not there is no error.
    void Remove() const;
    // The copy left by an earlier run, if there is one. A note that is missing, too long or not
    // readable leaves the original file unknown (the copy is then offered as untitled).
    std::optional<FoundRecoveryCopy> Find() const;
    // Keeps a copy that could not be read under another name ("recovery.lwr.bad"), so it is not
    // offered again and not lost.
    void SetAside() const;

private:
    std::filesystem::path folder_;
};

} // namespace lw
