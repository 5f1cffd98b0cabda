// The embedded video of a movie: the video stream character made from an FLV file, and its
// placement, which writes one video frame (and the matching streaming sound) per movie frame.
#pragma once

#include "media/FLVData.h"
#include "media/FlashMovie.h"

#include <cstdint>
#include <memory>

namespace lw {

// The lowest SWF version that plays video of an FLV codec id.
std::uint8_t VideoCodecMinVersion(std::uint8_t codecId);

// Samples per MP3 frame from an MP3 frame header's version and layer bits; 0 for the reserved
// layer.
std::uint32_t Mp3SamplesPerFrame(std::uint32_t mp3Header);

class TFlashVideo : public TFlashObject {
public:
    TFlashVideo(std::uint16_t characterId, std::unique_ptr<TFLVData> data);

    std::uint16_t CharacterId() const { return characterId_; }
    TFLVData& Data() { return *data_; }
    const TFLVData& Data() const { return *data_; }

    std::uint8_t MinVersion() const override { return VideoCodecMinVersion(data_->CodecID); }
    std::uint64_t SizeHint() const override;
    // DefineVideoStream.
    void WriteDefinition(std::vector<std::uint8_t>& body) override;

private:
    std::uint16_t characterId_;
    std::unique_ptr<TFLVData> data_;
};

class TFlashPlaceVideo : public TFlashObject {
public:
    TFlashPlaceVideo(const TFlashMovie& movie, TFlashVideo& video, std::uint16_t depth);

    // The placement carries the FLV's sound when asked and the FLV has any.
    void EnableSound(bool enable) { soundEnabled_ = enable; }
    bool HasSound() const;

    // Frame content: sound stream head (frame 0), sound block, VideoFrame, PlaceObject2.
    void WriteFrame(std::uint32_t frame, std::vector<std::uint8_t>& body) override;

private:
    void WriteSoundHead(std::vector<std::uint8_t>& body);
    void WriteMp3Block(std::uint32_t frame, std::vector<std::uint8_t>& body);
    void WriteNellymoserBlock(std::uint32_t frame, std::vector<std::uint8_t>& body);
    void WriteVideoFrame(std::uint32_t frame, std::vector<std::uint8_t>& body);
    void CopyData(std::uint64_t offset, std::uint32_t size, std::vector<std::uint8_t>& body);

    const TFlashMovie& movie_;
    TFlashVideo& video_;
    std::uint16_t depth_;
    bool soundEnabled_ = false;
    std::size_t nextAudioFrame_ = 0;
    std::uint32_t seekSamples_ = 0;
    std::uint32_t samplesPerFrame_ = 0;     // S
    std::uint32_t samplesPerMp3Frame_ = 0;  // F
};

} // namespace lw
