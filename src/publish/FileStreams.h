// Raw file access for the publishing files: an input file read in pieces, and a new file written
// beside its final name that takes that name only when it is complete.
#pragma once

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

// A new file that replaces `target` when committed. Until then the data goes to a hidden file in
// the same folder; if the object is destroyed without a commit, that file is removed and `target`
// is untouched, so no half-written file ever carries the target's name.
class TReplacingFile {
public:
    explicit TReplacingFile(const std::filesystem::path& target); // throws "Cannot create ..."
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    const std::filesystem::path& Target() const { return target_; }
    std::uint64_t Length() const { return length_; }

    void Append(std::string_view bytes);
    // Appends exactly `size` bytes of `source`, from its start, and checks that the file holds
    // no more than that; a file that has grown or shrunk meanwhile is an error naming `name`.
    void AppendFile(TInputFile& source, std::uint64_t size, std::string_view name);
    // Flushes the file to disk and renames it over the target.
    void Commit();

private:
    void WriteAll(const char* data, std::size_t count);
    void CopyRange(TInputFile& source, std::uint64_t size, std::string_view name);
    void StartWriteback();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::uint64_t length_ = 0;
    std::uint64_t writebackFrom_ = 0;
};

} // namespace lw
