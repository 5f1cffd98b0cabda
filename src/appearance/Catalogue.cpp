// Building, sending and writing the resource catalogue.
#include "appearance/Catalogue.h"

#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "appearance/StylePaths.h"
#include "log/CvnLog.h"
#include "platform/SafeFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The files directly in `folder` whose extension is `extension` (any letter case), skipping
// folders and names beginning with a period, in the order the listing gives them.
std::vector<fs::path> ListFiles(const fs::path& folder, std::string_view extension) {
    // An error opening the folder gives an empty list, and an error while listing stops with the
    // files found so far.
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return files;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.' || it->is_directory(error))
            continue;
        std::string ext = path.extension().string();
        // The extension is lower-cased before comparing, so "Logo.PNG" matches ".png"; `extension`
        // itself must be given in lower case, dot included.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == extension)
            files.push_back(path);
    }
    return files;
}

void AddFileName(pugi::xml_node parent, const fs::path& file) {
    // Paths are written with forward slashes, whatever the platform separator.
    parent.append_child("FileName").text().set(WithForwardSlashes(file.string()).c_str());
}

// Only the root element is printed, raw, with no declaration and no indentation; SendCatalogue
// prepends a declaration for the file only.
std::string DocumentText(const pugi::xml_document& document) {
    std::ostringstream text;
    document.document_element().print(text, "", pugi::format_raw);
    return text.str();
}

} // namespace

fs::path CustomTemplateFolder(const fs::path& writableFolder) { return writableFolder / "res/Template/Custom"; }

std::vector<fs::path> CustomTemplateThumbnails(const fs::path& programFolder, const fs::path& writableFolder) {
    std::vector<fs::path> thumbnails;
    // Tracks style file names across both folders; an insert fails for a repeated name, which
    // drops the later folder's file.
    std::set<fs::path> names;
    // The writable folder's first: a template saved there hides an older one of the same name.
    for (const fs::path& folder : {CustomTemplateFolder(writableFolder), CustomTemplateFolder(programFolder)})
        for (const fs::path& style : ListFiles(folder, ".xml"))
            if (names.insert(style.filename()).second)
                thumbnails.push_back(fs::path(style).replace_extension(".jpg"));
    // Sorted by file name after merging, so both folders' templates interleave alphabetically.
    // Each entry is the style's path with ".jpg" in place of ".xml", so Blue.xml gives Blue.jpg,
    // whether or not that image exists.
    std::sort(thumbnails.begin(), thumbnails.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return thumbnails;
}

std::string BuildCatalogue(const fs::path& programFolder, const fs::path& writableFolder) {
    pugi::xml_document document;
    pugi::xml_node files = document.append_child("files");
    pugi::xml_node templates = files.append_child("Template");
    pugi::xml_node builtIn = templates.append_child("Default");
    // The built-in paths are composed from the fixed list without checking that the files exist.
    for (std::string_view name : kBuiltInTemplates)
        AddFileName(builtIn, programFolder / "res/Template/Default" / name);
    // The user's templates: each saved style file, named by its thumbnail beside it.
    pugi::xml_node custom = templates.append_child("Custom");
    for (const fs::path& thumbnail : CustomTemplateThumbnails(programFolder, writableFolder))
        AddFileName(custom, thumbnail);
    // Control-button .png files come first, then scene-effect .jpg files, each unsorted in the
    // listing's order.
    pugi::xml_node buttons = files.append_child("ControlBtn");
    for (const fs::path& file : ListFiles(programFolder / "res/ControlBar/Button", ".png"))
        AddFileName(buttons, file);
    pugi::xml_node effects = files.append_child("SceneEffect");
    for (const fs::path& file : ListFiles(programFolder / "res/SceneEffect", ".jpg"))
        AddFileName(effects, file);
    return DocumentText(document);
}

void SendCatalogue(EditorBridge& editor, const fs::path& programFolder, const fs::path& writableFolder) {
    const std::string catalogue = BuildCatalogue(programFolder, writableFolder);
    // The editor gets the catalogue before the file is written, so a failed write leaves the
    // editor's copy unaffected.
    editor.SendToEditor(fn::d2f_InitViewer, catalogue);
    const fs::path file = writableFolder / "Templates.xml";
    try {
        // The file carries an XML declaration and a CRLF before the catalogue; a std::exception
        // from writing is logged, not passed on.
        WriteFileSafely(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + catalogue);
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: Error: cannot write '") + file.string() + "': " + error.what());
    }
}

} // namespace lw
