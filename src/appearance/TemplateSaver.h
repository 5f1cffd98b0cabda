// Saving the current look as a user template: the project written as a style file in the user's
// template folder (res/Template/Custom under the writable folder), its resource paths under the
// program folder made relative, only its first two pages kept, and the standard thumbnail beside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

class TProject;

// The characters a template name may not hold.
inline constexpr std::string_view kForbiddenTemplateChars = "\\/:\"*?<>|";

// The style file of the template `name`: NAME.xml in CustomTemplateFolder(writableFolder).
std::filesystem::path TemplateStyleFile(const std::filesystem::path& writableFolder, const std::string& name);

// Writes `project` as the template's style file (the folder made when missing; the project itself
// is not changed, not even its FileName), then rewrites that file with the paths of the stage,
// cover, labelled-page and bar backgrounds and the button set made relative to the program folder
// and every page after the second removed. The program folder's res/Other/Custom.jpg is copied
// beside it as NAME.jpg unless a thumbnail is already there. Throws std::runtime_error naming the file that failed.
void SaveProjectAsTemplate(const TProject& project, const std::filesystem::path& styleFile,
                           const std::filesystem::path& programFolder);

} // namespace lw
