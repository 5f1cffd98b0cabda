// SWF header reading and writing around an opaque body, and the stage resize of the book player.
#include "media/SWFStreamReader.h"

#include "media/MovieFile.h"
#include "media/Zlib.h"
#include "platform/ByteOrder.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

namespace lw {

namespace {
// Turns a stage size in pixels into the rectangle's far edge in twips (20 per pixel), offset by
// the origin. The sum is computed in 64 bits so an overflow is caught. Example: origin 100 and 800
// pixels give 100 + 16000 = 16100.
std::int32_t AddStage(std::int32_t origin, std::int32_t pixels) {
    const std::int64_t value = static_cast<std::int64_t>(pixels) * 20 + origin;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("stage size of " + std::to_string(pixels) +
                                 " pixels is out of range");
    return static_cast<std::int32_t>(value);
}
} // namespace

void TSWFStreamReader::LoadFromFile(const std::filesystem::path& file) {
    // The whole file is read into memory, up to kMaxMovieBytes.
    TMemoryStream stream(ReadFileLimited(file, kMaxMovieBytes));
    try {
        LoadFromStream(stream);
    } catch (const TReadError& error) {
        // Read errors are given the file name. Other exceptions pass through unchanged.
        throw TReadError("\"" + file.string() + "\": " + error.what());
    }
}

void TSWFStreamReader::LoadFromStream(TMemoryStream& stream) {
    stream.Seek(0);
    // Too short or with a wrong signature: only Valid changes. Nothing is thrown, and the other
    // fields keep their earlier values.
    if (stream.Size() < 4)
        return void(Valid = false);
    const std::uint8_t* head = stream.Take(3);
    const std::string signature(reinterpret_cast<const char*>(head), 3);
    if (signature != "FWS" && signature != "CWS")
        return void(Valid = false);
    Signature = signature;
    Compressed = signature == "CWS";
    Valid = true;
    // Returns to the start so the 8 fixed bytes (signature, version, length) are read in one
    // piece.
    stream.Seek(0);

    const std::uint8_t* fixed = stream.Take(8);
    SwfVersion = fixed[3];
    // A little-endian length of the whole uncompressed movie, including its own 8-byte header.
    FileLength = GetLE32(fixed + 4);
    Body = TMemoryStream();
    // In a CWS movie everything after byte 8 is zlib data, which must inflate to exactly
    // FileLength − 8 bytes.
    if (Compressed) {
        if (FileLength < 8)
            throw TReadError("compressed movie declares a length of " +
                             std::to_string(FileLength) + " bytes, less than its header");
        const std::size_t rest = stream.Remaining();
        CheckDeclaredLength(FileLength, stream.Size());
        TMemoryStream plain(InflateExactly(stream.Take(rest), rest, FileLength - 8));
        TBitsEngine bits(plain);
        FrameSize = bits.ReadRect();
        FrameRate = bits.ReadWord();
        FrameCount = bits.ReadWord();
        // Drops the inflated bytes that the rectangle, frame rate and frame count took, so Body
        // starts at the first tag.
        plain.Bytes().erase(plain.Bytes().begin(),
                            plain.Bytes().begin() + static_cast<std::ptrdiff_t>(plain.Position()));
        Body = TMemoryStream(std::move(plain.Bytes()));
    } else {
        TBitsEngine bits(stream);
        FrameSize = bits.ReadRect();
        FrameRate = bits.ReadWord();
        FrameCount = bits.ReadWord();
        const std::size_t rest = stream.Remaining();
        const std::uint8_t* body = stream.Take(rest);
        // In the plain case FileLength is kept as read and is not compared with the file size.
        Body = TMemoryStream(std::vector<std::uint8_t>(body, body + rest));
    }
}

void TSWFStreamReader::SetStageWidth(std::int32_t pixels) {
    FrameSize.Right = AddStage(FrameSize.Left, pixels);
}

void TSWFStreamReader::SetStageHeight(std::int32_t pixels) {
    FrameSize.Bottom = AddStage(FrameSize.Top, pixels);
}

std::uint32_t TSWFStreamReader::HeaderSize() const {
    // 8 fixed bytes + rectangle + 2 for the frame rate + 2 for the frame count. A rectangle of 9
    // bytes gives 21.
    return TBitsEngine::RectSize(FrameSize) + 12;
}

void TSWFStreamReader::SaveToStream(std::ostream& out) {
    // The length written is always the uncompressed size, even for a CWS movie.
    const std::uint64_t length = static_cast<std::uint64_t>(Body.Size()) + HeaderSize();
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("movie of " + std::to_string(length) +
                                 " bytes is too large for a SWF file");
    FileLength = static_cast<std::uint32_t>(length);
    Body.Seek(0);

    Signature = Compressed ? "CWS" : "FWS";
    // Compressed movies are raised to at least version 6, because zlib compression needs SWF 6.
    if (Compressed && SwfVersion < 6)
        SwfVersion = 6;
    std::vector<std::uint8_t> head(Signature.begin(), Signature.end());
    head.push_back(SwfVersion);
    PutLE32(head, FileLength);
    out.write(reinterpret_cast<const char*>(head.data()), 8);

    // The rest of the header is built in memory so that, when compressed, it goes through the same
    // deflate stream as the body. Only the first 8 bytes stay uncompressed.
    TMemoryStream frame;
    TBitsEngine bits(frame);
    bits.WriteRect(FrameSize);
    PutLE16(frame.Bytes(), FrameRate);
    PutLE16(frame.Bytes(), FrameCount);

    if (Compressed) {
        TDeflateWriter deflater(out);
        deflater.Write(frame.Bytes().data(), frame.Size());
        deflater.Write(Body.Bytes().data(), Body.Size());
        deflater.Finish();
    } else {
        out.write(reinterpret_cast<const char*>(frame.Bytes().data()),
                  static_cast<std::streamsize>(frame.Size()));
        out.write(reinterpret_cast<const char*>(Body.Bytes().data()),
                  static_cast<std::streamsize>(Body.Size()));
    }
    // The stream state is checked once, after all writes, including the deflater's.
    if (!out)
        throw std::runtime_error("cannot write the movie");
}

void TSWFStreamReader::SaveToFile(const std::filesystem::path& file) {
    WriteFileThrough(file, [this](std::ostream& out) { SaveToStream(out); });
}

void ResizeSwfStage(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::int32_t width, std::int32_t height,
                    const std::function<void(const std::string&)>& showMessage) {
    if (!std::filesystem::exists(source))
        return showMessage(source.string() + " do not exists.");
    std::string extension = source.extension().string();
    // The extension is lowercased so ".SWF" is accepted too.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".swf")
        return showMessage(source.string() + " is not a SWF File.");
    // Read errors from loading the file propagate to the caller as exceptions.
    TSWFStreamReader reader(source);
    reader.SetStageWidth(width);
    reader.SetStageHeight(height);
    reader.SaveToFile(destination);
}

} // namespace lw
