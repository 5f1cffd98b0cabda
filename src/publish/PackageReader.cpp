// Reading a published book package from its end: the trailer gives the resource block's end, the
// first marker after the player movie starts a chain of lengths that must land inside the file.
#include "publish/PackageReader.h"

#include "platform/ByteOrder.h"
#include "publish/FileStreams.h"
#include "publish/PackageFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace lw {

namespace {

// The smallest package: an empty player movie, empty FlipShow stream, project and resource block.
constexpr std::uint64_t SmallestPackage = PackageHeadLength + 4 + PackageTrailerLength;

// Collects the file name once so that every damage message starts with the same prefix; Throw
// streams its parts in order after it, e.g. Throw("the file has ", 20, " bytes") gives `Damaged
// book package "x": the file has 20 bytes`.
class TDamage {
public:
    explicit TDamage(const std::filesystem::path& file) : file_(file) {}
    template <typename... Parts>
    [[noreturn]] void Throw(const Parts&... parts) const {
        std::ostringstream text;
        text << "Damaged book package \"" << file_.string() << "\": ";
        (text << ... << parts);
        throw std::runtime_error(text.str());
    }

private:
    // Held by value, so the path stays usable for messages even after the caller's path object is
    // gone.
    std::filesystem::path file_;
};

// Follows the lengths from a marker at `at`; returns the layout, or why it does not fit.
std::variant<TPackageLayout, std::string> FollowChain(TInputFile& in, std::uint64_t at, std::uint32_t trailer) {
    std::ostringstream why;
    // A failed check returns its reason instead of throwing, so the scan in ReadPackage can go on
    // to the next marker. The marker, N1 and N2 need 18 bytes before the trailer: with trailer
    // 120, a marker at 102 fits (102 + 18 = 120) but one at 103 does not.
    if (at + PackageHeadLength + 4 > trailer) {
        why << "a marker at offset " << at << " leaves no room for the lengths before the trailer at " << trailer;
        return why.str();
    }
    const std::string head = in.ReadExactly(at, PackageHeadLength);
    if (std::string_view(head).substr(0, 10) != PackageMarker) {
        why << "no package marker at offset " << at << ", where the player movie should end";
        return why.str();
    }
    TPackageLayout layout;
    // `at` lies below the trailer, which is itself a 32-bit value, so these casts keep every bit.
    layout.PlayerLength = static_cast<std::uint32_t>(at);
    layout.FlipShowOffset = static_cast<std::uint32_t>(at + PackageHeadLength);
    // N1 is stored big-endian in the 4 bytes after the marker.
    layout.FlipShowLength = GetBE32(std::string_view(head).substr(10));
    // The sum is taken in 64 bits so that a huge N1 cannot wrap around and seem to fit.
    const std::uint64_t projectLengthAt = std::uint64_t{layout.FlipShowOffset} + layout.FlipShowLength;
    if (projectLengthAt + 4 > trailer) {
        why << "the FlipShow stream's length " << layout.FlipShowLength << " at offset " << at + 10
            << " runs past the resource block's end at " << trailer;
        return why.str();
    }
    // Example: L = 100 and N1 = 50 give N2 at 164 and the project file at 168, the L + 18 + N1 of
    // the layout.
    layout.ProjectOffset = static_cast<std::uint32_t>(projectLengthAt + 4);
    layout.ProjectLength = GetBE32(in.ReadExactly(projectLengthAt, 4));
    const std::uint64_t blockAt = std::uint64_t{layout.ProjectOffset} + layout.ProjectLength;
    // blockAt may equal the trailer, which leaves an empty resource block.
    if (blockAt > trailer) {
        why << "the project file's length " << layout.ProjectLength << " at offset " << projectLengthAt
            << " runs past the resource block's end at " << trailer;
        return why.str();
    }
    layout.ResourceBlockOffset = static_cast<std::uint32_t>(blockAt);
    // R is whatever lies between the project file and the trailer, so B + R = P holds by
    // construction.
    layout.ResourceBlockLength = static_cast<std::uint32_t>(trailer - blockAt);
    layout.TrailerOffset = trailer;
    return layout;
}

// Offsets of the marker in [0, end), in order, read in pieces.
class TMarkerScan {
public:
    // The window starts empty at offset 0, so the first Next computes keep = 0 and reads the first
    // piece from the start of the file.
    TMarkerScan(TInputFile& in, std::uint64_t end) : in_(in), end_(end), buffer_(std::make_unique<char[]>(Piece)) {}

    std::optional<std::uint64_t> Next() {
        for (;;) {
            // Searching again from hit + 1 lets the following call find a later marker, so offsets
            // come out in increasing order.
            auto hit = window_.find(PackageMarker, searchFrom_);
            if (hit != std::string_view::npos) {
                searchFrom_ = hit + 1;
                return windowStart_ + hit;
            }
            const std::uint64_t windowEnd = windowStart_ + window_.size();
            // Once the window reaches `end_` every byte before the trailer has been searched.
            if (windowEnd >= end_)
                return std::nullopt;
            // Keep the last 9 bytes, too short to hold a marker already found, so that a marker
            // across two pieces is found in the next one.
            const std::size_t keep = std::min<std::size_t>(9, window_.size());
            // Example: after the first 1 MiB window (0..1048576) the next piece starts at 1048567,
            // 9 bytes back.
            const std::uint64_t next = windowEnd - keep;
            // Pieces never read past `end_`, so a marker running into the trailer is not reported.
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(Piece, end_ - next));
            std::size_t got = 0;
            // ReadAt may return fewer bytes than asked; a zero return means the file ended early,
            // and the scan then reports no more markers.
            while (got < want) {
                std::size_t n = in_.ReadAt(next + got, buffer_.get() + got, want - got);
                if (n == 0)
                    return std::nullopt;
                got += n;
            }
            windowStart_ = next;
            window_ = std::string_view(buffer_.get(), got);
            searchFrom_ = 0;
        }
    }

private:
    // Pieces of 1 MiB bound the memory the scan uses, whatever the size of the package.
    static constexpr std::size_t Piece = 1 << 20;
    TInputFile& in_;
    std::uint64_t end_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t windowStart_ = 0;
    std::string_view window_;
    std::size_t searchFrom_ = 0;
};

} // namespace

// The checks run from the end: size bounds, then the trailer, then the chain from the first
// marker, and only after all of them are the FlipShow stream and the project file read.
TPackage ReadPackage(const std::filesystem::path& file, std::optional<std::uint32_t> playerLength) {
    const TDamage damage(file);
    TInputFile in(file);
    const std::uint64_t length = in.Size();
    // SmallestPackage is 14 + 4 + 14 = 32 bytes.
    if (length < SmallestPackage)
        damage.Throw("the file has ", length, " bytes, fewer than the ", SmallestPackage, " of the smallest package");
    if (length > MaxPackageLength)
        damage.Throw("the file has ", length, " bytes, more than the ", MaxPackageLength, " a package can hold");

    // The last 14 bytes are P, a big-endian 32-bit value, followed by the marker.
    const std::string tail = in.ReadExactly(length - PackageTrailerLength, PackageTrailerLength);
    if (std::string_view(tail).substr(4) != PackageMarker)
        damage.Throw("the last 10 bytes are not the package marker");
    const std::uint32_t trailer = GetBE32(tail);
    // P must point at the trailer itself: a 1000-byte file needs P = 986.
    if (trailer != length - PackageTrailerLength)
        damage.Throw("the trailer gives the resource block's end as ", trailer, ", but the trailer starts at ",
                     length - PackageTrailerLength);

    std::optional<TPackageLayout> found;
    // With a known player length only that offset is tried, and the thrown message gives
    // FollowChain's own reason.
    if (playerLength) {
        auto chain = FollowChain(in, *playerLength, trailer);
        if (auto* why = std::get_if<std::string>(&chain))
            damage.Throw(*why);
        found = std::get<TPackageLayout>(chain);
    } else {
        // Marker bytes can also occur by chance inside the player movie; such a hit is skipped
        // when its lengths do not fit, and the first hit whose chain fits wins.
        TMarkerScan scan(in, trailer);
        while (auto at = scan.Next()) {
            auto chain = FollowChain(in, *at, trailer);
            if (auto* layout = std::get_if<TPackageLayout>(&chain)) {
                found = *layout;
                break;
            }
        }
        if (!found)
            damage.Throw("no package marker followed by fitting lengths was found before the trailer at ", trailer);
    }

    // The resource block is not read here; its resources are fetched one at a time through
    // ReadPackageResource with this layout.
    TPackage package;
    package.Layout = *found;
    package.Layout.FileLength = length;
    package.FlipShowStream = in.ReadExactly(found->FlipShowOffset, found->FlipShowLength);
    package.ProjectXml = in.ReadExactly(found->ProjectOffset, found->ProjectLength);
    return package;
}

std::string ReadPackageResource(const std::filesystem::path& file, const TPackageLayout& layout,
                                std::uint32_t position, std::uint32_t size) {
    // The sum is taken in 64 bits so that position + size cannot wrap: position 0xFFFFFFF0 with
    // size 0x20 is refused rather than read as 0x10.
    if (std::uint64_t{position} + size > layout.ResourceBlockLength)
        TDamage(file).Throw("a resource of ", size, " bytes at position ", position,
                            " lies outside the resource block of ", layout.ResourceBlockLength, " bytes");
    // The file is opened again on each call; only the layout is carried between calls.
    TInputFile in(file);
    return in.ReadExactly(std::uint64_t{layout.ResourceBlockOffset} + position, size);
}

std::string PackageLayoutJson(const std::filesystem::path& file, const TPackageLayout& layout) {
    // ordered_json keeps the keys in the order they are set here.
    nlohmann::ordered_json json;
    json["file"] = file.string();
    json["length"] = layout.FileLength;
    json["playerLength"] = layout.PlayerLength;
    json["flipShowOffset"] = layout.FlipShowOffset;
    json["flipShowLength"] = layout.FlipShowLength;
    json["projectOffset"] = layout.ProjectOffset;
    json["projectLength"] = layout.ProjectLength;
    json["resourceBlockOffset"] = layout.ResourceBlockOffset;
    json["resourceBlockLength"] = layout.ResourceBlockLength;
    json["trailerOffset"] = layout.TrailerOffset;
    // A file name that is not UTF-8 is written with replacement characters rather than refused.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace lw
