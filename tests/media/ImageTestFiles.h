// Small image fixtures for the image tests, made on the spot with libvips or written byte by byte.
#pragma once

#include "media/FitSize.h"
#include "media/VipsImage.h"
#include "platform/TestFolders.h"

#include <vips/vips.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw::test {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + file.string());
}

// The first `limit` bytes of a file (all of it by default).
inline std::string ReadBytes(const fs::path& file, std::size_t limit = std::string::npos) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < limit) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return bytes.substr(0, limit);
}

enum class Format { Jpeg, Png, Bmp, Gif, Tiff };

// A width x height picture: a horizontal ramp so scaling has something to work on, optionally
// with an alpha band and an orientation tag (JPEG only).
inline void WriteImage(const fs::path& file, int width, int height, Format format,
                       bool alpha = false, int orientation = 1) {
    StartVips();
    auto check = [&](int result) {
        if (result != 0)
            ThrowVipsError("fixture " + file.string());
    };
    VipsImage* ramp = nullptr;
    check(vips_xyz(&ramp, width, height, nullptr));
    VipsPicture xyz(ramp);
    VipsImage* x = nullptr;
    check(vips_extract_band(xyz.get(), &x, 0, nullptr));
    VipsPicture band(x);
    VipsImage* rgb = nullptr;
    VipsImage* bands[] = {band.get(), band.get(), band.get(), band.get()};
    check(vips_bandjoin(bands, &rgb, alpha ? 4 : 3, nullptr));
    VipsPicture joined(rgb);
    VipsImage* cast = nullptr;
    check(vips_cast_uchar(joined.get(), &cast, nullptr));
    VipsPicture picture(cast);
    vips_image_set_int(picture.get(), VIPS_META_ORIENTATION, orientation);
    const char* name = file.c_str();
    switch (format) {
    case Format::Jpeg:
        check(vips_jpegsave(picture.get(), name, nullptr));
        break;
    case Format::Png:
        check(vips_pngsave(picture.get(), name, nullptr));
        break;
    case Format::Bmp:
        check(vips_magicksave(picture.get(), name, "format", "bmp", nullptr));
        break;
    case Format::Gif:
        check(vips_gifsave(picture.get(), name, nullptr));
        break;
    case Format::Tiff:
        check(vips_tiffsave(picture.get(), name, nullptr));
        break;
    }
}

// The stored size of an image file, as libvips reads it.
inline PixelSize StoredSize(const fs::path& file) {
    StartVips();
    VipsImage* image = vips_image_new_from_file(file.c_str(), nullptr);
    if (!image)
        ThrowVipsError("fixture " + file.string());
    VipsPicture picture(image);
    return {picture.Width(), picture.Height()};
}

inline void PutU16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
}
inline void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, static_cast<std::uint16_t>(v >> 16));
    PutU16(s, static_cast<std::uint16_t>(v & 0xFFFF));
}

// An uncompressed 8-bit greyscale TIFF in big-endian ("MM") byte order.
inline void WriteBigEndianTiff(const fs::path& file, int width, int height) {
    const std::uint32_t pixels = static_cast<std::uint32_t>(width * height);
    const std::uint16_t entries = 8;
    const std::uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
    std::string t = "MM";
    PutU16(t, 42);
    PutU32(t, 8);
    PutU16(t, entries);
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        PutU16(t, tag);
        PutU16(t, type);
        PutU32(t, 1);
        if (type == 3) { // SHORT values sit in the first two bytes of the field
            PutU16(t, static_cast<std::uint16_t>(value));
            PutU16(t, 0);
        } else {
            PutU32(t, value);
        }
    };
    entry(256, 4, static_cast<std::uint32_t>(width)); // ImageWidth
    entry(257, 4, static_cast<std::uint32_t>(height)); // ImageLength
    entry(258, 3, 8);                                  // BitsPerSample
    entry(259, 3, 1);                                  // Compression: none
    entry(262, 3, 1);                                  // Photometric: black is zero
    entry(273, 4, dataOffset);                         // StripOffsets
    entry(278, 4, static_cast<std::uint32_t>(height)); // RowsPerStrip
    entry(279, 4, pixels);                             // StripByteCounts
    PutU32(t, 0);
    for (std::uint32_t i = 0; i < pixels; ++i)
        t += static_cast<char>(i * 7);
    WriteBytes(file, t);
}

// A one-bit greyscale PNG of one colour: huge in pixels, small on disk, quick to make.
inline void WriteHugePlainPng(const fs::path& file, std::uint32_t width, std::uint32_t height) {
    auto chunk = [](std::string& png, const char* type, const std::string& data) {
        PutU32(png, static_cast<std::uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        png += body;
        PutU32(png, static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string header;
    PutU32(header, width);
    PutU32(header, height);
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, greyscale, deflate, no filter, no interlace
    const std::string row = std::string(1, '\0') + std::string((width + 7) / 8, '\xFF');
    z_stream z{};
    deflateInit(&z, 1);
    std::string idat;
    std::vector<unsigned char> buffer(1 << 16);
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", "");
    WriteBytes(file, png);
}

} // namespace lw::test
