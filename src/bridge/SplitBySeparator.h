// Splitting a text into fields at a separator ("###" or "#"), as the editor joins its fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lw {

// Empty fields are dropped except the last one, which is kept even when empty:
// "a###b" and "a######b" give {a, b}; "remove###3###" gives {remove, 3, ""}; "" gives {""}.
// The separator must not be empty.
std::vector<std::string> SplitBySeparator(std::string_view text, std::string_view separator);

} // namespace lw
