// Marking a SWF page for the book player: inflate a compressed movie, set version 9, insert the
// FileAttributes tag and fix the length field.
#include "media/AVM1ToAVM2Util.h"

#include "media/ByteStream.h"
#include "media/MovieFile.h"
#include "media/Zlib.h"
#include "platform/ByteOrder.h"
#include "platform/ReplacingFile.h"

#include <iterator>
#include <string>

namespace lw {

namespace {

// The uncompressed header length: 8 + rectangle + frame rate + frame count.
std::size_t HeaderLength(const std::vector<std::uint8_t>& movie) {
    // Byte 8 holds the rectangle's 5-bit field width in its top bits, so at least 9 bytes are
    // needed.
    if (movie.size() < 9)
        throw TReadError("movie header cut short: " + std::to_string(movie.size()) + " bytes");
    const unsigned n = movie[8] >> 3;
    // This adds the 8-byte file header, the rectangle rounded up to whole bytes, and 4 bytes of
    // frame rate and frame count. For example, N = 15 gives 5 + 60 = 65 bits, which is 9 bytes, so
    // the header is 8 + 9 + 4 = 21 bytes.
    const std::size_t length = 8 + (5 + 4 * n + 7) / 8 + 4;
    if (length > movie.size())
        throw TReadError("movie header of " + std::to_string(length) + " bytes cut short at " +
                         std::to_string(movie.size()) + " bytes");
    return length;
}

} // namespace

std::optional<std::vector<std::uint8_t>> MarkSwfBytesAsAvm2(std::vector<std::uint8_t> movie) {
    if (movie.size() < 8)
        return std::nullopt;
    const std::string signature(movie.begin(), movie.begin() + 3);
    if (signature != "FWS" && signature != "CWS")
        return std::nullopt;
    // Byte 3 is the version. Movies already at 9 or later are left unmarked.
    if (movie[3] >= 9)
        return std::nullopt;

    if (movie[0] == 'C') {
        if (movie[3] < 5)
            return std::nullopt;  // no length to inflate to
        // The declared length counts the whole uncompressed file including its 8-byte header, so
        // the body must inflate to exactly length - 8 bytes.
        const std::uint32_t length = GetLE32(movie.data() + 4);
        if (length < 8)
            throw TReadError("compressed movie declares a length of " + std::to_string(length) +
                             " bytes, less than its header");
        CheckDeclaredLength(length, movie.size());
        std::vector<std::uint8_t> plain =
            InflateExactly(movie.data() + 8, movie.size() - 8, length - 8);
        // Only the 8-byte header is kept and the inflated body follows it. The signature changes
        // to "FWS" because the data is now plain.
        movie.resize(8);
        movie.insert(movie.end(), plain.begin(), plain.end());
        movie[0] = 'F';
    }

    movie[3] = 9;
    // The header length is measured only now, because a compressed rectangle cannot be read before
    // inflating.
    const std::size_t at = HeaderLength(movie);
    // The FileAttributes tag goes right after the header, ahead of the movie's first tag.
    movie.insert(movie.begin() + static_cast<std::ptrdiff_t>(at), std::begin(kAvm2FileAttributes),
                 std::end(kAvm2FileAttributes));
    if (movie.size() > 0xFFFFFFFFu)
        throw TReadError("movie of " + std::to_string(movie.size()) + " bytes is too large");
    // The length field is rewritten to the new total, which includes the 6 inserted bytes.
    SetLE32(movie.data() + 4, static_cast<std::uint32_t>(movie.size()));
    return movie;
}

bool MarkSwfAsAvm2(const std::filesystem::path& source, const std::filesystem::path& destination) {
    if (!std::filesystem::is_regular_file(source))
        return false;
    std::optional<std::vector<std::uint8_t>> marked;
    try {
        marked = MarkSwfBytesAsAvm2(ReadFileLimited(source, kMaxMovieBytes));
    } catch (const TReadError& error) {
        // The file's path is added in front of the message from the byte-level error.
        throw TReadError("\"" + source.string() + "\": " + error.what());
    }
    if (!marked)
        return false;
    WriteFileThrough(destination, [&](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(marked->data()),
                  static_cast<std::streamsize>(marked->size()));
    });
    return true;
}

} // namespace lw
