// The file-name rule.
#include "ui/FileNameRules.h"

namespace lw {

bool IsValidFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("\"*/:<>?\\|") == std::string_view::npos;
}

} // namespace lw
