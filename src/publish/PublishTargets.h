// What differs per publish target: file-name rules of the output dialog, the placeholders of the
// HTML page and the embed code, the HTML page, the loose-files target and the CD auto-run files.
#pragma once

#include "publish/ExportThread.h"
#include "ui/FileNameRules.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw {

class TProject;

// `folder` + "/" + `fileName`, its extension (from the last period of the file name on) made
// exactly ".swf": "Book 1.2" -> "Book 1.swf", "Book.SWF" -> "Book.swf", "Book" -> "Book.swf".
std::string PackagePath(const std::string& folder, const std::string& fileName);

using TPlaceholders = std::vector<std::pair<std::string_view, std::string>>;
// Scans left to right; where a placeholder begins (the first matching one in list order) writes
// its value and goes on after the placeholder. Values are never scanned again.
std::string FillPlaceholders(std::string_view text, const TPlaceholders& placeholders);

// "FlipBookTitle", "VidoRada.swf", "900", "600" for the project's package and stage size.
TPlaceholders HtmlPlaceholders(const TProject& project);
// The embed code of the package (24 lines joined by CR LF), filled in for the project.
std::string EmbedCode(const TProject& project);
// The embed code's template.
std::string EmbedCodeTemplate();

// Writes the package's HTML page: res/Other/html.res filled in, beside OutputFile with ".html";
// a book with movie pages also gets the SWF playing component beside it (ruffle/).
void WriteHtmlPage(const TProject& project, const std::filesystem::path& programFolder);

// The loose-files target: Temp/Player.swf becomes the player movie + the book engine + the marker.
void PrepareXmlPlayer(const TPublishPlaces& places);
// Copies the page files to images/ beside OutputFile, makes an empty texture/, saves project.xml
// there (which becomes the project's file); the pages then name the copies.
void ExportXmlFolder(TProject& project);

// Copies the program's icon (skin/PublishSkin/Main/ico.ico) to `iconFile`. Throws naming the file.
void ExtractIconToFile(const std::filesystem::path& programFolder, const std::filesystem::path& iconFile);
// Writes "ico.ico" and "autorun.inf" ("[autorun]", "open=" + the file name of `openFile`,
// "icon=ico.ico", CR LF after each line) into `folder`.
void WriteAutorunFile(const std::filesystem::path& folder, const std::filesystem::path& openFile,
                      const std::filesystem::path& programFolder);

} // namespace lw
