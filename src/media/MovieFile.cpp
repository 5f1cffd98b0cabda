// Bounded whole-file reads of movie files.
#include "media/MovieFile.h"

#include "media/ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace lw {

// The absolute cap is checked first. The ratio test then allows at least kMinInflatedAllowance:
// 100 KiB compressed may declare up to 16 MiB, and 1 MiB compressed up to 100 MiB.
void CheckDeclaredLength(std::uint64_t declaredLength, std::uint64_t compressedBytes) {
    if (declaredLength > kMaxMovieBytes)
        throw TReadError("compressed movie declares " + std::to_string(declaredLength) +
                         " bytes, more than the 512 MiB a movie may have");
    const std::uint64_t allowed = std::max(kMinInflatedAllowance, compressedBytes * kMaxInflateRatio);
    if (declaredLength > allowed)
        throw TReadError("compressed movie of " + std::to_string(compressedBytes) + " bytes declares " +
                         std::to_string(declaredLength) + " bytes, more than " +
                         std::to_string(kMaxInflateRatio) + " times its size: refused as a decompression bomb");
}

// The size is measured before anything is allocated, so an oversized file is refused without
// reserving its bytes.
std::vector<std::uint8_t> ReadFileLimited(const std::filesystem::path& file, std::uint64_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open \"" + file.string() + "\": " + std::strerror(errno));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 when the stream cannot report a position.
    if (size < 0)
        throw std::runtime_error("Cannot read \"" + file.string() + "\"");
    // The message shows the limit in whole MiB: kMaxMovieBytes >> 20 is 512.
    if (static_cast<std::uint64_t>(size) > limit)
        throw std::runtime_error("\"" + file.string() + "\" has " + std::to_string(size) +
                                 " bytes, more than the " + std::to_string(limit >> 20) +
                                 " MiB a movie may have");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A file that shrank after its size was measured yields fewer bytes and is reported as
    // unreadable rather than returned short.
    if (in.gcount() != size)
        throw std::runtime_error("Cannot read \"" + file.string() + "\"");
    return bytes;
}

} // namespace lw
