// Makes SWF movies for tests and benchmarks with the program's own media code: a video converted
// as importing an FLV page does (conversion, then the prepared copy), or a plain movie of one
// colour made with the SWF writer.
//
//   lw_movie video INPUT.flv OUTPUT.swf
//   lw_movie colour RRGGBB WIDTH HEIGHT FRAMES OUTPUT.swf

#include "media/AVM1ToAVM2Util.h"
#include "media/FlashMovie.h"
#include "media/FlvToSwf.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {
namespace {

constexpr const char* Usage =
    "usage: lw_movie video INPUT.flv OUTPUT.swf\n"
    "       lw_movie colour RRGGBB WIDTH HEIGHT FRAMES OUTPUT.swf\n";

int Video(const std::string& flv, const std::string& swf) {
    ConvertFlvToSwf(flv, swf);
    if (!MarkSwfAsAvm2(swf, swf))
        throw std::runtime_error("the movie made from \"" + flv + "\" was declined (no video this player knows)");
    return 0;
}

int Colour(const std::string& rgb, int width, int height, int frames, const std::string& swf) {
    const unsigned long value = std::stoul(rgb, nullptr, 16);
    TFlashMovie movie(TSwfRect{0, 0, width * 20, height * 20}, 12.0);
    movie.SetVersion(8);
    movie.SetBackgroundColor({static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                              static_cast<std::uint8_t>(value)});
    movie.ShowFrame(static_cast<std::uint32_t>(frames));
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
    } catch (const std::exception& error) {
        std::cerr << "lw_movie: " << error.what() << '\n';
        return 1;
    }
    std::cerr << lw::Usage;
    return 2;
}
