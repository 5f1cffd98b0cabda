// Video stream definition and per-frame video and streaming sound of an embedded FLV video.
#include "media/FlashVideo.h"

#include "media/SWFTags.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace lw {

namespace {

// Pairs an FLV video codec id with the lowest SWF version that plays it.
struct TCodecVersion {
    std::uint8_t CodecId;
    std::uint8_t Version;
};
// Sorenson H.263, Screen video, On2 VP6, VP6 with alpha, Screen video 2; others need version 9.
constexpr TCodecVersion kCodecVersions[] = {{2, 6}, {3, 7}, {4, 8}, {5, 8}, {6, 8}};
constexpr std::uint8_t kUnknownCodecVersion = 9;

constexpr std::uint32_t kSoundRates[] = {5512, 11025, 22050, 44100};

// Bytes a frame adds besides its data: ShowFrame, VideoFrame and PlaceObject2 tags, sound block.
constexpr std::uint64_t kFrameOverhead = 2 + 10 + 9 + 10;

} // namespace

// The table is searched in order, and an id not in it gets version 9.
std::uint8_t VideoCodecMinVersion(std::uint8_t codecId) {
    for (const auto& entry : kCodecVersions)
        if (entry.CodecId == codecId)
            return entry.Version;
    return kUnknownCodecVersion;
}

// Bits 19-20 of the header hold the version and bits 17-18 the layer. For example, layer bits 1
// with version bits 2 give 576 samples. Layer bits 0 give 0, which WriteMp3Block treats as a sound
// it cannot stream.
std::uint32_t Mp3SamplesPerFrame(std::uint32_t mp3Header) {
    const std::uint32_t version = (mp3Header >> 19) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const std::uint32_t layer = (mp3Header >> 17) & 3;    // 3: Layer I, 2: Layer II, 1: Layer III
    switch (layer) {
    case 3: return 384;
    case 2: return 1152;
    case 1: return version == 3 ? 1152 : 576;
    case 0: return 0;
    }
    return 0;
}

TFlashVideo::TFlashVideo(std::uint16_t characterId, std::unique_ptr<TFLVData> data)
    : characterId_(characterId), data_(std::move(data)) {}

// The total is only a reservation hint: 16 bytes for the definition, each video frame's data plus
// the fixed per-frame tag overhead, and all audio data when there is any.
std::uint64_t TFlashVideo::SizeHint() const {
    std::uint64_t size = 16;
    for (const auto& frame : data_->VideoFrames)
        size += frame.Size + kFrameOverhead;
    if (data_->AudioFrames)
        for (const auto& frame : *data_->AudioFrames)
            size += frame.Size;
    return size;
}

void TFlashVideo::WriteDefinition(std::vector<std::uint8_t>& body) {
    TSWFDefineVideoStream stream;
    stream.CharacterID = characterId_;
    stream.NumFrames = static_cast<std::uint16_t>(data_->VideoFrames.size());
    stream.Width = data_->PictureWidth;
    stream.Height = data_->PictureHeight;
    stream.CodecID = data_->CodecID;
    stream.WriteTo(body);
}

TFlashPlaceVideo::TFlashPlaceVideo(const TFlashMovie& movie, TFlashVideo& video,
                                   std::uint16_t depth)
    : movie_(movie), video_(video), depth_(depth) {}

bool TFlashPlaceVideo::HasSound() const {
    return soundEnabled_ && (video_.Data().AudioHeader || video_.Data().AudioFrames);
}

void TFlashPlaceVideo::WriteFrame(std::uint32_t frame, std::vector<std::uint8_t>& body) {
    const TFLVData& data = video_.Data();
    if (frame >= data.VideoFrames.size())
        return;  // looping is off: nothing after the last video frame
    // HasSound accepts a header or frames, but blocks are written only when both exist. A sound
    // head can therefore be written with no blocks after it.
    if (HasSound()) {
        // The head sets samplesPerFrame_ and samplesPerMp3Frame_, which WriteMp3Block needs.
        // Frames must therefore be written in order, starting at 0.
        if (frame == 0)
            WriteSoundHead(body);
        if (data.AudioHeader && data.AudioFrames &&
            nextAudioFrame_ < data.AudioFrames->size()) {
            if (data.AudioHeader->SoundFormat() == kSoundFormatMp3)
                WriteMp3Block(frame, body);
            else if (data.AudioHeader->SoundFormat() == kSoundFormatNellymoser)
                WriteNellymoserBlock(frame, body);
        }
    }
    WriteVideoFrame(frame, body);

    TSWFPlaceObject2 place;
    place.HasRatio = true;
    place.HasCharacter = true;
    // Frame 0 places the character at the depth and later frames move it. Ratio picks the video
    // frame to show, as a 16-bit value.
    place.Move = frame != 0;
    place.Depth = depth_;
    place.CharacterId = video_.CharacterId();
    place.Ratio = static_cast<std::uint16_t>(frame);
    place.WriteTo(body);
}

void TFlashPlaceVideo::WriteSoundHead(std::vector<std::uint8_t>& body) {
    const TFLVAudioHeader header = video_.Data().AudioHeader.value_or(TFLVAudioHeader{});
    // The movie rate is 8.8 fixed point. For example, 12 fps is stored as 3072, and sound rate
    // index 3 then gives 44100/12 = 3675 samples per frame.
    const double frameRate = movie_.FrameRate() / 256.0;
    const double samples =
        frameRate > 0 ? std::nearbyint(kSoundRates[header.SoundRate()] / frameRate) : 0;
    // The sample count field holds 16 bits, so the count is capped at 65535. It is 0 when the
    // frame rate is 0.
    samplesPerFrame_ = static_cast<std::uint32_t>(std::min(samples, 65535.0));
    samplesPerMp3Frame_ = Mp3SamplesPerFrame(header.Mp3Header);

    TSWFSoundStreamHead head;
    head.PlaybackSoundRate = head.StreamSoundRate = header.SoundRate();
    head.PlaybackSoundSize = head.StreamSoundSize = header.SoundSize();
    head.PlaybackSoundType = head.StreamSoundType = header.SoundType();
    head.StreamSoundCompression = header.SoundFormat();
    head.StreamSoundSampleCount = static_cast<std::uint16_t>(samplesPerFrame_);
    if (header.SoundFormat() == kSoundFormatMp3 && samplesPerMp3Frame_ != 0)
        head.LatencySeek = static_cast<std::int16_t>(samplesPerFrame_ % samplesPerMp3Frame_);
    head.WriteTo(body);
}

void TFlashPlaceVideo::WriteMp3Block(std::uint32_t frame, std::vector<std::uint8_t>& body) {
    const std::uint32_t f = samplesPerMp3Frame_;
    if (f == 0)
        return;  // a reserved layer in the MP3 header: the sound cannot be streamed
    const auto& audio = *video_.Data().AudioFrames;
    // Samples left over from earlier frames are added to this frame's S, and the total is split
    // into whole MP3 frames. With S = 3675, F = 1152 and a carry of 0 this gives 3 frames with a
    // carry of 219. The next frame then gets (219+3675)/1152 = 3 frames with a carry of 438. Frame
    // 0 always gets one extra MP3 frame, and every frame gets at least one.
    std::size_t count = (seekSamples_ + samplesPerFrame_) / f;
    if (count == 0 || frame == 0)
        ++count;
    // When this run would reach the last audio frame or go past it, no block is written.
    // nextAudioFrame_ still advances, so WriteFrame's bound check stops any later block.
    if (nextAudioFrame_ + count < audio.size()) {
        // The 4 bytes are the sample count and seek fields written ahead of the MP3 data.
        std::uint64_t length = 4;
        for (std::size_t i = 0; i < count; ++i)
            length += audio[nextAudioFrame_ + i].Size;
        if (length > std::numeric_limits<std::uint32_t>::max())
            throw std::runtime_error("\"" + video_.Data().Name() + "\": sound block of " +
                                     std::to_string(length) + " bytes is too large");
        WriteSoundStreamBlockHeader(body, static_cast<std::uint32_t>(length));
        const auto sampleCount = static_cast<std::uint16_t>(count * f);
        const auto seek = static_cast<std::uint16_t>(seekSamples_);
        body.insert(body.end(), {static_cast<std::uint8_t>(sampleCount),
                                 static_cast<std::uint8_t>(sampleCount >> 8),
                                 static_cast<std::uint8_t>(seek),
                                 static_cast<std::uint8_t>(seek >> 8)});
        seekSamples_ = (seekSamples_ + samplesPerFrame_) % f;
        for (std::size_t i = 0; i < count; ++i)
            CopyData(audio[nextAudioFrame_ + i].Offset, audio[nextAudioFrame_ + i].Size, body);
    }
    nextAudioFrame_ += count;
}

// The block takes every audio frame recorded with this video frame's index, starting where the
// last block stopped. It relies on frames arriving in order, and it writes a block header even
// when the length is 0.
void TFlashPlaceVideo::WriteNellymoserBlock(std::uint32_t frame, std::vector<std::uint8_t>& body) {
    const auto& audio = *video_.Data().AudioFrames;
    std::size_t end = nextAudioFrame_;
    std::uint64_t length = 0;
    while (end < audio.size() && audio[end].VideoIndex == frame)
        length += audio[end++].Size;
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("\"" + video_.Data().Name() + "\": sound block of " +
                                 std::to_string(length) + " bytes is too large");
    WriteSoundStreamBlockHeader(body, static_cast<std::uint32_t>(length));
    for (; nextAudioFrame_ < end; ++nextAudioFrame_)
        CopyData(audio[nextAudioFrame_].Offset, audio[nextAudioFrame_].Size, body);
}

void TFlashPlaceVideo::WriteVideoFrame(std::uint32_t frame, std::vector<std::uint8_t>& body) {
    TFLVData& data = video_.Data();
    // The record is copied so the VP6 adjustment never changes the stored frame list.
    TFLVVideoFrame record = data.VideoFrames[frame];
    bool prefix = false;
    switch (data.CodecID) {
    case 4:
    case 5:  // VP6: the FLV's adjustment byte is left out
        if (record.Size > 0) {
            ++record.Offset;
            --record.Size;
        }
        break;
    case 3:
    case 6:  // Screen video: the codec byte comes first
        prefix = true;
        break;
    }
    TSWFVideoFrame tag;
    tag.StreamID = video_.CharacterId();
    tag.FrameNum = static_cast<std::uint16_t>(frame);
    // The tag size counts the prefix byte when there is one.
    tag.WriteHeaderTo(body, record.Size + (prefix ? 1 : 0));
    if (prefix)
        body.push_back(static_cast<std::uint8_t>(data.FirstFrameType * 16 + data.CodecID));
    CopyData(record.Offset, record.Size, body);
}

void TFlashPlaceVideo::CopyData(std::uint64_t offset, std::uint32_t size,
                                std::vector<std::uint8_t>& body) {
    // The body grows first so ReadAt copies the file bytes straight into it after the existing
    // data.
    const std::size_t at = body.size();
    body.resize(at + size);
    video_.Data().ReadAt(offset, size, body.data() + at);
}

} // namespace lw
