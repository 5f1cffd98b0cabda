// Builds a book package from a project file with the package writer, as a publish does (the
// project is stamped IsExport True with this program's version and saved with the resources'
// places); or prints the layout of an existing package.
//
//   lw_pack PROJECT.lwr OUTPUT.swf [--player Player.swf] [--engine flmres.dat] [--html]
//   lw_pack --info PACKAGE.swf
//
// With --html the HTML target's page (and, for a book with movie pages, the SWF playing component)
// is written beside the package, as publishing as HTML does.
// The player movie and the engine default to the build's program folder (../program beside
// this tool's folder).

#include "model/Project.h"
#include "publish/FileMerger.h"
#include "publish/PackageReader.h"
#include "publish/PublishTargets.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace lw {
namespace {

constexpr const char* Usage =
    "usage: lw_pack PROJECT.lwr OUTPUT.swf [--player Player.swf] [--engine flmres.dat] [--html]\n"
    "       lw_pack --info PACKAGE.swf\n";

struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

fs::path DefaultProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return "program";
    return self.parent_path().parent_path() / "program";
}

void PrintError(const std::exception& e, int depth = 0) {
    std::cerr << (depth == 0 ? "lw_pack: " : "lw_pack:   because: ") << e.what() << '\n';
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& cause) {
        PrintError(cause, depth + 1);
    }
}

int PrintInfo(const fs::path& package) {
    std::cout << PackageLayoutJson(package, ReadPackage(package).Layout) << '\n';
    return 0;
}

int Pack(const fs::path& projectFile, const fs::path& output, const fs::path& player, const fs::path& engine,
         const fs::path* htmlProgramFolder) {
    TProject project;
    project.LoadFromFile(projectFile);
    project.IsExport = true;
    project.Version = LW_VERSION;

    std::string flipShow;
    ReadPayload(engine, flipShow);
    TFileMerger merger(player, project.FileName);
    merger.FlipShowStream = flipShow;
    merger.MergeFile(output, project);
    std::cout << "lw_pack: wrote \"" << output.string() << "\" (" << fs::file_size(output) << " bytes)\n";
    if (htmlProgramFolder) {
        project.OutputFile = output.string();
        WriteHtmlPage(project, *htmlProgramFolder);
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "--info")
        return PrintInfo(args[1]);
    std::vector<std::string> files;
    const fs::path programFolder = DefaultProgramFolder();
    fs::path player = programFolder / "res" / "Other" / "Player.swf";
    fs::path engine = programFolder / "flmres.dat";
    bool html = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--player" || arg == "--engine") {
            if (i + 1 == args.size())
                throw TUsageError(arg + " needs a file");
            (arg == "--player" ? player : engine) = args[++i];
        } else if (arg == "--html") {
            html = true;
        } else if (arg.starts_with("--")) {
            throw TUsageError("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2)
        throw TUsageError("give a project file and an output file");
    return Pack(files[0], files[1], player, engine, html ? &programFolder : nullptr);
}

} // namespace
} // namespace lw

int main(int argc, char** argv) {
    try {
        return lw::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const lw::TUsageError& e) {
        std::cerr << "lw_pack: " << e.what() << '\n' << lw::Usage;
        return 2;
    } catch (const std::exception& e) {
        lw::PrintError(e);
        return 1;
    }
}
