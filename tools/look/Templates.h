// The built-in templates: one table (a manifest) read into style files written by the project
// model, and the thumbnail of a style file drawn from what that style makes of a book.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lw::look {

// Writes `res/Template/Default/NAME.xml` for every template of the manifest, and
// `res/Template/Normal/None.xml` from its "None" entry, under `programFolder` (bar margins are
// read from the bars' config.ini there). Returns the names in manifest order.
std::vector<std::string> WriteStyles(const std::filesystem::path& manifest,
                                     const std::filesystem::path& programFolder);

// The thumbnail of the style file `style`: the stage with its background and bars, the title,
// an open book with sample photos on the style's pages, and the style's control buttons.
// Relative paths are resolved against `programFolder`.
std::string TemplateThumbnail(const std::filesystem::path& style,
                              const std::filesystem::path& programFolder, int width, int height);

} // namespace lw::look
