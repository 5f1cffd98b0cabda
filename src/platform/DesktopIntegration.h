// The ".lwr" project file type for the user's desktop: a shared-mime-info type and a desktop entry
// in the user's data folder, written only when no handler for ".lwr" is registered.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lw {

inline constexpr const char* kProjectMimeType = "application/x-leafwright-project";
// The icon-theme name of the project type's icon (the installed package ships it).
inline constexpr const char* kProjectTypeIcon = "application-x-leafwright-project";

// The shared-mime-info package file of the project type (*.lwr, an XML file).
std::string ProjectTypeXml();
// The desktop entry of the program: `command` is the Exec key's program (quoted as the entry
// needs), `icon` an icon-theme name or a full path. It opens files of the project type.
std::string DesktopEntryText(const std::string& command, const std::string& icon);

// The data folders searched for a registered type: $XDG_DATA_HOME (or ~/.local/share), then
// $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
std::vector<std::filesystem::path> DesktopDataFolders();

// Whether any of the folders' mime/globs2 or mime/packages/*.xml already claims "*.lwr".
bool IsProjectTypeRegistered(const std::vector<std::filesystem::path>& dataFolders);

// Writes mime/packages/leafwright-project.xml and applications/leafwright.desktop under
// `userDataFolder` (the first data folder) for `executable`, then asks the desktop's tools to
// refresh their caches when they are installed. Throws std::runtime_error naming the file that
// could not be written.
void WriteProjectType(const std::filesystem::path& userDataFolder, const std::filesystem::path& executable);

// The start-up step: registers the type when none is registered. A failure is given to `report`
// (the caller logs it) and otherwise ignored. Returns whether files were written.
bool RegisterFileAssociation(const std::filesystem::path& executable,
                             const std::function<void(const std::string& problem)>& report);

} // namespace lw
