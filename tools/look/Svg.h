// Small helpers for writing SVG text and turning it into the installed pictures with libvips:
// colours, embedded images, nine-sliced bars, background fills and the render step itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw::look {

// "#RRGGBB" or "#RRGGBBAA"; raises std::runtime_error on anything else.
struct TColour {
    std::uint32_t Rgb = 0;
    double Alpha = 1;
};
TColour ParseColour(std::string_view text);
// "#rrggbb" of a 24-bit project colour.
std::string CssColour(std::uint32_t rgb);

// Escapes the five XML specials.
std::string XmlText(std::string_view text);

// A picture file on disk, embedded as a data URI, with its size in pixels.
struct TEmbedded {
    std::string Uri;
    int Width = 0;
    int Height = 0;
};
TEmbedded Embed(const std::filesystem::path& file);

// Fills the rectangle with the picture: "tile" repeats it at its own size (scaled by `scale`),
// anything else stretches it. `id` names the pattern it defines.
std::string FillWithPicture(const TEmbedded& picture, std::string_view fillType, double x, double y,
                            double width, double height, std::string_view id, double scale = 1);

// Draws the picture nine-sliced into the rectangle: corners kept, edges and middle stretched.
// Margins are in the picture's pixels and are clamped to its size; `scale` scales the corners.
std::string NineSlice(const TEmbedded& picture, int left, int right, int top, int bottom, double x,
                      double y, double width, double height, std::string_view id, double scale = 1);

// Renders SVG text into `out` (".jpg": flattened on white, quality 90; ".png": with alpha),
// written beside it first and renamed into place.
void RenderSvg(const std::string& svg, const std::filesystem::path& out);

std::string ReadTextFile(const std::filesystem::path& file);

} // namespace lw::look
