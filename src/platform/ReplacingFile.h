// The one way a file is replaced: a new file beside the target is written, flushed to disk and
// only then renamed over it, so a failure never leaves a half-written file under the target's name.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

namespace lw {

// A new file that replaces its target when committed. Until then the bytes go to a hidden file in
// the same folder (".NAME.new-...", the name shortened so that it fits however long NAME is); if
// the object is destroyed without a commit, that file is removed and the target is untouched.
// A symbolic link is written through: the file it names is replaced and the link stays. The
// replaced file keeps its permissions (a private file stays private), the owner's right to read
// and write added (a read-only copy becomes a normal file). Stale hidden files of
// earlier writes of the same target that never finished (the process was killed) are removed
// first. Errors are std::runtime_error naming the target and the reason.
class TReplacingFile {
public:
    explicit TReplacingFile(const std::filesystem::path& target); // throws "Cannot write ..."
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // The file that is replaced: the one a link names, else the target itself.
    const std::filesystem::path& Target() const { return target_; }
    std::uint64_t Length() const { return length_; }

    void Append(std::string_view bytes);
    // Appends the first `size` bytes of the open file `source` (named `sourceName` in errors);
    // returns how many it held, fewer than `size` when it ends sooner.
    std::uint64_t AppendFrom(int source, const std::filesystem::path& sourceName, std::uint64_t size);
    // Flushes the file to disk and renames it over the target.
    void Commit();

private:
    void WriteAll(const char* data, std::size_t count);
    void StartWriteback();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::uint64_t length_ = 0;
    std::uint64_t writebackFrom_ = 0;
};

// Replaces `target` with `bytes` through a TReplacingFile.
void WriteFileSafely(const std::filesystem::path& target, std::string_view bytes);

// Replaces `target` with what `write` puts on the stream, through a TReplacingFile.
void WriteFileThrough(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write);

// Removes the hidden files ".NAME.new-..." beside `target` left by writes that never finished,
// those older than `age` (a write in progress is younger). Returns how many were removed.
std::size_t SweepReplacingLeftovers(const std::filesystem::path& target,
                                    std::chrono::seconds age = std::chrono::seconds(60));

} // namespace lw
