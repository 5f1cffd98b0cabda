// A SWF movie as header plus opaque tag data: loads plain ("FWS") and zlib-compressed ("CWS")
// movies, lets the stage size change, and writes the movie back in either form.
#pragma once

#include "media/BitsEngine.h"
#include "media/ByteStream.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace lw {

class TSWFStreamReader {
public:
    TSWFStreamReader() = default;
    explicit TSWFStreamReader(const std::filesystem::path& file) { LoadFromFile(file); }

    // Errors name the file. A file too short or with another signature loads as not Valid.
    void LoadFromFile(const std::filesystem::path& file);
    // Loads the movie held in `stream` (from its start). Raises TReadError when the header or the
    // compressed data is cut short or does not inflate to the declared length.
    void LoadFromStream(TMemoryStream& stream);

    // Stage size in pixels, kept relative to Xmin / Ymin.
    void SetStageWidth(std::int32_t pixels);
    void SetStageHeight(std::int32_t pixels);
    // Bytes of the header as it will be saved: 8 + rectangle + frame rate + frame count.
    std::uint32_t HeaderSize() const;

    // Recomputes FileLength and writes the movie (compressed when Compressed).
    void SaveToStream(std::ostream& out);
    void SaveToFile(const std::filesystem::path& file);

    bool Valid = false;
    bool Compressed = false;
    std::string Signature = "FWS";
    std::uint8_t SwfVersion = 8;
    std::uint32_t FileLength = 0;
    TSwfRect FrameSize;
    std::uint16_t FrameRate = 0;  // 8.8 fixed point, raw
    std::uint16_t FrameCount = 0;
    TMemoryStream Body;           // the tag data after the header, uncompressed
};

// Gives the movie `source` the stage size width x height pixels and writes it to `destination`,
// keeping its compression. A missing source or one without the ".swf" extension is reported
// through `showMessage` with the user-facing text, and nothing is written.
void ResizeSwfStage(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::int32_t width, std::int32_t height,
                    const std::function<void(const std::string&)>& showMessage);

} // namespace lw
