// The payload trailer and the XML target's marker: written by streaming the source file into a
// new file beside the target, read by looking only at the trailer and the payload.
#include "publish/PayloadTrailer.h"

#include "platform/ByteOrder.h"
#include "publish/FileStreams.h"
#include "publish/PackageFormat.h"

#include <chrono>
#include <random>
#include <sstream>
#include <stdexcept>

namespace lw {

// The file ends in N then M, 8 bytes in all; only N is used, and the N bytes just before the
// trailer are the payload.
void ReadPayload(const std::filesystem::path& file, std::string& destination) {
    TInputFile in(file);
    const std::uint64_t fileSize = in.Size();
    if (fileSize < PayloadTrailerLength) {
        std::ostringstream text;
        text << "Cannot read the payload of \"" << file.string() << "\": the file has " << fileSize
             << " bytes, fewer than the " << PayloadTrailerLength << " of a payload trailer";
        throw std::runtime_error(text.str());
    }
    const std::uint64_t trailerAt = fileSize - PayloadTrailerLength;
    const std::uint32_t length = GetLE32(in.ReadExactly(trailerAt, 4));
    // Example: a 108-byte file has its trailer at 100, so N = 120 is refused because only 100
    // bytes precede it.
    if (length > trailerAt) {
        std::ostringstream text;
        text << "Cannot read the payload of \"" << file.string() << "\": its trailer gives "
             << length << " bytes, but only " << trailerAt << " precede the trailer";
        throw std::runtime_error(text.str());
    }
    // The payload is appended after what `destination` already holds; a failed read shrinks it
    // back to that earlier size.
    const std::size_t start = destination.size();
    destination.resize(start + length);
    std::size_t done = 0;
    while (done < length) {
        // The payload starts at trailerAt - N and is read in as many calls as ReadAt needs.
        std::size_t n = in.ReadAt(trailerAt - length + done, destination.data() + start + done, length - done);
        if (n == 0) {
            destination.resize(start);
            throw std::runtime_error("Cannot read the payload of \"" + file.string() +
                                     "\": the file was shortened while it was read");
        }
        done += n;
    }
}

std::int32_t PayloadFiller(std::uint32_t length, unsigned draw) {
    // The subtraction is unsigned, so it wraps: length 10 with draw 20 gives 0xFFFFFFF6, which is
    // returned as -10.
    const std::uint32_t filler = length - (draw == 0 ? 1u : draw);
    return static_cast<std::int32_t>(filler); // two's complement: small lengths give negative fillers
}

std::string PayloadTrailer(std::uint32_t length, std::int32_t filler) {
    // Result: 4 bytes of N, then 4 bytes of M, both little-endian.
    std::string bytes;
    PutLE32(bytes, length);
    PutLE32(bytes, static_cast<std::uint32_t>(filler));
    return bytes;
}

void AppendPayload(const std::filesystem::path& source, std::string_view payload,
                   const std::filesystem::path& target) {
    if (payload.size() > MaxPackageLength) {
        std::ostringstream text;
        text << "Cannot attach a payload of " << payload.size() << " bytes to \"" << target.string()
             << "\": a payload trailer holds at most " << MaxPackageLength << " bytes";
        throw std::runtime_error(text.str());
    }
    const auto length = static_cast<std::uint32_t>(payload.size());
    // The generator is seeded from the clock, so the filler can differ from one write to the next
    // even for the same payload.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    const unsigned draw = std::uniform_int_distribution<unsigned>(0, 49)(generator);

    // The source is copied in full into the replacing file first, which is why `target` may be the
    // same path as `source`.
    TInputFile in(source);
    TReplacingFile out(target);
    AppendFile(out, in, in.Size(), "the file to carry the payload");
    out.Append(payload);
    out.Append(PayloadTrailer(length, PayloadFiller(length, draw)));
    // Until Commit the target on disk keeps its old contents, so a throw anywhere above leaves it
    // as it was.
    out.Commit();
}

void AppendMarker(const std::filesystem::path& source, std::string_view marker,
                  const std::filesystem::path& target) {
    // Only the length is checked; XmlTargetMarker is such a 10-character text.
    if (marker.size() != 10)
        throw std::runtime_error("The marker appended to \"" + target.string() +
                                 "\" must be exactly 10 characters long, not '" + std::string(marker) + "'");
    TInputFile in(source);
    TReplacingFile out(target);
    AppendFile(out, in, in.Size(), "the file to carry the marker");
    out.Append(marker);
    out.Commit();
}

} // namespace lw
