// Splitting a text into fields at a separator.
#include "bridge/SplitBySeparator.h"

#include <stdexcept>

namespace lw {

std::vector<std::string> SplitBySeparator(std::string_view text, std::string_view separator) {
    if (separator.empty())
        throw std::invalid_argument("SplitBySeparator: the separator is empty");
    std::vector<std::string> fields;
    // Each pass takes the text before the next separator and drops that text and the separator
    // from the view. The search then starts again at the new front, so in "a######b" with "###"
    // the separator is found at 1, then at 0.
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        // A separator at position 0 (a leading separator, or two in a row) would give an empty
        // field, which is skipped.
        if (at > 0)
            fields.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    // The rest after the last separator is appended in every case, even when it is empty.
    fields.emplace_back(text);
    return fields;
}

} // namespace lw
