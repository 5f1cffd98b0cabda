// Writes the installed program's desktop files for the package: the desktop entry (the program
// on the PATH, its icon from the icon theme) and the project file type, from the same texts the
// program writes for itself when it runs uninstalled.
//
//   lw_desktop_files OUTPUT_FOLDER     (writes leafwright.desktop and leafwright.xml)

#include "platform/DesktopIntegration.h"
#include "platform/SafeFile.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lw_desktop_files OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        lw::WriteFileSafely(folder / "leafwright.desktop", lw::DesktopEntryText("leafwright", "leafwright"));
        lw::WriteFileSafely(folder / "leafwright.xml", lw::ProjectTypeXml());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lw_desktop_files: " << e.what() << '\n';
        return 1;
    }
}
