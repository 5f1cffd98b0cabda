// FLV tag walk and onMetaData (AMF0) scan. Every length from the file is checked against the tag
// and the file before use; a tag that runs past the end is cut at the end of the file.
#include "media/FLVData.h"

#include "media/BitsEngine.h"
#include "media/ByteStream.h"
#include "media/SWFTags.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace lw {

namespace {

// These values sit in the first byte of each FLV tag header. A tag of any other type is passed
// over.
constexpr std::uint8_t kTagAudio = 8;
constexpr std::uint8_t kTagVideo = 9;
constexpr std::uint8_t kTagScript = 18;
// Tag header layout: type (1 byte), data size (3), timestamp (3), timestamp's high byte (1),
// stream id (3).
constexpr std::size_t kTagHeaderSize = 11;
// Caps the metadata loop when an ECMA array declares a count of 0.
constexpr std::uint32_t kMaxEntriesWhenUncounted = 10000;
// Limits nesting in Skip, so a file with deeply nested objects cannot recurse without end.
constexpr int kMaxAmfDepth = 16;
// Video codecs whose picture size the reader knows how to find.
constexpr std::uint8_t kCodecH263 = 2;
// Codec ids are the low 4 bits of a video tag's first data byte.
constexpr std::uint8_t kCodecScreen = 3;
constexpr std::uint8_t kCodecVp6 = 4;
// The first bytes of a video tag the picture size is read from.
constexpr std::uint64_t kPictureHeaderBytes = 16;

// AMF0 value types.
enum class TAmf : std::uint8_t {
    // AMF0 type markers. Any byte above 12 is treated as a type the reader does not know.
    Number = 0, Boolean = 1, String = 2, Object = 3, MovieClip = 4, Null = 5, Undefined = 6,
    Reference = 7, EcmaArray = 8, ObjectEnd = 9, StrictArray = 10, Date = 11, LongString = 12,
};

// Reads AMF0 values from a tag's script data, never past its end.
class TAmfReader {
public:
    // Copies the tag's bytes into its own stream. Read's catch relies on a read past the end
    // raising TReadError.
    TAmfReader(const std::uint8_t* data, std::size_t size)
        : stream_(std::vector<std::uint8_t>(data, data + size)) {}
    std::size_t Remaining() const { return stream_.Remaining(); }
    std::uint8_t Byte() { return stream_.ReadByte(); }
    std::uint16_t U16() { return GetBE16(stream_.Take(2)); }
    std::uint32_t U32() { return GetBE32(stream_.Take(4)); }
    // Takes 8 big-endian bytes and copies their bit pattern into a double.
    double Double() {
        const std::uint64_t bits = GetBE64(stream_.Take(8));
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Takes a 16-bit length followed by that many bytes, with no terminator. LongString uses a
    // 32-bit length instead.
    std::string String() {
        const std::uint16_t length = U16();
        const std::uint8_t* at = stream_.Take(length);
        return std::string(reinterpret_cast<const char*>(at), length);
    }
    std::string LongString() {
        const std::uint32_t length = U32();
        const std::uint8_t* at = stream_.Take(length);
        return std::string(reinterpret_cast<const char*>(at), length);
    }
    // Skips one value of the given type; false for a type that cannot be skipped.
    bool Skip(std::uint8_t type, int depth);
    // Reads an array of numbers (other values are skipped).
    std::vector<double> NumberArray(int depth);

private:
    bool SkipProperties(int depth);
    TMemoryStream stream_;
};

// Reads key/value pairs until an empty key followed by the ObjectEnd marker. Each value is skipped
// one level deeper.
bool TAmfReader::SkipProperties(int depth) {
    for (;;) {
        const std::string key = String();
        const std::uint8_t type = Byte();
        if (key.empty() && type == static_cast<std::uint8_t>(TAmf::ObjectEnd))
            return true;
        if (!Skip(type, depth + 1))
            return false;
    }
}

// Types above LongString are rejected before the cast to TAmf. Notes on the cases: Date is a
// double plus a 16-bit time zone. An EcmaArray's count is read but the pairs are walked to their
// end marker. Each StrictArray element carries its own type byte. An ObjectEnd outside an object
// cannot be skipped.
bool TAmfReader::Skip(std::uint8_t type, int depth) {
    if (depth > kMaxAmfDepth || type > static_cast<std::uint8_t>(TAmf::LongString))
        return false;
    switch (static_cast<TAmf>(type)) {
    case TAmf::Number: Double(); return true;
    case TAmf::Boolean: Byte(); return true;
    case TAmf::String: String(); return true;
    case TAmf::MovieClip: String(); return true;
    case TAmf::Null: return true;
    case TAmf::Undefined: return true;
    case TAmf::Reference: U16(); return true;
    case TAmf::Date: Double(); U16(); return true;
    case TAmf::LongString: LongString(); return true;
    case TAmf::Object: return SkipProperties(depth);
    case TAmf::EcmaArray: U32(); return SkipProperties(depth);
    case TAmf::StrictArray: {
        const std::uint32_t count = U32();
        for (std::uint32_t i = 0; i < count; ++i)
            if (!Skip(Byte(), depth + 1))
                return false;
        return true;
    }
    case TAmf::ObjectEnd: return false;
    }
    return false;
}

// Non-number entries are skipped. One that cannot be skipped throws TReadError, which ends Read's
// scan.
std::vector<double> TAmfReader::NumberArray(int depth) {
    std::vector<double> numbers;
    const std::uint32_t count = U32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t type = Byte();
        if (type == static_cast<std::uint8_t>(TAmf::Number))
            numbers.push_back(Double());
        else if (!Skip(type, depth + 1))
            throw TReadError("array entry of AMF type " + std::to_string(type));
    }
    return numbers;
}

// Case-insensitive per byte through std::tolower; strings of different lengths never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A missing, negative or over-65535 value becomes 0.
std::uint16_t PictureDimension(std::optional<std::int64_t> value) {
    if (!value || *value < 0 || *value > std::numeric_limits<std::uint16_t>::max())
        return 0;
    return static_cast<std::uint16_t>(*value);
}

} // namespace

// Earlier results are cleared first. False only when the data does not open with the string
// "onMetaData" followed by an ECMA array; Parse then keeps the Metadata it had.
bool TFLVonMetaData::Read(const std::uint8_t* data, std::size_t size) {
    TAmfReader amf(data, size);
    entries_.clear();
    FilePositions.clear();
    Times.clear();
    try {
        if (amf.Byte() != static_cast<std::uint8_t>(TAmf::String) || amf.String() != "onMetaData")
            return false;
        if (amf.Byte() != static_cast<std::uint8_t>(TAmf::EcmaArray))
            return false;
        std::uint32_t count = amf.U32();
        if (count == 0)
            count = kMaxEntriesWhenUncounted;
        // Stops once 3 or fewer bytes remain, the size of the array's own end marker (an empty key
        // plus 0x09).
        for (std::uint32_t i = 0; i < count && amf.Remaining() > 3; ++i) {
            TEntry entry;
            entry.Key = amf.String();
            const std::uint8_t type = amf.Byte();
            if (type > static_cast<std::uint8_t>(TAmf::LongString))
                return true;  // a type byte AMF0 does not define: the scan ends
            switch (static_cast<TAmf>(type)) {
            // Number and Reference entries keep TEntry's default Kind.
            case TAmf::Number:
                entry.Number = amf.Double();
                break;
            case TAmf::Boolean:
                entry.Kind = TKind::Boolean;
                entry.Number = amf.Byte() != 0;
                break;
            case TAmf::String:
            case TAmf::MovieClip:
                entry.Kind = TKind::Text;
                entry.Text = amf.String();
                break;
            case TAmf::Reference:
                entry.Number = amf.U16();
                break;
            case TAmf::Date:
                entry.Kind = TKind::Date;
                entry.Number = amf.Double();
                amf.U16();
                break;
            // Strict arrays at top level are skipped and not stored; `continue` passes over the
            // push_back.
            case TAmf::StrictArray:
                if (!amf.Skip(type, 0))
                    return true;
                continue;
            // The only object read is "keyframes". Its "filepositions" and "times" arrays fill
            // FilePositions and Times, other members are skipped, and any other object ends the
            // scan.
            case TAmf::Object: {
                if (!EqualNoCase(entry.Key, "keyframes"))
                    return true;
                for (;;) {
                    const std::string key = amf.String();
                    const std::uint8_t inner = amf.Byte();
                    if (key.empty() && inner == static_cast<std::uint8_t>(TAmf::ObjectEnd))
                        break;
                    if (inner == static_cast<std::uint8_t>(TAmf::StrictArray) &&
                        EqualNoCase(key, "filepositions"))
                        FilePositions = amf.NumberArray(1);
                    else if (inner == static_cast<std::uint8_t>(TAmf::StrictArray) &&
                             EqualNoCase(key, "times"))
                        Times = amf.NumberArray(1);
                    else if (!amf.Skip(inner, 1))
                        return true;
                }
                continue;
            }
            // These types end the scan, and the entries read so far stay.
            case TAmf::Null:
            case TAmf::Undefined:
            case TAmf::EcmaArray:
            case TAmf::ObjectEnd:
            case TAmf::LongString:
                return true;
            }
            // Duplicate keys are all stored in file order.
            entries_.push_back(std::move(entry));
        }
    } catch (const TReadError&) {
        // A value runs past the tag: the scan ends here, the entries read so far stay.
    }
    return true;
}

// Searches from the back, so with two "width" entries the later one wins.
const TFLVonMetaData::TEntry* TFLVonMetaData::Find(std::string_view key) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (EqualNoCase(it->Key, key))
            return &*it;
    return nullptr;
}

// Boolean entries give 0 or 1. Text counts only when it is a whole integer with optional spaces
// around it: "640" gives 640, but "640px" and "12.5" give 0.0, not nullopt.
std::optional<double> TFLVonMetaData::Number(std::string_view key) const {
    const TEntry* entry = Find(key);
    if (!entry)
        return std::nullopt;
    switch (entry->Kind) {
    case TKind::Number:
    case TKind::Boolean:
    case TKind::Date:
        return entry->Number;
    case TKind::Text: {
        std::int64_t value = 0;
        std::istringstream in(entry->Text);
        if (!(in >> value) || !(in >> std::ws).eof())
            return 0.0;
        return static_cast<double>(value);
    }
    }
    return std::nullopt;
}

// Values that are not finite, or whose size exceeds 9e15, give 0, keeping the conversion well
// inside int64. Others are rounded half away from zero, so 29.97 gives 30.
std::optional<std::int64_t> TFLVonMetaData::Integer(std::string_view key) const {
    const std::optional<double> number = Number(key);
    if (!number)
        return std::nullopt;
    if (!std::isfinite(*number) || std::fabs(*number) > 9.0e15)
        return 0;
    return static_cast<std::int64_t>(std::llround(*number));
}

// Throws with the errno text when the file cannot be opened; parsing happens in the constructor.
TFLVData::TFLVData(const std::filesystem::path& file) : name_(file.string()) {
    auto in = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (!*in)
        throw std::runtime_error("Cannot open \"" + file.string() + "\": " + std::strerror(errno));
    in_ = std::move(in);
    Parse();
}

TFLVData::TFLVData(std::unique_ptr<std::istream> in, std::string name)
    : in_(std::move(in)), name_(std::move(name)) {
    Parse();
}

// The name "(memory)" stands in for a file name in error messages.
std::unique_ptr<TFLVData> TFLVData::FromBytes(std::string bytes) {
    return std::unique_ptr<TFLVData>(
        new TFLVData(std::make_unique<std::istringstream>(std::move(bytes)), "(memory)"));
}

TFLVData::~TFLVData() = default;

// Clamps the request to the file: with 100 bytes, offset 95 and size 11 give 5 bytes, and an
// offset of 100 gives none. `clear()` resets end-of-file and fail flags from earlier reads so the
// seek works. A short read shrinks the result.
std::vector<std::uint8_t> TFLVData::ReadSome(std::uint64_t offset, std::uint64_t size) {
    if (offset >= size_)
        return {};
    size = std::min(size, size_ - offset);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in_->clear();
    in_->seekg(static_cast<std::streamoff>(offset));
    in_->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in_->gcount(), 0)));
    return bytes;
}

// Unlike ReadSome, this needs every byte and throws TReadError naming the file otherwise.
void TFLVData::ReadAt(std::uint64_t offset, std::uint32_t size, std::uint8_t* out) {
    in_->clear();
    in_->seekg(static_cast<std::streamoff>(offset));
    in_->read(reinterpret_cast<char*>(out), size);
    if (in_->gcount() != static_cast<std::streamsize>(size))
        throw TReadError("\"" + name_ + "\": " + std::to_string(size) + " bytes at offset " +
                         std::to_string(offset) + " are not all there");
}

// The size comes from seeking to the end. A file not starting with "FLV" and version 1 returns
// here with no tags read and no frame rate chosen.
void TFLVData::Parse() {
    in_->seekg(0, std::ios::end);
    const std::streamoff end = in_->tellg();
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;

    const std::vector<std::uint8_t> head = ReadSome(0, 9);
    if (head.size() < 9 || head[0] != 'F' || head[1] != 'L' || head[2] != 'V' || head[3] != 1)
        return;
    const std::uint32_t dataOffset = GetBE32(head.data() + 5);
    // The data offset is at least 9, and the 4-byte PreviousTagSize0 follows it. The usual offset
    // of 9 puts the first tag at 13.
    std::uint64_t position = std::max<std::uint64_t>(dataOffset, 9) + 4;  // + PreviousTagSize0

    bool scriptSeen = false;
    bool soundUnusable = false;
    std::uint32_t videoCount = 0;
    // `position` moves by the declared data size even when the data is cut short, so a truncated
    // tag ends the walk.
    while (position < size_) {
        const std::vector<std::uint8_t> tag = ReadSome(position, kTagHeaderSize);
        if (tag.size() < kTagHeaderSize)
            break;  // a tag header cut off by the end of the file
        const std::uint8_t type = tag[0];
        const std::uint32_t dataSize = GetBE24(tag.data() + 1);
        // The extended byte becomes the top 8 bits of the 32-bit timestamp.
        const std::uint32_t timestamp = GetBE24(tag.data() + 4) | (std::uint32_t{tag[7]} << 24);
        const std::uint64_t dataStart = position + kTagHeaderSize;
        // The tag's data as far as the file holds it.
        const std::uint32_t available =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(dataSize, size_ - dataStart));

        // The first audio tag's header decides for the whole file. Formats other than MP3 and
        // Nellymoser mark the sound unusable and drop any frames. Each frame skips the 1-byte
        // flags and records how many video frames came before it.
        if (type == kTagAudio && !soundUnusable && dataSize != 0 && available > 0) {
            if (!AudioHeader) {
                const std::vector<std::uint8_t> first =
                    ReadSome(dataStart, std::min<std::uint32_t>(available, 5));
                TFLVAudioHeader header;
                header.Flags = first[0];
                if (header.SoundFormat() == kSoundFormatMp3 && first.size() >= 5)
                    header.Mp3Header = GetBE32(first.data() + 1);
                AudioHeader = header;
                if (header.SoundFormat() != kSoundFormatMp3 &&
                    header.SoundFormat() != kSoundFormatNellymoser) {
                    soundUnusable = true;
                    AudioFrames.reset();
                }
            }
            if (!soundUnusable) {
                if (!AudioFrames)
                    AudioFrames.emplace();
                AudioFrames->push_back({dataStart + 1, available - 1, videoCount});
            }
        } else if (type == kTagVideo) {
            // The picture size is read from the first video tag only. `scriptSeen` tells VP6
            // whether metadata came before it.
            if (videoCount == 0)
                ReadPictureSize(
                    ReadSome(dataStart, std::min<std::uint64_t>(available, kPictureHeaderBytes)),
                    scriptSeen);
            // Frames point past the codec byte. An empty tag gives a frame of length 0.
            VideoFrames.push_back({dataStart + 1, available > 0 ? available - 1 : 0});
            if (videoCount == 0)
                FirstTimestamp = timestamp;
            LastTimestamp = timestamp;
            ++videoCount;
        } else if (type == kTagScript) {
            // Each script tag that parses as onMetaData replaces Metadata, so the last one wins.
            scriptSeen = true;
            const std::vector<std::uint8_t> script = ReadSome(dataStart, available);
            TFLVonMetaData metadata;
            if (metadata.Read(script.data(), script.size()))
                Metadata = std::move(metadata);
        }
        // Adds the 4-byte PreviousTagSize that follows each tag.
        position = dataStart + dataSize + 4;
    }
    ChooseFrameRate();
}

// The first byte's high nibble is the frame type and its low nibble the codec.
void TFLVData::ReadPictureSize(const std::vector<std::uint8_t>& data, bool scriptSeen) {
    if (data.empty())
        return;
    CodecID = data[0] & 0x0F;
    FirstFrameType = data[0] >> 4;
    if (CodecID == kCodecH263) {
        TMemoryStream stream(std::vector<std::uint8_t>(data.begin() + 1, data.end()));
        TBitsEngine bits(stream);
        try {
            bits.ReadBits(17);  // start code
            bits.ReadBits(5);   // version
            bits.ReadBits(8);   // temporal reference
            struct TFixedSize {
                std::uint16_t Width, Height;
            };
            // Picture sizes 2 to 6 of the H.263 picture header.
            static constexpr TFixedSize kFixed[] = {
                {352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
            // The 3-bit size code: 0 reads 8-bit width and height, 1 reads 16-bit ones, and 2 to 6
            // index the table (code 3 gives 176 x 144). Code 7 sets no size.
            const std::uint32_t pictureSize = bits.ReadBits(3);
            if (pictureSize == 0 || pictureSize == 1) {
                const int width = pictureSize == 0 ? 8 : 16;
                PictureWidth = static_cast<std::uint16_t>(bits.ReadBits(width));
                PictureHeight = static_cast<std::uint16_t>(bits.ReadBits(width));
            } else if (pictureSize <= 6) {
                PictureWidth = kFixed[pictureSize - 2].Width;
                PictureHeight = kFixed[pictureSize - 2].Height;
            }
        } catch (const TReadError&) {
            // A picture header cut short gives no size.
            PictureWidth = PictureHeight = 0;
        }
    } else if (CodecID == kCodecScreen) {
        // Width and height each sit in the low 12 bits of a 16-bit field after the codec byte; the
        // mask drops the upper 4.
        if (data.size() >= 5) {
            PictureWidth = GetBE16(data.data() + 1) & 0x0FFF;
            PictureHeight = GetBE16(data.data() + 3) & 0x0FFF;
        }
    } else if (CodecID == kCodecVp6) {
        // Metadata width and height win when a script tag came first. Otherwise bytes 4 and 5 give
        // height and width in units of 16 pixels: 15 and 20 give 240 x 320.
        if (scriptSeen) {
            PictureWidth = PictureDimension(Metadata.Integer("width"));
            PictureHeight = PictureDimension(Metadata.Integer("height"));
        } else if (data.size() >= 6) {
            PictureHeight = static_cast<std::uint16_t>(16 * data[4]);
            PictureWidth = static_cast<std::uint16_t>(16 * data[5]);
        }
    }
}

void TFLVData::ChooseFrameRate() {
    const std::size_t frames = VideoFrames.size();
    // Measured from the first video frame: files whose timeline starts later (sound encoders'
    // delay shifts it) keep their true rate.
    const std::uint32_t duration =
        LastTimestamp > FirstTimestamp ? LastTimestamp - FirstTimestamp : 0;
    if (duration != 0 && frames > 0) {
        // There are frames - 1 gaps over `duration`, rounded to a tenth. 30 frames over 1000 give
        // 29 * 10000 / 1000 = 290, then 29.0.
        const double fps = std::nearbyint((frames - 1) * 10000.0 / duration) / 10;
        FrameRate = FrameRateToFixed(fps);
    }
    if (FrameRate != 0)
        return;
    // No timing to measure (one frame, none, or all at one instant): the rate the file declares,
    // else the usual default of a new movie.
    const std::optional<double> declared = Metadata.Number("framerate");
    // A declared rate is used only when it lies between 0 and 256, both excluded; otherwise the
    // rate is 12.
    FrameRate = declared && *declared > 0 && *declared < 256 ? FrameRateToFixed(*declared)
                                                             : FrameRateToFixed(12.0);
}

} // namespace lw
