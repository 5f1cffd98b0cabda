// Raw file access for the publishing files: an input file read in pieces, and whole input files
// appended to a replacing file with a check that they did not change size meanwhile.
#pragma once

#include "platform/ReplacingFile.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lw {

// Builds the error for a failed file operation: `what "file": reason`.
std::runtime_error FileError(std::string_view what, const std::filesystem::path& file, int err);

// A file opened for reading. Its size is taken once, when it is opened.
class TInputFile {
public:
    explicit TInputFile(const std::filesystem::path& file); // throws "Cannot open "file": reason"
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::uint64_t Size() const { return size_; }
    int Handle() const { return fd_; }

    // Reads up to `count` bytes at `offset`; returns how many were read (0 at the end).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t count);
    // Reads exactly `count` bytes at `offset` or throws, naming the file and the offset.
    std::string ReadExactly(std::uint64_t offset, std::size_t count);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Appends exactly `size` bytes of `source`, from its start, to `out` and checks that the file
// holds no more than that; a file that has grown or shrunk meanwhile is an error naming `name`.
void AppendFile(TReplacingFile& out, TInputFile& source, std::uint64_t size, std::string_view name);

} // namespace lw
