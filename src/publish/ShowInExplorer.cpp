// The file manager hand-over: dbus-send to org.freedesktop.FileManager1, else xdg-open of the folder.
#include "publish/ShowInExplorer.h"

#include "log/CvnLog.h"
#include "platform/Launcher.h"
#include "publish/RunProgram.h"

#include <cctype>
#include <filesystem>

namespace lw {

namespace {

// A file URI with every byte outside the unreserved set and '/' percent-encoded.
std::string FileUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

} // namespace

void ShowInExplorer(const std::string& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    if (IsProgramOnPath("dbus-send") &&
        RunAndWait({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                    "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                    "array:string:" + FileUri(absolute), "string:"}) == 0)
        return;
    const std::string folder = std::filesystem::path(absolute).parent_path().string();
    if (!OpenURL(folder))
        AppLog().WriteLine("[host]:no file manager to show \"" + absolute + "\"");
}

} // namespace lw
