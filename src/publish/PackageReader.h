// Reading a published book package: the trailer, both markers and every length are checked, and
// the places of the player movie, the FlipShow stream, the project file and the resource block
// are returned.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lw {

// Where the parts of a package lie. Offsets are from the start of the file.
struct TPackageLayout {
    std::uint64_t FileLength = 0;
    std::uint32_t PlayerLength = 0;         // L: the player movie's length, the first marker's offset
    std::uint32_t FlipShowOffset = 0;       // L + 14
    std::uint32_t FlipShowLength = 0;       // N1
    std::uint32_t ProjectOffset = 0;        // L + 18 + N1
    std::uint32_t ProjectLength = 0;        // N2
    std::uint32_t ResourceBlockOffset = 0;  // B
    std::uint32_t ResourceBlockLength = 0;  // R
    std::uint32_t TrailerOffset = 0;        // P = B + R
};

struct TPackage {
    TPackageLayout Layout;
    std::string FlipShowStream;
    std::string ProjectXml; // the embedded project file, byte for byte
};

// Reads the package at `file`. The player movie's length is found as the first place where the
// marker is followed by lengths that end inside the resource block; pass `playerLength` when it is
// known to check that place instead. Throws std::runtime_error "Damaged book package "file": ..."
// naming the part and offset when anything does not fit.
TPackage ReadPackage(const std::filesystem::path& file, std::optional<std::uint32_t> playerLength = {});

// The layout of the package `file` as one line of JSON (lengths and offsets by name), as
// `leafwright info` and `lw_pack --info` print it.
std::string PackageLayoutJson(const std::filesystem::path& file, const TPackageLayout& layout);

// Reads one resource given by its place in the resource block (a TStreamInfo's Position and
// Size); throws when it does not lie inside the block.
std::string ReadPackageResource(const std::filesystem::path& file, const TPackageLayout& layout,
                                std::uint32_t position, std::uint32_t size);

} // namespace lw
