// Movie writer: tag order is background, object definitions, per frame the objects' content and
// a ShowFrame, then End; saved through the same header code as a loaded movie.
#include "media/FlashMovie.h"

#include "media/FLVData.h"
#include "media/FlashVideo.h"
#include "media/MovieFile.h"
#include "media/SWFStreamReader.h"
#include "media/SWFTags.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace lw {

TFlashMovie::TFlashMovie(const TSwfRect& frameSize, double frameRate)
    : frameSize_(frameSize), frameRate_(FrameRateToFixed(frameRate)) {}

TFlashMovie::~TFlashMovie() = default;

// The version is worked out at save time, so objects added after SetVersion can still raise it. It
// is the highest of the set version, 6 when compressed, and every object's MinVersion.
std::uint8_t TFlashMovie::Version() const {
    std::uint8_t version = version_;
    if (compressed_)
        version = std::max<std::uint8_t>(version, 6);
    for (const auto& object : objects_)
        version = std::max(version, object->MinVersion());
    return version;
}

TFlashObject* TFlashMovie::Add(std::unique_ptr<TFlashObject> object) {
    objects_.push_back(std::move(object));
    // Any new object makes the built body stale, so the next SaveToStream rebuilds it.
    made_ = false;
    return objects_.back().get();
}

TFlashVideo* TFlashMovie::AddVideo(const std::filesystem::path& flvFile) {
    return AddVideo(std::make_unique<TFLVData>(flvFile));
}

TFlashVideo* TFlashMovie::AddVideo(std::unique_ptr<TFLVData> flv) {
    // Character ids are handed out in order from 1, one per added video.
    auto video = std::make_unique<TFlashVideo>(nextCharacter_++, std::move(flv));
    TFlashVideo* added = video.get();
    Add(std::move(video));
    return added;
}

TFlashPlaceVideo* TFlashMovie::PlaceVideo(TFlashVideo* video, std::uint16_t depth) {
    // The placement keeps references to this movie and to `video`, so `video` must be non-null and
    // must outlive this movie.
    auto place = std::make_unique<TFlashPlaceVideo>(*this, *video, depth);
    TFlashPlaceVideo* added = place.get();
    Add(std::move(place));
    return added;
}

void TFlashMovie::ShowFrame(std::uint32_t count) {
    frameCount_ += std::max<std::uint32_t>(count, 1);
    made_ = false;
}

void TFlashMovie::MakeStream() {
    // The header stores the frame count in 16 bits, so a larger count is rejected before anything
    // is written.
    if (frameCount_ > std::numeric_limits<std::uint16_t>::max())
        throw std::runtime_error("a movie holds at most 65535 frames, not " +
                                 std::to_string(frameCount_));
    body_.clear();
    // The estimate is 16 bytes plus 2 per ShowFrame tag plus each object's hint. It is capped at
    // kMaxMovieBytes so a bad hint cannot reserve without limit.
    std::uint64_t hint = 16 + 2ull * frameCount_;
    for (const auto& object : objects_)
        hint += object->SizeHint();
    body_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(hint, kMaxMovieBytes)));

    if (background_)
        TSWFSetBackgroundColor{background_->Red, background_->Green, background_->Blue}.WriteTo(
            body_);
    for (const auto& object : objects_)
        object->WriteDefinition(body_);
    // All definitions come before any frame content. Within a frame, objects write in the order
    // they were added, so a video's placement must be added after the video it shows.
    for (std::uint32_t frame = 0; frame < frameCount_; ++frame) {
        for (const auto& object : objects_)
            object->WriteFrame(frame, body_);
        TSWFShowFrame{}.WriteTo(body_);
    }
    TSWFEnd{}.WriteTo(body_);
    made_ = true;
}

void TFlashMovie::SaveToStream(std::ostream& out) {
    if (!made_)
        MakeStream();
    TSWFStreamReader movie;
    movie.Compressed = compressed_;
    movie.SwfVersion = Version();
    movie.FrameSize = frameSize_;
    movie.FrameRate = frameRate_;
    movie.FrameCount = static_cast<std::uint16_t>(frameCount_);
    // The body is moved into the reader rather than copied. It is moved back on failure and on
    // success, so Body() and later saves still see it and made_ can stay true.
    movie.Body = TMemoryStream(std::move(body_));
    try {
        movie.SaveToStream(out);
    } catch (...) {
        body_ = std::move(movie.Body.Bytes());  // the body stays for another attempt
        throw;
    }
    body_ = std::move(movie.Body.Bytes());
}

void TFlashMovie::SaveToFile(const std::filesystem::path& file) {
    WriteFileThrough(file, [this](std::ostream& out) { SaveToStream(out); });
}

} // namespace lw
