// Control-button sets: their sources (a set file naming actions and an icon family) become the
// self-contained description the player reads, drawn here for previews and template thumbnails.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace lw::look {

// The description of the set in `source`, icons taken from the families in `icons`; raises
// std::runtime_error naming what is wrong.
nlohmann::json DescribeButtonSet(const std::filesystem::path& source,
                                 const std::filesystem::path& icons);

// Checks an installed description (what the movie holds); raises std::runtime_error.
void CheckButtonSet(const nlohmann::json& set);

// Width in pixels the set's buttons take in a row, at scale 1.
double ButtonRowWidth(const nlohmann::json& set);

// The buttons in a row centred on (centreX, centreY), `scale` times their own size.
std::string DrawButtonRow(const nlohmann::json& set, double centreX, double centreY, double scale);

// The preview picture of a set: its buttons on a strip in the set's preview colour.
std::string ButtonSetPreview(const nlohmann::json& set);

} // namespace lw::look
