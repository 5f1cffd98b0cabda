// Whole-file reads, and the whole-file write that replaces a file without ever destroying its
// previous content (see ReplacingFile.h).
#pragma once

#include "platform/ReplacingFile.h"

#include <filesystem>
#include <string>

namespace lw {

// Reads a whole file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace lw
