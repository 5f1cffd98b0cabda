// Scene effects: the source file is the description the player reads (particles, their shapes,
// colours, counts, sizes and motion); checked here and drawn as a still for its preview.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace lw::look {

// The description of the effect in `source` (named after the file); raises std::runtime_error.
nlohmann::json DescribeEffect(const std::filesystem::path& source);

// Checks a description; raises std::runtime_error naming what is wrong.
void CheckEffect(const nlohmann::json& effect);

// A still of the effect over its preview backdrop, `width` x `height` pixels.
std::string EffectPreview(const nlohmann::json& effect, int width, int height);

} // namespace lw::look
