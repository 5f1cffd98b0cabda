// Safe replacement of a file: write beside it, flush, rename over it.
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace lw {

namespace {

std::runtime_error FileError(const std::string& what, const std::filesystem::path& file, int err) {
    return std::runtime_error(what + " \"" + file.string() + "\": " + std::strerror(err));
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    std::random_device random;
    std::ostringstream name;
    name << '.' << target.filename().string() << ".new-" << std::hex << random();
    return target.parent_path() / name.str();
}

} // namespace

void WriteFileSafely(const std::filesystem::path& target, std::string_view bytes) {
    const auto temporary = TemporaryBeside(target);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError("Cannot write", target, errno);
    auto fail = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        throw FileError(what, target, err);
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        fail("Cannot flush");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        throw FileError("Cannot write", target, err);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temporary.c_str());
        throw FileError("Cannot replace", target, err);
    }
    // Make the rename itself durable.
    auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError("Cannot open", file, errno ? errno : ENOENT);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw FileError("Cannot read", file, errno ? errno : EIO);
    return content.str();
}

} // namespace lw
