// The application log: one line per event, stamped with local date and time, appended to
// Log/log1.txt; the logs of the last ten runs are kept as log1.txt (this run) to log10.txt.
#pragma once

#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>

namespace lw {

// Writes lines "YYYY-MM-DD HH:NN:SS" + three spaces + message + "\n" to one file. The file is
// opened, appended to and closed for every line, so a crash loses nothing already written.
// Lines from several threads are serialised: each line lands whole. A line that cannot be written
// (no file yet, folder gone, disk full) is lost; writing never throws.
class TCvnLog {
public:
    // A log with no file yet: lines are lost until Open.
    TCvnLog() = default;
    // Remembers `file` and creates it empty when it does not exist.
    explicit TCvnLog(const std::filesystem::path& file);

    TCvnLog(const TCvnLog&) = delete;
    TCvnLog& operator=(const TCvnLog&) = delete;

    // Switches to `file` (created empty when missing); later lines go there.
    void Open(const std::filesystem::path& file);

    // Appends one line; the message may be empty (the stamp and three spaces: a separator line).
    void WriteLine(const std::string& message) noexcept;

    std::filesystem::path FileName() const;

private:
    mutable std::mutex mutex_;
    std::filesystem::path file_;
};

// The process-wide log every part of the program writes through. Until StartAppLog has run its
// lines are lost.
TCvnLog& AppLog();

// Shifts the numbered files of `logFolder` once: log10.txt is deleted, log9.txt becomes
// log10.txt, ..., log1.txt becomes log2.txt. Files that cannot be moved are left alone.
void RotateLogFiles(const std::filesystem::path& logFolder);

// Start-up of the log, once per process (also in a process that only hands its command line to a
// running instance): creates `logFolder`, rotates its files and opens AppLog() on a new, empty
// log1.txt.
void StartAppLog(const std::filesystem::path& logFolder);

// The "Log" folder inside the writable folder (see platform/Paths.h).
std::filesystem::path DefaultLogFolder();

// StartAppLog on DefaultLogFolder(); when the program folder is not writable, the first line
// says which folder the program writes to instead.
void StartProgramLog();

// The stamp of a line for the given moment: local "YYYY-MM-DD HH:NN:SS".
std::string FormatLogStamp(std::time_t moment);

} // namespace lw
