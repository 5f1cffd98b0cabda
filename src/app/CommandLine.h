// The command-line tools of the program: publishing a book without the editor, the layout of a
// published package, help and version. Any other command line starts the editor.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace lw {

// The editor's own command line (Application.cpp reads it).
inline constexpr std::string_view kEditorUsage = "usage: leafwright [--port N] [--no-browser] [BOOK.lwr]";

// A command line that cannot be run as written: the message names the problem (exit status 2).
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The publish targets of the command line and the publish type key each one runs.
struct TPublishTarget {
    std::string_view name;       // as typed after --target
    std::string_view exportType; // the publish type key
    std::string_view writes;     // for the help text
};
inline constexpr std::array<TPublishTarget, 5> kPublishTargets{{
    {"html", "ExportType_Html", "NAME.swf and the page NAME.html that plays it"},
    {"swf", "ExportType_SWF", "the book package NAME.swf"},
    {"exe", "ExportType_EXE", "the book package NAME.swf (the executable target)"},
    {"screensaver", "ExportType_SCR", "the book package NAME.swf (the screen-saver target)"},
    {"xml", "ExportType_XML", "project.xml, images/ and texture/ in FOLDER"},
}};

// The photo qualities a book offers: the longest side of a page image in pixels, 0 the original.
inline constexpr std::array<int, 12> kPhotoQualities{0, 2000, 1500, 1200, 1024, 900, 800, 600, 400, 300, 200, 100};
// The published stage's width and height in pixels.
inline constexpr int kMinStageSide = 1;
inline constexpr int kMaxStageSide = 2000;

struct TPublishRequest {
    std::filesystem::path project;    // BOOK.lwr
    std::string exportType;           // a publish type key
    std::filesystem::path outFolder;  // FOLDER of --out FOLDER/NAME ("." when none was given)
    std::string outName;              // NAME: the package's file name (".swf" is made its extension)
    std::optional<int> quality;       // replaces the book's PhotoQuality
    std::optional<int> width, height; // replace the book's SwfWd, SwfHt
};
struct TInfoRequest {
    std::filesystem::path package;
};
struct THelpRequest {};
struct TVersionRequest {};
using TToolRequest = std::variant<THelpRequest, TVersionRequest, TPublishRequest, TInfoRequest>;

// The tool a command line asks for; nothing when it starts the editor (no arguments, a project
// file, the editor's options). Throws TUsageError.
std::optional<TToolRequest> ParseToolCommandLine(std::span<const std::string> args);

// `leafwright --help` and `leafwright --version`.
std::string HelpText();
std::string VersionText();

} // namespace lw
