// The resource catalogue: which template thumbnails (built-in and the user's), control-button sets
// and scene effects the editor may offer. Built when the editor is ready, sent to it as
// "d2f_InitViewer" and written to Templates.xml.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class EditorBridge;

// The built-in templates' thumbnails in res/Template/Default, in catalogue order (the folder is
// not scanned: the list is fixed).
inline constexpr std::array<std::string_view, 17> kBuiltInTemplates = {
    "Black.jpg",     "CherryBlossom.jpg", "Christmas01.jpg", "Christmas02.jpg", "FrameHouse.jpg", "Gorgeous.jpg",
    "GrassGreen.jpg", "Gray.jpg",         "Halloween01.jpg", "Love01.jpg",      "None.jpg",       "Orange.jpg",
    "Pink.jpg",      "Simple.jpg",        "succinct.jpg",    "Symmetrical.jpg", "TeaGreen.jpg",
};

// The folder of the user's saved templates (style file NAME.xml beside its thumbnail NAME.jpg):
// res/Template/Custom under the writable folder. For a program folder that is itself the writable
// one this is its own res/Template/Custom; for an installed one, the user's data folder's.
std::filesystem::path CustomTemplateFolder(const std::filesystem::path& writableFolder);

// The thumbnails of the user's saved templates, one per style file, by name: those of
// CustomTemplateFolder(writableFolder), then those an earlier version saved in the program folder's
// res/Template/Custom (when that is another folder) unless one of the first has the same name.
std::vector<std::filesystem::path> CustomTemplateThumbnails(const std::filesystem::path& programFolder,
                                                            const std::filesystem::path& writableFolder);

// The catalogue document as text, root `files`: `Template` (with `Default`, one `FileName` per
// built-in thumbnail, and `Custom`, one `FileName` per CustomTemplateThumbnails), `ControlBtn`
// (every .png directly in res/ControlBar/Button) and `SceneEffect` (every .jpg directly in
// res/SceneEffect), each `FileName` the file's full path. Missing folders give empty elements.
std::string BuildCatalogue(const std::filesystem::path& programFolder, const std::filesystem::path& writableFolder);

// Sends the catalogue to the editor ("d2f_InitViewer") and writes it to Templates.xml in
// `writableFolder`, replacing an earlier one; a file that cannot be written is logged.
void SendCatalogue(EditorBridge& editor, const std::filesystem::path& programFolder,
                   const std::filesystem::path& writableFolder);

} // namespace lw
