// The fixed texts and limits of the published book package and of the files the XML target
// marks, shared by the package writer and the package reader.
#pragma once

#include <cstdint>
#include <string_view>

namespace lw {

// Written right after the player movie and again as the last 10 bytes of a package.
inline constexpr std::string_view PackageMarker = "#1@2#3$4%5";

// Appended to the player movie of the XML target.
inline constexpr std::string_view XmlTargetMarker = "Export_XML";

// Every length and offset in a package is an unsigned 32-bit field, so a package (and so its
// resource block) holds at most this many bytes.
inline constexpr std::uint64_t MaxPackageLength = 0xFFFFFFFFu;

// Bytes around the package's parts: marker + N1 before the FlipShow stream, N2 before the
// project file, P + marker at the end.
inline constexpr std::uint64_t PackageHeadLength = 10 + 4;
inline constexpr std::uint64_t PackageTrailerLength = 4 + 10;

// A payload trailer: N then the filler M, each 32-bit little-endian.
inline constexpr std::uint64_t PayloadTrailerLength = 8;

} // namespace lw
