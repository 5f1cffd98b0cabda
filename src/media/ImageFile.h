// Telling raster image files from other page files by their first two bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace lw {

struct ImageSignature {
    std::uint16_t word; // the first two bytes read as one little-endian 16-bit word
    std::string_view format;
};

// The formats a page image may have. A big-endian TIFF ("MM") is deliberately not among them.
inline constexpr std::array<ImageSignature, 9> kImageSignatures{{
    {0x050A, "PCX"},
    {0x4238, "Photoshop"},
    {0x4947, "GIF"},
    {0x4949, "TIFF, little-endian"},
    {0x4D42, "BMP"},
    {0x5089, "PNG"},
    {0xA659, "Sun raster"},
    {0xD8FF, "JPEG"},
    {0xDA01, "SGI image"},
}};

// Extensions (lower case) whose files are never images; they are judged without opening them.
inline constexpr std::array<std::string_view, 6> kNeverImageExtensions{
    ".flv", ".swf", ".pdf", ".mp4", ".mp3", ".f4v"};

// True when the file's first two bytes match an image signature. False without opening the file
// when its extension is empty or one of kNeverImageExtensions; false for a file that cannot be
// opened or is shorter than two bytes. Never throws.
bool IsImageFile(const std::filesystem::path& file);

} // namespace lw
