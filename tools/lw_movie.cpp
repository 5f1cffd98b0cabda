// Makes SWF movies for tests and benchmarks with the program's own media code: a video converted
// as importing an FLV page does (conversion, then the prepared copy), a plain movie of one colour
// made with the SWF writer, or a movie of one shape such as a scene effect or button set made
// elsewhere would be (no description of ours), which may send one fscommand when it starts.
//
//   lw_movie video INPUT.flv OUTPUT.swf
//   lw_movie colour RRGGBB WIDTH HEIGHT FRAMES OUTPUT.swf
//   lw_movie shape STAGE_RRGGBB SHAPE_RRGGBB WIDTH HEIGHT OUTPUT.swf [FSCOMMAND]
//     (the shape is a rectangle over the left half of the stage)

#include "media/AVM1ToAVM2Util.h"
#include "media/FlashMovie.h"
#include "media/FlvToSwf.h"

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {
namespace {

constexpr const char* Usage =
    "usage: lw_movie video INPUT.flv OUTPUT.swf\n"
    "       lw_movie colour RRGGBB WIDTH HEIGHT FRAMES OUTPUT.swf\n"
    "       lw_movie shape STAGE_RRGGBB SHAPE_RRGGBB WIDTH HEIGHT OUTPUT.swf [FSCOMMAND]\n";

TRgb ColourOf(const std::string& rgb) {
    const unsigned long value = std::stoul(rgb, nullptr, 16);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A rectangle defined once and placed on the first frame.
class TRectangle final : public TFlashObject {
public:
    TRectangle(TSwfRect bounds, TRgb colour) {
        shape_.ShapeID = 1;
        shape_.Bounds = bounds;
        shape_.Red = colour.Red;
        shape_.Green = colour.Green;
        shape_.Blue = colour.Blue;
    }
    void WriteDefinition(std::vector<std::uint8_t>& body) override { shape_.WriteTo(body); }
    void WriteFrame(std::uint32_t frame, std::vector<std::uint8_t>& body) override {
        if (frame == 0)
            TSWFPlaceObject2{.HasCharacter = true, .Depth = 1, .CharacterId = shape_.ShapeID}.WriteTo(body);
    }

private:
    TSWFDefineShape shape_;
};

// An fscommand sent from the first frame (which then stops).
class TFirstFrameCommand final : public TFlashObject {
public:
    explicit TFirstFrameCommand(std::string command) { action_.Command = std::move(command); }
    void WriteFrame(std::uint32_t frame, std::vector<std::uint8_t>& body) override {
        if (frame == 0)
            action_.WriteTo(body);
    }

private:
    TSWFDoFSCommand action_;
};

int Video(const std::string& flv, const std::string& swf) {
    ConvertFlvToSwf(flv, swf);
    if (!MarkSwfAsAvm2(swf, swf))
        throw std::runtime_error("the movie made from \"" + flv + "\" was declined (no video this player knows)");
    return 0;
}

int Colour(const std::string& rgb, int width, int height, int frames, const std::string& swf) {
    TFlashMovie movie(TSwfRect{0, 0, width * 20, height * 20}, 12.0);
    movie.SetVersion(8);
    movie.SetBackgroundColor(ColourOf(rgb));
    movie.ShowFrame(static_cast<std::uint32_t>(frames));
    movie.SaveToFile(swf);
    return 0;
}

int Shape(const std::string& stage, const std::string& shape, int width, int height, const std::string& swf,
          const std::string& command) {
    TFlashMovie movie(TSwfRect{0, 0, width * 20, height * 20}, 12.0);
    movie.SetVersion(8);
    movie.SetBackgroundColor(ColourOf(stage));
    movie.Add(std::make_unique<TRectangle>(TSwfRect{0, 0, width * 10, height * 20}, ColourOf(shape)));
    if (!command.empty())
        movie.Add(std::make_unique<TFirstFrameCommand>(command));
    movie.ShowFrame(12);
    movie.SaveToFile(swf);
    return 0;
}

} // namespace
} // namespace lw

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "video")
            return lw::Video(args[1], args[2]);
        if (args.size() == 6 && args[0] == "colour")
            return lw::Colour(args[1], std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4]), args[5]);
        if ((args.size() == 6 || args.size() == 7) && args[0] == "shape")
            return lw::Shape(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]), args[5], args.size() == 7 ? args[6] : "");
    } catch (const std::exception& error) {
        std::cerr << "lw_movie: " << error.what() << '\n';
        return 1;
    }
    std::cerr << lw::Usage;
    return 2;
}
