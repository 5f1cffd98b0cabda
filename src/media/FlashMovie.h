// The SWF movie writer: a stage, a frame rate, the objects placed in it and a number of frames,
// written as tags into the movie body and saved plain or compressed.
#pragma once

#include "media/BitsEngine.h"
#include "media/SWFTags.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace lw {

class TFLVData;
class TFlashVideo;
class TFlashPlaceVideo;

// Something the movie writes: definitions once before the first frame, then content per frame.
class TFlashObject {
public:
    virtual ~TFlashObject() = default;
    // The lowest SWF version that can hold the object.
    virtual std::uint8_t MinVersion() const { return 1; }
    // Body bytes the object is expected to add (to reserve the movie body at once).
    virtual std::uint64_t SizeHint() const { return 0; }
    virtual void WriteDefinition(std::vector<std::uint8_t>& body) { (void)body; }
    virtual void WriteFrame(std::uint32_t frame, std::vector<std::uint8_t>& body) {
        (void)frame;
        (void)body;
    }
};

struct TRgb {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
};

class TFlashMovie {
public:
    // `frameSize` in twips; the frame rate in frames per second. Version 5, uncompressed.
    TFlashMovie(const TSwfRect& frameSize, double frameRate);
    ~TFlashMovie();
    TFlashMovie(const TFlashMovie&) = delete;
    TFlashMovie& operator=(const TFlashMovie&) = delete;

    void SetCompressed(bool compressed) { compressed_ = compressed; }
    void SetBackgroundColor(TRgb colour) { background_ = colour; }
    void SetFrameRate(double framesPerSecond) { frameRate_ = FrameRateToFixed(framesPerSecond); }
    void SetFrameRateFixed(std::uint16_t fixed) { frameRate_ = fixed; }
    std::uint16_t FrameRate() const { return frameRate_; }
    // The lowest version to write; compression and the objects may raise it.
    void SetVersion(std::uint8_t version) { version_ = version; }
    std::uint8_t Version() const;
    std::uint32_t FrameCount() const { return frameCount_; }

    // Adds the video of an FLV file as the next character (read at once; raises when it cannot
    // be opened).
    TFlashVideo* AddVideo(const std::filesystem::path& flvFile);
    TFlashVideo* AddVideo(std::unique_ptr<TFLVData> flv);
    TFlashPlaceVideo* PlaceVideo(TFlashVideo* video, std::uint16_t depth);
    // Adds an object the movie owns and writes.
    TFlashObject* Add(std::unique_ptr<TFlashObject> object);

    // Appends `count` frame ends (0 appends one).
    void ShowFrame(std::uint32_t count = 1);
    // Writes all tags into the movie body (background, definitions, frames, End).
    void MakeStream();
    const std::vector<std::uint8_t>& Body() const { return body_; }

    // Header and body; the body is made first when MakeStream has not run.
    void SaveToStream(std::ostream& out);
    void SaveToFile(const std::filesystem::path& file);

private:
    TSwfRect frameSize_;
    std::uint16_t frameRate_ = 0;
    std::uint8_t version_ = 5;
    bool compressed_ = false;
    std::optional<TRgb> background_;
    std::uint32_t frameCount_ = 0;
    std::uint16_t nextCharacter_ = 1;
    std::vector<std::unique_ptr<TFlashObject>> objects_;
    std::vector<std::uint8_t> body_;
    bool made_ = false;
};

} // namespace lw
