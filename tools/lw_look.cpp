// Makes the installation artwork of the program folder from the sources under art/: renders SVG
// pictures, writes the control-button and scene-effect movies with their previews, and writes the
// built-in style files and their thumbnails. The build runs one command per output file.
//
//   lw_look render <picture.svg> <out.jpg|out.png>
//   lw_look buttons <set.json> <icons.json> <out.swf> <preview.png>
//   lw_look effect <effect.json> <out.swf> <preview.jpg>
//   lw_look styles <templates.json> <program folder> <stamp file>
//   lw_look thumbnail <style.xml> <program folder> <out.jpg>

#include "look/ButtonSet.h"
#include "look/Effect.h"
#include "look/Svg.h"
#include "look/Templates.h"
#include "media/DescribedMovie.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace lw::look {
namespace {

// Installed pictures' sizes.
constexpr int kThumbnailWidth = 300, kThumbnailHeight = 200;
constexpr int kEffectPreviewWidth = 240, kEffectPreviewHeight = 160;

void WriteMovie(const nlohmann::json& description, const fs::path& out) {
    fs::create_directories(out.parent_path());
    SaveDescribedMovie(out, description.dump());
}

int Run(const std::vector<std::string>& args) {
    const std::string command = args.empty() ? "" : args[0];
    if (command == "render" && args.size() == 3) {
        RenderSvg(ReadTextFile(args[1]), args[2]);
    } else if (command == "buttons" && args.size() == 5) {
        const nlohmann::json set = DescribeButtonSet(args[1], args[2]);
        WriteMovie(set, args[3]);
        RenderSvg(ButtonSetPreview(set), args[4]);
    } else if (command == "effect" && args.size() == 4) {
        const nlohmann::json effect = DescribeEffect(args[1]);
        WriteMovie(effect, args[2]);
        RenderSvg(EffectPreview(effect, kEffectPreviewWidth, kEffectPreviewHeight), args[3]);
    } else if (command == "styles" && args.size() == 4) {
        const auto names = WriteStyles(args[1], args[2]);
        std::ofstream stamp(args[3], std::ios::trunc);
        for (const auto& name : names)
            stamp << name << '\n';
    } else if (command == "thumbnail" && args.size() == 4) {
        RenderSvg(TemplateThumbnail(args[1], args[2], kThumbnailWidth, kThumbnailHeight), args[3]);
    } else {
        std::cerr << "usage: lw_look render|buttons|effect|styles|thumbnail ... (see the source)\n";
        return 2;
    }
    return 0;
}

} // namespace
} // namespace lw::look

int main(int argc, char** argv) {
    try {
        return lw::look::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "lw_look: " << error.what() << '\n';
        return 1;
    }
}
