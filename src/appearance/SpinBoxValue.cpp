// Reads the text of a spin box as its whole-number value.
#include "appearance/SpinBoxValue.h"

#include "model/NumberText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace lw {

std::int32_t SpinBoxValue(std::string_view caption, std::string_view text, std::int32_t low, std::int32_t high) {
    // The text is parsed over the full 32-bit range and then clamped, so a typed number outside
    // the box's range is held to it rather than rejected: with low 1 and high 100, "250" gives 100
    // and "-3" gives 1.
    const auto value = ParseDecimalInteger(text, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
    if (!value)
        throw std::runtime_error(std::string(caption) + " \"" + std::string(text.substr(0, 40)) +
                                 "\" is not a whole number");
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*value, low, high));
}

} // namespace lw
