// Makes the bundled sample book: a project file whose pages are the sample photos, imported the
// way the editor imports them (captions from the file names, working copies, GUIDs).
//
//   lw_sample PHOTO_FOLDER OUTPUT.lwr
//
// Photos are taken in name order. The project keeps full paths, so it is made on each machine.

#include "media/PageImport.h"
#include "model/Project.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lw_sample PHOTO_FOLDER OUTPUT.lwr\n";
        return 2;
    }
    try {
        const fs::path photos = fs::absolute(argv[1]);
        const fs::path output = fs::absolute(argv[2]);
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(photos))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty())
            throw std::runtime_error("no photos in \"" + photos.string() + "\"");

        lw::TProject project;
        project.BookSetting->PageWd = 500;
        project.BookSetting->PageHt = 600;
        lw::ImportCallbacks callbacks;
        callbacks.reportError = [](const std::string& message) { std::cerr << "lw_sample: " << message << '\n'; };
        fs::create_directories(output.parent_path());
        lw::ImportPages(project, files, output.parent_path() / "Temp", callbacks);
        project.Version = LW_VERSION;
        project.SaveToFile(output.string());
        std::cout << "Sample project: " << output.string() << " (" << project.BookPages->Count() << " pages)\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lw_sample: " << e.what() << '\n';
        return 1;
    }
}
