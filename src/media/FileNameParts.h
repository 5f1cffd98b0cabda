// Pieces of a file name as the page import uses them: the extension starts at the last dot of
// the file name (the dot included, empty when there is none), the base name is what comes before.
#pragma once

#include <filesystem>
#include <string>

namespace lw {

// "D:/Pics/Beach.BMP" -> ".BMP"; "notes" -> ""; "archive.tar.gz" -> ".gz".
std::string ExtensionOf(const std::filesystem::path& file);
// "D:/Pics/Beach.BMP" -> "Beach"; "archive.tar.gz" -> "archive.tar".
std::string BaseNameOf(const std::filesystem::path& file);
// ASCII letters only, as file-name extensions are compared.
std::string LowerAscii(std::string text);

} // namespace lw
