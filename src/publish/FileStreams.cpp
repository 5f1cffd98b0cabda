// Raw file access for the publishing files: reading in pieces, and appending whole files that must
// keep the size they had when they were measured.
#include "publish/FileStreams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

// Builds the error AppendFile throws when a resource no longer has its measured size; `now` is the
// size at open, the bytes actually copied, or the size found after the file grew, depending on
// which check failed.
std::runtime_error SizeChanged(std::string_view name, const std::filesystem::path& file,
                               std::uint64_t measured, std::uint64_t now) {
    std::ostringstream text;
    text << name << ": file \"" << file.string() << "\" changed while the package was written ("
         << measured << " bytes when it was measured, now " << now << ")";
    return std::runtime_error(text.str());
}

} // namespace

// Turns `err` into text with strerror, so callers must pass an errno value saved before any later
// call can change it.
std::runtime_error FileError(std::string_view what, const std::filesystem::path& file, int err) {
    return std::runtime_error(std::string(what) + " \"" + file.string() + "\": " + std::strerror(err));
}

// Opens read-only with O_CLOEXEC so started programs do not inherit the descriptor. The size is
// read once here and later checks compare against it. Each failure closes the descriptor first,
// because a throwing constructor never reaches the destructor.
TInputFile::TInputFile(const std::filesystem::path& file) : path_(file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw FileError("Cannot open", file, errno);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // Saved before close, which may overwrite errno.
        int err = errno;
        ::close(fd_);
        throw FileError("Cannot open", file, err);
    }
    // Only regular files are accepted: a folder is reported as EISDIR, anything else (pipe,
    // device) as EINVAL.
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
        // pread does not move a shared file position, so reads at any offset need no seek; a short
        // read is returned as it is.
        ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileError("Cannot read", path_, errno);
    }
}

// Example: count 16 at offset 100 of a 110-byte file; the first read gives 10, the next gives 0,
// which throws.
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

// Three checks: the size at open against the measured size, the bytes copied, and a probe past the
// end.
void AppendFile(TReplacingFile& out, TInputFile& source, std::uint64_t size, std::string_view name) {
    if (source.Size() != size)
        throw SizeChanged(name, source.Path(), size, source.Size());
    const std::uint64_t copied = out.AppendFrom(source.Handle(), source.Path(), size);
    // Fewer bytes than asked means the file shrank while it was being copied.
    if (copied < size)
        throw SizeChanged(name, source.Path(), size, copied);
    // One byte past the measured end tells whether the file has grown during the copy.
    char probe;
    if (source.ReadAt(size, &probe, 1) != 0) {
        struct stat status {};
        ::fstat(source.Handle(), &status);
        throw SizeChanged(name, source.Path(), size, static_cast<std::uint64_t>(status.st_size));
    }
}

} // namespace lw
