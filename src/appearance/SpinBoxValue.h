// The value of a spin box whose text the user may type: a whole number, held to the box's range.
#pragma once

#include <cstdint>
#include <string_view>

namespace lw {

// `text` as a whole number clamped to [low, high], as a spin box reads its text. Throws
// std::runtime_error naming the box ("Width:") and the text when it is not a whole number.
std::int32_t SpinBoxValue(std::string_view caption, std::string_view text, std::int32_t low, std::int32_t high);

} // namespace lw
