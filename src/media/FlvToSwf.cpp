// FLV to SWF: a 320 x 240 black stage, the video as character 1 at depth 2, the FLV's frame rate,
// the video's frames and ten closing frames, compressed.
#include "media/FlvToSwf.h"

#include "media/FLVData.h"
#include "media/FlashMovie.h"
#include "media/FlashVideo.h"
#include "media/MovieFile.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace lw {

namespace {

constexpr TSwfRect kStage{0, 0, 6400, 4800};
constexpr std::uint16_t kVideoDepth = 2;

std::unique_ptr<TFlashMovie> MakeMovie(std::unique_ptr<TFLVData> flv) {
    auto movie = std::make_unique<TFlashMovie>(kStage, 12.0);
    movie->SetCompressed(true);
    movie->SetBackgroundColor({0, 0, 0});
    TFlashVideo* video = movie->AddVideo(std::move(flv));
    const TFLVData& data = video->Data();
    const std::size_t frames = data.VideoFrames.size();
    if (frames > std::numeric_limits<std::uint16_t>::max() - kClosingFrames)
        throw std::runtime_error("\"" + data.Name() + "\" has " + std::to_string(frames) +
                                 " video frames; a movie holds at most " +
                                 std::to_string(std::numeric_limits<std::uint16_t>::max() -
                                                kClosingFrames));
    // The movie is held whole in memory and later marked for the player, which takes movies up
    // to kMaxMovieBytes: a larger one is refused before its body is built.
    if (video->SizeHint() > kMaxMovieBytes)
        throw std::runtime_error("\"" + data.Name() + "\" would make a movie of " +
                                 std::to_string(video->SizeHint() >> 20) +
                                 " MiB, more than the 512 MiB a movie may have");
    movie->SetFrameRateFixed(data.FrameRate);
    TFlashPlaceVideo* place = movie->PlaceVideo(video, kVideoDepth);
    place->EnableSound(true);
    movie->ShowFrame(static_cast<std::uint32_t>(frames) + kClosingFrames);
    return movie;
}

} // namespace

bool ConvertFlvToSwf(const std::filesystem::path& flvFile, const std::filesystem::path& swfFile) {
    auto movie = MakeMovie(std::make_unique<TFLVData>(flvFile));
    movie->MakeStream();
    movie->SaveToFile(swfFile);
    return true;
}

void ConvertFlvToSwfStream(std::unique_ptr<TFLVData> flv, std::ostream& out) {
    auto movie = MakeMovie(std::move(flv));
    movie->MakeStream();
    movie->SaveToStream(out);
}

} // namespace lw
