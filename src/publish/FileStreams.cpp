// Raw file access for the publishing files: reading in pieces, and writing beside the final name
// with a rename at the end. Copies go through the kernel where it can, else through one buffer.
#include "publish/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

constexpr std::size_t CopyBufferSize = 1 << 20;

// Written data is handed to the disk in steps of this size while the copy goes on, so the final
// flush has little left to wait for and dirty memory stays bounded.
constexpr std::uint64_t WritebackStep = 32 << 20;

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    // Hidden, recognisably the target's, and within the 255 bytes a file name may have.
    std::string base = target.filename().string();
    if (base.size() > 200)
        base.resize(200);
    std::random_device random;
    std::ostringstream name;
    name << '.' << base << ".new-" << std::hex << random() << random();
    return target.parent_path() / name.str();
}

std::runtime_error SizeChanged(std::string_view name, const std::filesystem::path& file,
                               std::uint64_t measured, std::uint64_t now) {
    std::ostringstream text;
    text << name << ": file \"" << file.string() << "\" changed while the package was written ("
         << measured << " bytes when it was measured, now " << now << ")";
    return std::runtime_error(text.str());
}

} // namespace

std::runtime_error FileError(std::string_view what, const std::filesystem::path& file, int err) {
    return std::runtime_error(std::string(what) + " \"" + file.string() + "\": " + std::strerror(err));
}

TInputFile::TInputFile(const std::filesystem::path& file) : path_(file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw FileError("Cannot open", file, errno);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        int err = errno;
        ::close(fd_);
        throw FileError("Cannot open", file, err);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd_);
        throw FileError("Cannot open", file, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TInputFile::~TInputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t TInputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) {
    for (;;) {
        ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileError("Cannot read", path_, errno);
    }
}

std::string TInputFile::ReadExactly(std::uint64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        std::size_t n = ReadAt(offset + done, bytes.data() + done, count - done);
        if (n == 0) {
            std::ostringstream text;
            text << "Cannot read \"" << path_.string() << "\": " << count << " bytes at offset "
                 << offset << " lie past its end";
            throw std::runtime_error(text.str());
        }
        done += n;
    }
    return bytes;
}

TReplacingFile::TReplacingFile(const std::filesystem::path& target)
    : target_(target), temporary_(TemporaryBeside(target)) {
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FileError("Cannot create", target, errno);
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

void TReplacingFile::AppendFile(TInputFile& source, std::uint64_t size, std::string_view name) {
    if (source.Size() != size)
        throw SizeChanged(name, source.Path(), size, source.Size());
    CopyRange(source, size, name);
    // One byte past the measured end tells whether the file has grown during the copy.
    char probe;
    if (source.ReadAt(size, &probe, 1) != 0) {
        struct stat status {};
        ::fstat(source.Handle(), &status);
        throw SizeChanged(name, source.Path(), size, static_cast<std::uint64_t>(status.st_size));
    }
}

void TReplacingFile::CopyRange(TInputFile& source, std::uint64_t size, std::string_view name) {
    std::uint64_t done = 0;
    auto shrunk = [&] { return SizeChanged(name, source.Path(), size, done); };
    // The kernel copies without passing the bytes through this process; where it cannot (other
    // file systems, old kernels), one buffer does.
    bool kernelCopy = true;
    while (done < size && kernelCopy) {
        loff_t inOffset = static_cast<loff_t>(done);
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, WritebackStep));
        ssize_t n = ::copy_file_range(source.Handle(), &inOffset, fd_, nullptr, chunk, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == EBADF || errno == EPERM) {
                kernelCopy = false;
                break;
            }
            throw FileError("Cannot copy", source.Path(), errno);
        }
        if (n == 0)
            throw shrunk();
        done += static_cast<std::uint64_t>(n);
        length_ += static_cast<std::uint64_t>(n);
        StartWriteback();
    }
    if (done == size)
        return;
    auto buffer = std::make_unique<char[]>(CopyBufferSize);
    while (done < size) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, CopyBufferSize));
        std::size_t n = source.ReadAt(done, buffer.get(), want);
        if (n == 0)
            throw shrunk();
        WriteAll(buffer.get(), n);
        done += n;
    }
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
    auto folder = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace lw
