// The project file type: looking for an existing "*.lwr" registration and writing our own.
#include "platform/DesktopIntegration.h"

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing or unreadable file counts as no mention, so callers can
// probe paths that may not exist. The match is a plain text search, not a parse of the globs or
// XML format.
bool FileMentionsLwrGlob(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // globs2 lines are "weight:type:*.lwr"; package files have <glob pattern="*.lwr"/>.
    return content.find(":*.lwr\n") != std::string::npos || content.find("\"*.lwr\"") != std::string::npos;
}

// Wraps the path in double quotes and puts two backslashes before each of the characters " ` $ and
// \, so for example /opt/a$b becomes "/opt/a\\$b" in the Exec value.
std::string QuoteForDesktopEntry(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

// The icon here is the theme name kProjectTypeIcon, while the desktop entry written by
// WriteProjectType gets a full file path instead.
std::string ProjectTypeXml() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           kProjectMimeType +
           "\">\n"
           "    <comment>Leafwright project</comment>\n"
           "    <sub-class-of type=\"application/xml\"/>\n"
           "    <icon name=\"" + kProjectTypeIcon + "\"/>\n"
           "    <glob pattern=\"*.lwr\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// The %f after the command makes the desktop pass one opened file's path, and the MimeType key
// ties the entry to the type that ProjectTypeXml declares, so .lwr files open with this program.
std::string DesktopEntryText(const std::string& command, const std::string& icon) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Leafwright\n"
           "GenericName=Page-Flipping Book Maker\n"
           "Comment=Make page-flipping books from your photos and publish them\n"
           "Exec=" + command + " %f\n"
           "Icon=" + icon + "\n"
           "MimeType=" + std::string(kProjectMimeType) + ";\n"
           "Categories=Graphics;Publishing;\n"
           "Keywords=flipbook;book;album;photo;publish;\n"
           "Terminal=false\n";
}

std::vector<fs::path> DesktopDataFolders() {
    std::vector<fs::path> folders;
    // The user's own folder always comes first because RegisterFileAssociation writes into
    // folders.front(); an XDG_DATA_HOME that is unset or not absolute falls back to
    // ~/.local/share.
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home != nullptr && home[0] == '/')
        folders.emplace_back(home);
    else
        folders.push_back(HomeFolder() / ".local" / "share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // Empty and relative entries are dropped, so XDG_DATA_DIRS=":/opt/share:share" yields only
    // /opt/share after the user folder.
    std::string rest = (dirs != nullptr && dirs[0] != '\0') ? dirs : "/usr/local/share:/usr/share";
    std::istringstream list(rest);
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
    return folders;
}

bool IsProjectTypeRegistered(const std::vector<fs::path>& dataFolders) {
    // Folders are checked in order and the first claim wins. The user folder is among them, so a
    // type this program wrote earlier also counts and later starts write nothing.
    for (const fs::path& folder : dataFolders) {
        if (FileMentionsLwrGlob(folder / "mime" / "globs2") || FileMentionsLwrGlob(folder / "mime" / "globs"))
            return true;
        std::error_code error;
        // A missing packages folder sets error, so the loop body never runs and the search goes on
        // with the next folder; an error while iterating also ends only this folder's scan.
        for (fs::directory_iterator it(folder / "mime" / "packages", error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".xml" && FileMentionsLwrGlob(it->path()))
                return true;
    }
    return false;
}

void WriteProjectType(const fs::path& userDataFolder, const fs::path& executable) {
    const fs::path mimeFile = userDataFolder / "mime" / "packages" / "leafwright-project.xml";
    const fs::path desktopFile = userDataFolder / "applications" / "leafwright.desktop";
    // Both parent folders are created before either file is written, so a folder failure throws
    // with no file changed.
    for (const fs::path& file : {mimeFile, desktopFile}) {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (error)
            throw std::runtime_error("cannot create the folder '" + file.parent_path().string() +
                                     "': " + error.message());
    }
    // The type file is written before the desktop entry; if the second write throws, the type file
    // stays in place.
    WriteFileSafely(mimeFile, ProjectTypeXml());
    WriteFileSafely(desktopFile,
                    DesktopEntryText(QuoteForDesktopEntry(executable.string()),
                                     (executable.parent_path() / "skin" / "PublishSkin" / "Main" / "ico.ico").string()));
    // The caches are refreshed when the tools are there; without them the desktop rereads later.
    if (IsProgramOnPath("update-mime-database"))
        StartDetached({"update-mime-database", (userDataFolder / "mime").string()});
    if (IsProgramOnPath("update-desktop-database"))
        StartDetached({"update-desktop-database", (userDataFolder / "applications").string()});
}

bool RegisterFileAssociation(const fs::path& executable,
                             const std::function<void(const std::string& problem)>& report) {
    try {
        // Any std::exception from finding, checking or writing becomes one report line and a false
        // result, so start-up goes on past this step.
        const std::vector<fs::path> folders = DesktopDataFolders();
        if (IsProjectTypeRegistered(folders))
            return false;
        WriteProjectType(folders.front(), executable);
        return true;
    } catch (const std::exception& error) {
        report(std::string("the .lwr file type was not registered: ") + error.what());
        return false;
    }
}

} // namespace lw
