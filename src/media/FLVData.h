// Reading an FLV video for conversion: where each video and audio tag's data lies in the file,
// the sound format, the codec and picture size, the frame rate, and the onMetaData entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// The AMF0 entries of an onMetaData script tag.
class TFLVonMetaData {
public:
    enum class TKind { Number, Boolean, Text, Date };
    struct TEntry {
        std::string Key;
        TKind Kind = TKind::Number;
        double Number = 0;  // numbers, booleans (0/1), 16-bit numbers, dates (milliseconds)
        std::string Text;
    };

    // Reads the script data of one tag; false when it is not an onMetaData tag. The scan ends at
    // an entry it cannot read or that runs past the data; the entries before it are kept.
    bool Read(const std::uint8_t* data, std::size_t size);

    const std::vector<TEntry>& Entries() const { return entries_; }
    // The last entry of that name, compared without regard to case.
    const TEntry* Find(std::string_view key) const;
    // The entry as an integer: numbers rounded to the nearest, texts read as decimal (0 when not a
    // number); nothing when absent.
    std::optional<std::int64_t> Integer(std::string_view key) const;
    std::optional<double> Number(std::string_view key) const;

    // The key-frame table of a "keyframes" object.
    std::vector<double> FilePositions;
    std::vector<double> Times;

private:
    std::vector<TEntry> entries_;
};

struct TFLVVideoFrame {
    std::uint64_t Offset = 0;  // the tag's data after its first byte
    std::uint32_t Size = 0;
};

struct TFLVAudioFrame {
    std::uint64_t Offset = 0;  // the tag's data after its first byte
    std::uint32_t Size = 0;
    std::uint32_t VideoIndex = 0;  // video tags read before it
};

struct TFLVAudioHeader {
    std::uint8_t Flags = 0;          // SoundFormat 7-4, SoundRate 3-2, SoundSize 1, SoundType 0
    std::uint32_t Mp3Header = 0;     // the MP3 frame header after it (MP3 only; 0 when absent)
    std::uint8_t SoundFormat() const { return Flags >> 4; }
    std::uint8_t SoundRate() const { return (Flags >> 2) & 3; }
    std::uint8_t SoundSize() const { return (Flags >> 1) & 1; }
    std::uint8_t SoundType() const { return Flags & 1; }
};

inline constexpr std::uint8_t kSoundFormatMp3 = 2;
inline constexpr std::uint8_t kSoundFormatNellymoser = 6;

class TFLVData {
public:
    // Opens and reads the file; raises std::runtime_error naming it when it cannot be opened.
    explicit TFLVData(const std::filesystem::path& file);
    // Reads an FLV held in memory.
    static std::unique_ptr<TFLVData> FromBytes(std::string bytes);
    ~TFLVData();

    std::vector<TFLVVideoFrame> VideoFrames;
    std::optional<std::vector<TFLVAudioFrame>> AudioFrames;  // absent when the sound is unusable
    std::optional<TFLVAudioHeader> AudioHeader;  // absent without a non-empty audio tag
    std::uint8_t CodecID = 0;
    std::uint8_t FirstFrameType = 0;
    std::uint16_t PictureWidth = 0;
    std::uint16_t PictureHeight = 0;
    std::uint16_t FrameRate = 0;  // 8.8 fixed point
    std::uint32_t FirstTimestamp = 0;  // milliseconds, of the first video tag
    std::uint32_t LastTimestamp = 0;   // milliseconds, of the last video tag
    TFLVonMetaData Metadata;

    // Copies `size` bytes at `offset` of the file; raises TReadError when they are not all there.
    void ReadAt(std::uint64_t offset, std::uint32_t size, std::uint8_t* out);
    const std::string& Name() const { return name_; }

private:
    TFLVData(std::unique_ptr<std::istream> in, std::string name);
    void Parse();
    // Up to `size` bytes at `offset`, fewer where the file ends.
    std::vector<std::uint8_t> ReadSome(std::uint64_t offset, std::uint64_t size);
    void ReadPictureSize(const std::vector<std::uint8_t>& data, bool scriptSeen);
    void ChooseFrameRate();

    std::unique_ptr<std::istream> in_;
    std::string name_;
    std::uint64_t size_ = 0;
};

} // namespace lw
