// SWF tag records: short and long tag headers and the bodies of the tags the movie writer uses.
#include "media/SWFTags.h"

#include "media/BitsEngine.h"
#include "media/ByteStream.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace lw {

std::uint16_t FrameRateToFixed(double framesPerSecond) {
    // The negated test also catches NaN.
    if (!(framesPerSecond > 0))
        return 0;
    if (framesPerSecond >= 256)
        return 0xFFFF;
    const double whole = std::floor(framesPerSecond);
    // Example: 29.97 gives 29 × 256 = 7424 plus nearbyint(0.97 × 256 = 248.32) = 248, so 7672.
    const double fixed = whole * 256 + std::nearbyint((framesPerSecond - whole) * 256);
    // Rounding can reach 65536, for example with 255.999: 65280 + 256. It is clamped to 65535.
    return static_cast<std::uint16_t>(std::min(fixed, 65535.0));
}

void WriteTagHeader(std::vector<std::uint8_t>& out, TSwfTagCode code, std::uint32_t length,
                    bool forceLong) {
    // The code takes the upper 10 bits of the 16-bit word and the length the lower 6. ShowFrame
    // (code 1) with length 0 is written as the bytes 40 00.
    const auto tag = static_cast<std::uint16_t>(static_cast<std::uint16_t>(code) << 6);
    // A length of 63 (0x3F) is the marker for the long form, so short headers carry at most 62.
    if (length <= kShortTagMax && !forceLong) {
        PutLE16(out, static_cast<std::uint16_t>(tag | length));
    } else {
        PutLE16(out, static_cast<std::uint16_t>(tag | 0x3F));
        PutLE32(out, length);
    }
}

TSwfTagHeader ReadTagHeader(const std::uint8_t* data, std::size_t size, std::size_t offset) {
    auto where = [&] { return " at offset " + std::to_string(offset); };
    // `offset > size` is tested first so that `size - offset` cannot wrap around.
    if (offset > size || size - offset < 2)
        throw TReadError("tag header cut short" + where());
    const std::uint16_t word = GetLE16(data + offset);
    TSwfTagHeader header;
    header.Code = static_cast<std::uint16_t>(word >> 6);
    header.Length = word & 0x3Fu;
    header.HeaderLength = 2;
    if (header.Length == 0x3F) {
        if (size - offset < 6)
            throw TReadError("long tag header cut short" + where());
        header.Length = GetLE32(data + offset + 2);
        header.HeaderLength = 6;
    }
    // Cannot wrap, since the header bytes were checked above. Example: size 10, offset 4 and a
    // short header leave 4 bytes, so a body of 3 fits.
    if (size - offset - header.HeaderLength < header.Length)
        throw TReadError("tag " + std::to_string(header.Code) + " of " +
                         std::to_string(header.Length) + " bytes runs past the end" + where());
    return header;
}

void TSWFSetBackgroundColor::WriteTo(std::vector<std::uint8_t>& out) const {
    WriteTagHeader(out, TSwfTagCode::SetBackgroundColor, 3);
    out.insert(out.end(), {Red, Green, Blue});
}

void TSWFDefineVideoStream::WriteTo(std::vector<std::uint8_t>& out) const {
    // Body: id, frame count, width, height (2 bytes each), then a flag byte and the codec id, 10
    // bytes in all.
    WriteTagHeader(out, TSwfTagCode::DefineVideoStream, 10, true);
    PutLE16(out, CharacterID);
    PutLE16(out, NumFrames);
    PutLE16(out, Width);
    PutLE16(out, Height);
    // Deblocking in bits 1–3, smoothing in bit 0. Deblocking 2 with smoothing gives 0x05.
    out.push_back(static_cast<std::uint8_t>(((Deblocking & 7u) << 1) | (Smoothing ? 1u : 0u)));
    out.push_back(CodecID);
}

void TSWFSoundStreamHead::WriteTo(std::vector<std::uint8_t>& out) const {
    // Only MP3 streams (compression 2) carry the 2-byte latency seek, which makes the body 6 bytes
    // instead of 4.
    const bool mp3 = StreamSoundCompression == 2;
    WriteTagHeader(out, TSwfTagCode::SoundStreamHead, mp3 ? 6 : 4);
    // The upper 4 bits of the playback byte stay zero.
    out.push_back(static_cast<std::uint8_t>(((PlaybackSoundRate & 3u) << 2) |
                                            ((PlaybackSoundSize & 1u) << 1) |
                                            (PlaybackSoundType & 1u)));
    out.push_back(static_cast<std::uint8_t>(((StreamSoundCompression & 15u) << 4) |
                                            ((StreamSoundRate & 3u) << 2) |
                                            ((StreamSoundSize & 1u) << 1) |
                                            (StreamSoundType & 1u)));
    PutLE16(out, StreamSoundSampleCount);
    if (mp3)
        PutLE16(out, static_cast<std::uint16_t>(LatencySeek));
}

void TSWFVideoFrame::WriteHeaderTo(std::vector<std::uint8_t>& out, std::uint32_t dataSize) const {
    // The length covers the stream id and frame number (4 bytes) plus the frame data the caller
    // appends.
    WriteTagHeader(out, TSwfTagCode::VideoFrame, 4 + dataSize);
    PutLE16(out, StreamID);
    PutLE16(out, FrameNum);
}

void WriteSoundStreamBlockHeader(std::vector<std::uint8_t>& out, std::uint32_t length) {
    WriteTagHeader(out, TSwfTagCode::SoundStreamBlock, length, true);
}

void TSWFPlaceObject2::WriteTo(std::vector<std::uint8_t>& out) const {
    // Bit 0x01 moves an existing object, 0x02 means a character id follows, 0x10 means a ratio
    // follows. The optional fields are written in that order: character, then ratio.
    const std::uint8_t flags = static_cast<std::uint8_t>((HasRatio ? 0x10 : 0) |
                                                         (HasCharacter ? 0x02 : 0) |
                                                         (Move ? 0x01 : 0));
    // 3 bytes for the flags and depth, plus 2 for each optional field present.
    WriteTagHeader(out, TSwfTagCode::PlaceObject2,
                   3 + (HasCharacter ? 2u : 0u) + (HasRatio ? 2u : 0u));
    out.push_back(flags);
    PutLE16(out, Depth);
    if (HasCharacter)
        PutLE16(out, CharacterId);
    if (HasRatio)
        PutLE16(out, Ratio);
}

void TSWFDefineBinaryData::WriteTo(std::vector<std::uint8_t>& out) const {
    // The body adds 6 bytes (id and reserved word) to the data, and the total must fit the 32-bit
    // length.
    if (Data.size() > 0xFFFFFFFFu - 6)
        throw std::length_error("binary data of " + std::to_string(Data.size()) +
                                " bytes does not fit a tag");
    WriteTagHeader(out, TSwfTagCode::DefineBinaryData, static_cast<std::uint32_t>(6 + Data.size()),
                   true);
    PutLE16(out, CharacterID);
    PutLE32(out, 0);
    out.insert(out.end(), Data.begin(), Data.end());
}

namespace {

// A straight edge record of one direction: `vertical` moves down by `delta`, else across.
void WriteStraightEdge(TBitsEngine& bits, std::int32_t delta, bool vertical) {
    // The 4-bit field holds n − 2, so n can be 2 through 17.
    const std::uint32_t n = std::max<std::uint32_t>(TBitsEngine::SignedBitCount(delta, 1), 2);
    if (n > 17)
        throw std::length_error("a shape edge of " + std::to_string(delta) + " twips does not fit its record");
    bits.WriteBits(1, 1); // edge record
    bits.WriteBits(1, 1); // straight
    bits.WriteBits(n - 2, 4);
    bits.WriteBits(0, 1); // not a general line
    bits.WriteBits(vertical ? 1 : 0, 1);
    // A negative delta goes out as the low n bits of its two's complement.
    bits.WriteBits(static_cast<std::uint32_t>(delta), n);
}

} // namespace

void TSWFDefineShape::WriteTo(std::vector<std::uint8_t>& out) const {
    TMemoryStream body;
    // The id is written byte by byte, least significant first, before bit writing starts on the
    // same stream.
    body.WriteByte(static_cast<std::uint8_t>(ShapeID & 0xFF));
    body.WriteByte(static_cast<std::uint8_t>(ShapeID >> 8));
    TBitsEngine bits(body);
    bits.WriteRect(Bounds);
    // Fill style count 1, fill type 0x00 (solid) with its colour, then a line style count of 0.
    const std::uint8_t styles[] = {1, 0x00, Red, Green, Blue, 0}; // one solid fill, no line styles
    body.Write(styles, sizeof styles);
    bits.WriteBits(1, 4); // fill style index bits
    bits.WriteBits(0, 4); // line style index bits
    // Style change: fill style 1, move to the top left corner.
    bits.WriteBits(0b000101, 6);
    // The move fields both use one width, the larger one needed for Left or Top, stored in 5 bits.
    const std::uint32_t moveBits = std::max(TBitsEngine::SignedBitCount(Bounds.Left, 1),
                                            TBitsEngine::SignedBitCount(Bounds.Top, 1));
    bits.WriteBits(moveBits, 5);
    bits.WriteBits(static_cast<std::uint32_t>(Bounds.Left), moveBits);
    bits.WriteBits(static_cast<std::uint32_t>(Bounds.Top), moveBits);
    // The fill style 1 index in the 1 bit declared above; it comes after the move fields.
    bits.WriteBits(1, 1);
    const std::int32_t width = Bounds.Right - Bounds.Left;
    const std::int32_t height = Bounds.Bottom - Bounds.Top;
    // The four edges go clockwise — right, down, left, up — and end back at the top left corner,
    // which closes the rectangle.
    WriteStraightEdge(bits, width, false);
    WriteStraightEdge(bits, height, true);
    WriteStraightEdge(bits, -width, false);
    WriteStraightEdge(bits, -height, true);
    // An end record is a 0 type bit followed by five clear flags.
    bits.WriteBits(0, 6); // end of shape
    bits.FlushBits(true);
    // Whether the header is short or long depends on the size of the shape body.
    WriteTagHeader(out, TSwfTagCode::DefineShape, static_cast<std::uint32_t>(body.Size()));
    out.insert(out.end(), body.Bytes().begin(), body.Bytes().end());
}

void TSWFDoFSCommand::WriteTo(std::vector<std::uint8_t>& out) const {
    const std::string url = "FSCommand:" + Command;
    // Example: Command "quit" with empty Args gives "FSCommand:quit" (14) + NUL + 0 + NUL = 16
    // bytes, so the tag length is 3 + 16 + 2 = 21.
    const std::size_t getUrlLength = url.size() + 1 + Args.size() + 1;
    // A GetURL action's length field is 16 bits.
    if (getUrlLength > 0xFFFF)
        throw std::length_error("an fscommand of " + std::to_string(getUrlLength) + " bytes does not fit its action");
    // 3 bytes of action code and length, the GetURL body, then Stop and the end-of-actions byte.
    WriteTagHeader(out, TSwfTagCode::DoAction, static_cast<std::uint32_t>(3 + getUrlLength + 2));
    out.push_back(0x83); // GetURL
    PutLE16(out, static_cast<std::uint16_t>(getUrlLength));
    out.insert(out.end(), url.begin(), url.end());
    out.push_back(0);
    out.insert(out.end(), Args.begin(), Args.end());
    out.push_back(0);
    out.push_back(0x07); // Stop
    out.push_back(0x00); // end of actions
}

void TSWFShowFrame::WriteTo(std::vector<std::uint8_t>& out) const {
    WriteTagHeader(out, TSwfTagCode::ShowFrame, 0);
}

void TSWFEnd::WriteTo(std::vector<std::uint8_t>& out) const {
    WriteTagHeader(out, TSwfTagCode::End, 0);
}

} // namespace lw
