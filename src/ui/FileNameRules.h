// The rule for names the user types for files the program writes (published books, templates):
// none of the nine characters a file name can not hold on the book's home system, and the
// message that says so.
#pragma once

#include <string_view>

namespace lw {

// Not empty and none of  " * / : < > ? \ |
bool IsValidFileName(std::string_view name);
inline constexpr const char* kInvalidFileNameMessage =
    "A file name can not contain any of following characters: \r\n                        \\/:\"*?<>|'";

} // namespace lw
