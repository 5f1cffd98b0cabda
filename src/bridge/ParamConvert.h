// Conversions of request arguments: decimal integers (32- and 64-bit) and booleans. Each returns
// nothing when the text does not convert; RequestArgs turns that into an error with its context.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lw {

// Optional sign, then decimal digits only, within range.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// A decimal number is true when it is not zero ("1", "0", "-2", "0.5", "1e3"); otherwise
// "true" or "false" in any letter case. Anything else, the empty text included, does not convert.
std::optional<bool> ParseBool(std::string_view text);

} // namespace lw
