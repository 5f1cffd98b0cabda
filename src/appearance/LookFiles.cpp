// Collecting the files of a project's look.
#include "appearance/LookFiles.h"

#include "appearance/StylePaths.h"

namespace lw {

std::vector<std::filesystem::path> LookFiles(const TProject& project) {
    std::vector<std::filesystem::path> files;
    // Empty file names are skipped, so a part of the look that has no file adds nothing to the
    // list.
    auto add = [&files](const std::string& file) {
        if (!file.empty())
            files.emplace_back(file);
    };
    ForEachStylePath(project, true, add);
    add(project.SceneEffect->SrcFileName);
    // The logo's file counts only while the logo is switched on; the scene effect's file is added
    // in every case.
    if (project.Logo->UseLogo)
        add(project.Logo->FileName);
    return files;
}

} // namespace lw
