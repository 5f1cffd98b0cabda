// The application log: one line per event, stamped with local date and time, appended to
// Log/log1.txt; the logs of the last ten runs are kept as log1.txt (this run) to log10.txt.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace lw {

// Writes lines "YYYY-MM-DD HH:NN:SS" + three spaces + message + "\n" to one file. The file is
// opened, appended to and closed for every line, so a crash loses nothing already written.
// Control characters of a message are written escaped ("\n", "\r", "\xHH"; tabs stay), so no
// message can forge a line; a message longer than kMaxLogLineBytes is cut with a note. The file
// is private to the user (0600). When log1.txt grows past kMaxLogFileBytes the numbered files
// are rotated and a fresh log1.txt is begun.
// Lines from several threads are serialised: each line lands whole. A line that cannot be written
// (no file yet, folder gone, disk full) is lost; writing never throws.
class TCvnLog {
public:
    static constexpr std::size_t kMaxLogLineBytes = 64 * 1024;
    static constexpr std::uintmax_t kMaxLogFileBytes = 8u << 20;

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
// `baseName` names another series of the same kind ("publish": publish1.txt ... publish10.txt).
void RotateLogFiles(const std::filesystem::path& logFolder, std::string_view baseName = "log");

// How a process starts the log: the process that becomes the running instance begins a new run
// (rotates); a start that only hands its command line to the running instance appends to the
// running instance's log1.txt, so the running session's lines stay where they are.
enum class LogStart { NewRun, HandOver };

// Start-up of the log, once per process: creates `logFolder`, rotates its files for a new run and
// opens AppLog() on log1.txt (or `baseName`1.txt; new and empty for a new run).
void StartAppLog(const std::filesystem::path& logFolder, LogStart start = LogStart::NewRun,
                 std::string_view baseName = "log");

// The message as written: control characters escaped, cut at kMaxLogLineBytes.
std::string LogSafeText(const std::string& message);

// The "Log" folder inside the writable folder (see platform/Paths.h).
std::filesystem::path DefaultLogFolder();

// StartAppLog on DefaultLogFolder(); when the program folder is not writable, the first line
// says which folder the program writes to instead.
void StartProgramLog(LogStart start = LogStart::NewRun);

// The stamp of a line for the given moment: local "YYYY-MM-DD HH:NN:SS".
std::string FormatLogStamp(std::time_t moment);

} // namespace lw
