// Pieces of a file name as the page import uses them. Paths are taken as text and both "/" and
// "\" separate folders, so names kept in projects made on Windows split the same way. The
// extension starts at the last dot of the file name (dot included, empty when there is none); the
// base name is what comes before it.
#pragma once

#include <string>

namespace lw {

// "D:\Pics\Beach.BMP" -> "Beach.BMP"; "/pics/" -> "".
std::string FileNameOf(const std::string& path);
// "/pics/Beach.BMP" -> ".BMP"; "notes" -> ""; "archive.tar.gz" -> ".gz".
std::string ExtensionOf(const std::string& path);
// "/pics/Beach.BMP" -> "Beach"; "archive.tar.gz" -> "archive.tar".
std::string BaseNameOf(const std::string& path);
// The path with its extension replaced by `extension` (appended when it has none).
std::string ChangeExtension(const std::string& path, const std::string& extension);
// ASCII letters only, as file-name extensions are compared.
std::string LowerAscii(std::string text);

} // namespace lw
