// The SWF tag records the movie writer produces, each writing its own tag header and body, and
// the tag header reader that walks them back.
#pragma once

#include "media/BitsEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lw {

enum class TSwfTagCode : std::uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    SetBackgroundColor = 9,
    DoAction = 12,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    PlaceObject2 = 26,
    DefineVideoStream = 60,
    VideoFrame = 61,
    FileAttributes = 69,
    DefineBinaryData = 87,
};

// 8.8 fixed-point form of a frame rate: integer part x 256 + rounded fraction x 256 (halves to
// even), kept within the 16 bits of the field; 0 for rates that are not positive.
std::uint16_t FrameRateToFixed(double framesPerSecond);

// Bodies up to this length get the two-byte header; longer ones the six-byte form.
inline constexpr std::uint32_t kShortTagMax = 62;

// Writes a tag header: code and length in two bytes, or 0x3F and a 32-bit length after them.
void WriteTagHeader(std::vector<std::uint8_t>& out, TSwfTagCode code, std::uint32_t length,
                    bool forceLong = false);

struct TSwfTagHeader {
    std::uint16_t Code = 0;
    std::uint32_t Length = 0;      // body length
    std::size_t HeaderLength = 0;  // 2 or 6
};
// Reads the tag header at `offset` of `data`; raises TReadError when the header or the body it
// declares runs past `size`.
TSwfTagHeader ReadTagHeader(const std::uint8_t* data, std::size_t size, std::size_t offset);

struct TSWFSetBackgroundColor {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

struct TSWFDefineVideoStream {
    std::uint16_t CharacterID = 0;
    std::uint16_t NumFrames = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t Deblocking = 0;  // 3 bits
    bool Smoothing = false;
    std::uint8_t CodecID = 0;
    void WriteTo(std::vector<std::uint8_t>& out) const;  // always the long header
};

struct TSWFSoundStreamHead {
    std::uint8_t PlaybackSoundRate = 0;  // 2-bit rate code
    std::uint8_t PlaybackSoundSize = 0;  // 1 bit
    std::uint8_t PlaybackSoundType = 0;  // 1 bit
    std::uint8_t StreamSoundCompression = 0;  // 4 bits
    std::uint8_t StreamSoundRate = 0;
    std::uint8_t StreamSoundSize = 0;
    std::uint8_t StreamSoundType = 0;
    std::uint16_t StreamSoundSampleCount = 0;
    std::int16_t LatencySeek = 0;  // written for MP3 (compression 2) only
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

// The header and leading fields of a VideoFrame; the caller appends `dataSize` bytes of frame data.
struct TSWFVideoFrame {
    std::uint16_t StreamID = 0;
    std::uint16_t FrameNum = 0;
    void WriteHeaderTo(std::vector<std::uint8_t>& out, std::uint32_t dataSize) const;
};

// The long header of a SoundStreamBlock; the caller appends `length` bytes of block body.
void WriteSoundStreamBlockHeader(std::vector<std::uint8_t>& out, std::uint32_t length);

struct TSWFPlaceObject2 {
    bool Move = false;
    bool HasCharacter = false;
    bool HasRatio = false;
    std::uint16_t Depth = 0;
    std::uint16_t CharacterId = 0;
    std::uint16_t Ratio = 0;
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

// A block of bytes under a character id: the id, four reserved zero bytes, then the data.
struct TSWFDefineBinaryData {
    std::uint16_t CharacterID = 0;
    std::vector<std::uint8_t> Data;
    void WriteTo(std::vector<std::uint8_t>& out) const;  // always the long header
};

// A shape of one rectangle (`Bounds`, in twips) filled with one colour.
struct TSWFDefineShape {
    std::uint16_t ShapeID = 0;
    TSwfRect Bounds;
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    // Raises std::length_error when a side of the rectangle does not fit an edge record.
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

// Frame actions that send one fscommand (`Command`, `Args`) to the page playing the movie and
// stop the movie there.
struct TSWFDoFSCommand {
    std::string Command;
    std::string Args;
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

struct TSWFShowFrame {
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

struct TSWFEnd {
    void WriteTo(std::vector<std::uint8_t>& out) const;
};

} // namespace lw
