// Writing a file so that a failure never destroys its previous content: the bytes go to a new
// file in the same folder, are flushed to disk, and only then replace the target by a rename.
#pragma once

#include <filesystem>
#include <string_view>

namespace lw {

// Replaces `target` with `bytes`. Throws std::runtime_error naming the file and the reason; on
// failure the old file (if any) is left as it was and no temporary file remains.
void WriteFileSafely(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace lw
