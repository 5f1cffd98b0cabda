// Writing a user template from the current project.
#include "appearance/TemplateSaver.h"

#include "appearance/Catalogue.h"
#include "appearance/StylePaths.h"
#include "model/Project.h"

#include <memory>
#include <stdexcept>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

fs::path TemplateStyleFile(const fs::path& writableFolder, const std::string& name) {
    // The name has ".xml" appended rather than an extension replaced: "v1.2" gives "v1.2.xml".
    return CustomTemplateFolder(writableFolder) / (name + ".xml");
}

void SaveProjectAsTemplate(const TProject& project, const fs::path& styleFile, const fs::path& programFolder) {
    std::error_code error;
    fs::create_directories(styleFile.parent_path(), error);
    if (error)
        throw std::runtime_error("Cannot create the folder \"" + styleFile.parent_path().string() + "\": " + error.message());
    // The project is written as it is, then reloaded into a separate project, so the changes below
    // touch only the file and never the const project.
    project.SaveToXMLFile(styleFile, "Project");

    auto style = std::make_unique<TProject>();
    style->LoadFromFile(styleFile);
    // Pages are not visited, so their paths stay as written. Empty paths stay empty.
    ForEachStylePath(*style, false, [&](std::string& path) {
        if (!path.empty())
            path = RelativeStylePath(path, programFolder);
    });
    // Deleting from the end keeps pages 0 and 1, the two that ApplyStyleFile reads from a style.
    while (style->BookPages->Count() > 2)
        style->BookPages->Delete(style->BookPages->Count() - 1);

    // A replaced template keeps its own thumbnail.
    const fs::path thumbnail = fs::path(styleFile).replace_extension(".jpg");
    // An existence check that fails counts as missing, so the copy is tried. The style file is
    // rewritten only after this step succeeds.
    if (!fs::exists(thumbnail, error)) {
        const fs::path standard = programFolder / "res/Other/Custom.jpg";
        fs::copy_file(standard, thumbnail, error);
        if (error)
            throw std::runtime_error("Cannot copy \"" + standard.string() + "\" to \"" + thumbnail.string() +
                                     "\": " + error.message());
    }
    style->SaveToFile(styleFile);
}

} // namespace lw
