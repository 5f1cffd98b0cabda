// Applies a template's style file to a project file, as the editor's template gallery does, and
// writes the result: for making sample books in every look (the templates' contact sheet).
//
//   lw_style PROGRAM_FOLDER STYLE.xml PROJECT.lwr OUTPUT.lwr

#include "appearance/StyleLoader.h"
#include "model/Project.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: lw_style PROGRAM_FOLDER STYLE.xml PROJECT.lwr OUTPUT.lwr\n";
        return 2;
    }
    try {
        lw::TProject project;
        project.LoadFromFile(argv[3]);
        lw::ApplyStyleFile(project, argv[2], argv[1], [](const std::string&) {});
        project.SaveToFile(argv[4]);
    } catch (const std::exception& error) {
        std::cerr << "lw_style: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
