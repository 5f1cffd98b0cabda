// Replacing a file: write beside it, flush, rename over it; copies go through the kernel where it
// can, else through one buffer.
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

constexpr std::size_t CopyBufferSize = 1 << 20;

// Written data is handed to the disk in steps of this size while the writing goes on, so the
// final flush has little left to wait for and dirty memory stays bounded.
constexpr std::uint64_t WritebackStep = 32 << 20;

// A file name has at most 255 bytes; the hidden name adds a dot, ".new-" and 16 hex digits.
constexpr std::size_t LongestKeptName = 200;

std::runtime_error FileError(const char* what, const std::filesystem::path& file, int err) {
    return std::runtime_error(std::string(what) + " \"" + file.string() + "\": " + std::strerror(err));
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
    std::string base = target.filename().string();
    if (base.size() > LongestKeptName)
        base.resize(LongestKeptName);
    return '.' + base + ".new-";
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    std::random_device random;
    std::ostringstream name;
    name << TemporaryPrefix(target) << std::hex << random() << random();
    return target.parent_path() / name.str();
}

// The file a write replaces: the one a symbolic link names (through every link of a chain),
// else `target` itself.
std::filesystem::path ReplacedFile(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error)))
        return target;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    return error ? target : resolved;
}

// A stream buffer that appends to a replacing file, keeping the first error to rethrow it.
class TReplacingBuffer : public std::streambuf {
public:
    explicit TReplacingBuffer(TReplacingFile& file) : file_(file) { setp(buffer_, buffer_ + sizeof buffer_); }

    // Writes what is buffered; rethrows the error that stopped the writing, if any.
    void Finish() {
        sync();
        if (error_)
            std::rethrow_exception(error_);
    }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        if (error_)
            return -1;
        try {
            file_.Append(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        } catch (...) {
            error_ = std::current_exception();
            return -1;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return 0;
    }

private:
    TReplacingFile& file_;
    std::exception_ptr error_;
    char buffer_[64 * 1024];
};

} // namespace

TReplacingFile::TReplacingFile(const std::filesystem::path& requested)
    : target_(ReplacedFile(requested)), temporary_(TemporaryBeside(target_)) {
    SweepReplacingLeftovers(target_);
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd_ < 0)
        throw FileError("Cannot write", target_, errno);
    // The old file's permissions, and the owner may read and write what was just written (a
    // read-only copy is replaced by a normal file).
    if (replacing && ::fchmod(fd_, (old.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
        int err = errno;
        ::close(fd_);
        ::unlink(temporary_.c_str());
        throw FileError("Cannot keep the permissions of", target_, err);
    }
}

TReplacingFile::~TReplacingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

void TReplacingFile::WriteAll(const char* data, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd_, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot write", target_, errno);
        }
        data += n;
        count -= static_cast<std::size_t>(n);
        length_ += static_cast<std::uint64_t>(n);
    }
    StartWriteback();
}

void TReplacingFile::StartWriteback() {
    if (length_ - writebackFrom_ < WritebackStep)
        return;
    // Only a hint: an error here shows again, and is reported, at the flush in Commit.
    ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(length_ - writebackFrom_),
                      SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = length_;
}

void TReplacingFile::Append(std::string_view bytes) { WriteAll(bytes.data(), bytes.size()); }

std::uint64_t TReplacingFile::AppendFrom(int source, const std::filesystem::path& sourceName, std::uint64_t size) {
    std::uint64_t done = 0;
    // The kernel copies without passing the bytes through this process; where it cannot (other
    // file systems, old kernels), one buffer does.
    while (done < size) {
        loff_t inOffset = static_cast<loff_t>(done);
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, WritebackStep));
        ssize_t n = ::copy_file_range(source, &inOffset, fd_, nullptr, chunk, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == EBADF || errno == EPERM)
                break;
            throw FileError("Cannot copy", sourceName, errno);
        }
        if (n == 0)
            return done;
        done += static_cast<std::uint64_t>(n);
        length_ += static_cast<std::uint64_t>(n);
        StartWriteback();
    }
    if (done == size)
        return done;
    auto buffer = std::make_unique<char[]>(CopyBufferSize);
    while (done < size) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, CopyBufferSize));
        ssize_t n = ::pread(source, buffer.get(), want, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read", sourceName, errno);
        }
        if (n == 0)
            break;
        WriteAll(buffer.get(), static_cast<std::size_t>(n));
        done += static_cast<std::uint64_t>(n);
    }
    return done;
}

void TReplacingFile::Commit() {
    if (::fsync(fd_) != 0)
        throw FileError("Cannot flush", target_, errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temporary_.c_str());
        throw FileError("Cannot write", target_, err);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        ::unlink(temporary_.c_str());
        throw FileError("Cannot replace", target_, err);
    }
    // Make the rename itself durable.
    auto folder = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void WriteFileSafely(const std::filesystem::path& target, std::string_view bytes) {
    TReplacingFile file(target);
    file.Append(bytes);
    file.Commit();
}

void WriteFileThrough(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write) {
    TReplacingFile file(target);
    TReplacingBuffer buffer(file);
    std::ostream out(&buffer);
    write(out);
    buffer.Finish();
    if (!out)
        throw std::runtime_error("Cannot write \"" + file.Target().string() + "\"");
    file.Commit();
}

std::size_t SweepReplacingLeftovers(const std::filesystem::path& target, std::chrono::seconds age) {
    const std::string prefix = TemporaryPrefix(target);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const auto cutoff = std::filesystem::file_time_type::clock::now() - age;
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !it->is_regular_file(ignored) || it->is_symlink(ignored) || it->last_write_time(ignored) > cutoff)
            continue;
        if (std::filesystem::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

} // namespace lw
