// The application log writer, its file rotation and the process-wide instance.
#include "log/CvnLog.h"

#include "platform/Paths.h"

#include <cerrno>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr int kLogFilesKept = 10;

fs::path NumberedLogFile(const fs::path& folder, int number) {
    return folder / ("log" + std::to_string(number) + ".txt");
}

void CreateIfMissing(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// Writes all of `line` with one append; gives up quietly on any failure.
void AppendLine(const fs::path& file, const std::string& line) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const char* data = line.data();
    std::size_t left = line.size();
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
    ::close(fd);
}

} // namespace

TCvnLog::TCvnLog(const fs::path& file) {
    Open(file);
}

void TCvnLog::Open(const fs::path& file) {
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

void TCvnLog::WriteLine(const std::string& message) noexcept {
    try {
        std::string line = FormatLogStamp(std::time(nullptr));
        line.reserve(line.size() + 3 + message.size() + 1);
        line += "   ";
        line += message;
        line += '\n';
        std::lock_guard lock(mutex_);
        if (!file_.empty())
            AppendLine(file_, line);
    } catch (const std::exception&) {
        // Out of memory while building the line: the line is lost, the caller goes on.
    }
}

TCvnLog& AppLog() {
    static TCvnLog log;
    return log;
}

void RotateLogFiles(const fs::path& logFolder) {
    for (int n = kLogFilesKept; n >= 1; --n) {
        const fs::path file = NumberedLogFile(logFolder, n);
        std::error_code error;
        if (!fs::exists(file, error))
            continue;
        if (n == kLogFilesKept)
            fs::remove(file, error);
        else
            fs::rename(file, NumberedLogFile(logFolder, n + 1), error);
    }
}

void StartAppLog(const fs::path& logFolder) {
    std::error_code error;
    fs::create_directories(logFolder, error);
    RotateLogFiles(logFolder);
    AppLog().Open(NumberedLogFile(logFolder, 1));
}

fs::path DefaultLogFolder() {
    return WritableFolder() / "Log";
}

void StartProgramLog() {
    StartAppLog(DefaultLogFolder());
    if (UsesUserDataFolder())
        AppLog().WriteLine("[Host]: program folder " + ProgramFolder().string() +
                           " is not writable; writing to " + WritableFolder().string());
}
} // namespace lw
