// The application log writer, its file rotation and the process-wide instance.
#include "log/CvnLog.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The number of files a series keeps; the file with this number is the one deleted on rotation.
constexpr int kLogFilesKept = 10;

fs::path NumberedLogFile(const fs::path& folder, std::string_view baseName, int number) {
    return folder / (std::string(baseName) + std::to_string(number) + ".txt");
}

// Log files are the user's own: a file left readable by others (an older run) is made private.
int OpenPrivate(const fs::path& file) {
    // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW makes the open fail
    // when the last path component is a symbolic link. The mode 0600 applies only when the file is
    // created, so fchmod sets it on a file that already existed.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

void CreateIfMissing(const fs::path& file) {
    const int fd = OpenPrivate(file);
    if (fd >= 0)
        ::close(fd);
}

// Writes all of `line` with one append; gives up quietly on any failure. Returns the file's size
// after the write (0 when unknown).
std::uintmax_t AppendLine(const fs::path& file, const std::string& line) {
    const int fd = OpenPrivate(file);
    if (fd < 0)
        return 0;
    const char* data = line.data();
    std::size_t left = line.size();
    // write may take only part of the buffer, so the loop goes on from where it stopped. EINTR
    // retries the same write; any other error abandons the rest of the line.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    struct stat status{};
    // The size is read on the same descriptor after the write, and WriteLine compares it with
    // kMaxLogFileBytes. A failed fstat gives 0, so that write never starts a rotation.
    const std::uintmax_t size = ::fstat(fd, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
    ::close(fd);
    return size;
}

} // namespace

TCvnLog::TCvnLog(const fs::path& file) {
    Open(file);
}

void TCvnLog::Open(const fs::path& file) {
    // The file is created before the lock is taken; only file_ changes under the mutex, so a
    // concurrent WriteLine appends to either the old path or the new one.
    CreateIfMissing(file);
    std::lock_guard lock(mutex_);
    file_ = file;
}

fs::path TCvnLog::FileName() const {
    std::lock_guard lock(mutex_);
    return file_;
}

std::string FormatLogStamp(std::time_t moment) {
    std::tm local{};
    if (!::localtime_r(&moment, &local))
        return "0000-00-00 00:00:00";
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return stamp;
}

std::string LogSafeText(const std::string& message) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Only the first kMaxLogLineBytes bytes are escaped. Escaping can lengthen the text (a control
    // byte becomes four characters), so the written text can be longer than the limit.
    const std::size_t kept = std::min(message.size(), TCvnLog::kMaxLogLineBytes);
    std::string text;
    text.reserve(kept + 32);
    for (std::size_t i = 0; i < kept; ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if ((c < 0x20 && c != '\t') || c == 0x7f)
            text += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        else
            text += static_cast<char>(c);
    }
    if (kept < message.size())
        text += " ... (" + std::to_string(message.size() - kept) + " more bytes not logged)";
    return text;
}

void TCvnLog::WriteLine(const std::string& message) noexcept {
    try {
        std::string line = FormatLogStamp(std::time(nullptr));
        line += "   ";
        line += LogSafeText(message);
        line += '\n';
        // The line is built before the lock is taken, so only the append and any rotation are
        // serialised.
        std::lock_guard lock(mutex_);
        if (file_.empty())
            return;
        // The size is checked after the append, so the line that crosses the limit stays in the
        // old file, which the rotation then renames to number 2.
        if (AppendLine(file_, line) > kMaxLogFileBytes) {
            // The first file of a series ("log1.txt", "publish1.txt") starts the series again.
            const std::string name = file_.filename().string();
            // Rotation goes on only for a name with a non-empty base before "1.txt" that does not
            // end in "11.txt": "log1.txt" rotates, while "1.txt" and "log11.txt" keep growing.
            if (name.size() <= 5 || !name.ends_with("1.txt") || name.ends_with("11.txt"))
                return;
            // Cutting the last 5 characters removes "1.txt": "publish1.txt" gives the base
            // "publish".
            RotateLogFiles(file_.parent_path(), std::string_view(name).substr(0, name.size() - 5));
            // The rotation renamed the current file to number 2, so a fresh empty file is created
            // at the same path; file_ itself does not change.
            CreateIfMissing(file_);
        }
    } catch (const std::exception&) {
        // Out of memory while building the line: the line is lost, the caller goes on.
    }
}

TCvnLog& AppLog() {
    // A function-local static: it is built on the first call, and C++ makes that initialisation
    // happen once even when several threads call at the same time.
    static TCvnLog log;
    return log;
}

void RotateLogFiles(const fs::path& logFolder, std::string_view baseName) {
    // Working from the highest number down means each rename targets a number already freed: 10 is
    // removed first, then 9 becomes 10, and 1 becomes 2 last. Going upward would overwrite files.
    for (int n = kLogFilesKept; n >= 1; --n) {
        const fs::path file = NumberedLogFile(logFolder, baseName, n);
        std::error_code error;
        // Missing numbers are skipped, and an error while checking counts as missing.
        if (!fs::exists(file, error))
            continue;
        if (n == kLogFilesKept) {
            fs::remove(file, error);
        } else {
            const fs::path older = NumberedLogFile(logFolder, baseName, n + 1);
            fs::rename(file, older, error);
            if (!error) // kept runs are as private as the current one
                fs::permissions(older, fs::perms::owner_read | fs::perms::owner_write, error);
        }
    }
}

void StartAppLog(const fs::path& logFolder, LogStart start, std::string_view baseName) {
    std::error_code error;
    // Errors are ignored. If the folder cannot be made, Open cannot create the file, and lines are
    // lost.
    fs::create_directories(logFolder, error);
    // HandOver skips the rotation, so Open appends to the existing first file.
    if (start == LogStart::NewRun)
        RotateLogFiles(logFolder, baseName);
    AppLog().Open(NumberedLogFile(logFolder, baseName, 1));
}

fs::path DefaultLogFolder() {
    return WritableFolder() / "Log";
}

void StartProgramLog(LogStart start) {
    StartAppLog(DefaultLogFolder(), start);
    // This line is written after Open, so it is the first line this process writes to the log.
    if (UsesUserDataFolder())
        AppLog().WriteLine("[Host]: program folder " + ProgramFolder().string() +
                           " is installed or not writable; writing to " + WritableFolder().string());
}
} // namespace lw
