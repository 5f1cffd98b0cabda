// The command-line tools: `publish` runs the editor's publish job headless (the project loaded and
// prepared as the editor prepares it, the player sized as the output dialog sizes it), `info`
// prints a package's layout, and --help and --version.
#include "app/PublishCli.h"

#include "loop/MessageLoop.h"
#include "app/PublishProgress.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "media/PageImport.h"
#include "media/SWFStreamReader.h"
#include "model/Project.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "publish/ExportThread.h"
#include "publish/PackageReader.h"
#include "publish/PublishTargets.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The job's side of the command line: progress to the printer, the outcome remembered with the
// user's text of a job that did not finish.
class TCliPublishWindow final : public TExportWindow {
public:
    TCliPublishWindow(MessageLoop& loop, TProgressPrinter& printer) : TExportWindow(loop), printer_(printer) {}

    void ExportProgress(int stage, int value) override { printer_.Step(stage, value); }
    void ExportEnded(TExportOutcome outcome) override {
        struct {
            std::optional<std::string> operator()(const TExportFinished&) const { return std::nullopt; }
            std::optional<std::string> operator()(const TExportFailed& failed) const {
                return kFailurePrefix + failed.message;
            }
            std::optional<std::string> operator()(const TExportCancelled&) const { return kCancelText; }
        } failureText;
        failure = std::visit(failureText, outcome);
        ended = true;
    }

    bool ended = false;
    std::optional<std::string> failure;

private:
    TProgressPrinter& printer_;
};

// What a publish may write into the output folder. A failed publish removes what it added and
// puts back the files it replaced (the job deletes an older package before it writes the new one),
// so nothing half-written is left and an older book stays as it was.
class TOutputGuard {
public:
    TOutputGuard(const TProject& project, const std::string& exportType) {
        const fs::path package(project.OutputFile);
        if (exportType != "ExportType_XML") {
            Add(package, true);
            fs::path page = package;
            Add(page.replace_extension(".html"), true);
            return;
        }
        const fs::path folder = package.parent_path();
        for (const TBookPage* page : *project.BookPages)
            if (!page->Photo->SrcFileName.empty())
                Add(folder / "images" / fs::path(page->Photo->SrcFileName).filename(), false);
        Add(folder / "project.xml", true);
        Add(folder / "images", false);
        Add(folder / "texture", false);
    }
    // The copies of replaced files are dropped; after Restore there are none left.
    ~TOutputGuard() {
        for (const auto& [file, copy] : kept_) {
            std::error_code ignored;
            fs::remove(copy, ignored);
        }
    }
    TOutputGuard(const TOutputGuard&) = delete;
    TOutputGuard& operator=(const TOutputGuard&) = delete;

    void Restore() const {
        std::error_code ignored;
        for (const fs::path& path : added_) {
            if (fs::is_directory(fs::symlink_status(path, ignored)))
                DeleteFolderTree(path);
            else
                fs::remove(path, ignored);
        }
        for (const auto& [file, copy] : kept_)
            fs::rename(copy, file, ignored);
    }

private:
    // `keep`: a file there now is kept aside (a second name for it, else a copy) until the end.
    void Add(const fs::path& path, bool keep) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(path, error))) {
            added_.push_back(path);
            return;
        }
        if (!keep || !fs::is_regular_file(fs::symlink_status(path, error)))
            return;
        const fs::path copy = path.parent_path() / ("." + path.filename().string() + ".before-publish");
        fs::remove(copy, error);
        fs::create_hard_link(path, copy, error);
        if (error)
            fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
        if (!error)
            kept_.emplace_back(path, copy);
    }

    std::vector<fs::path> added_;
    std::vector<std::pair<fs::path, fs::path>> kept_; // file, its copy
};

// The files a successful publish wrote, as printed on standard output.
std::vector<fs::path> WrittenFiles(const TProject& project, const std::string& exportType) {
    const fs::path package(project.OutputFile);
    if (exportType == "ExportType_XML")
        return {package.parent_path() / "project.xml"};
    if (exportType == "ExportType_Html") {
        fs::path page = package;
        return {package, page.replace_extension(".html")};
    }
    return {package};
}

void CheckOutputFolder(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw std::runtime_error("cannot write to the output folder \"" + folder.string() + "\": " +
                                 (fs::exists(folder, error) ? "it is not a folder" : "no such folder"));
    if (!IsWritableFolder(folder))
        throw std::runtime_error("cannot write to the output folder \"" + folder.string() +
                                 "\": permission denied");
}

// The project as the editor has it after opening the file, with the command line's settings,
// its working copies named in the work folder, and the package path.
void PrepareProject(TProject& project, const TPublishRequest& request, const TPublishCliPlaces& places) {
    project.LoadFromFile(request.project);
    AppLog().WriteLine("[Host] Open Project:" + request.project.string());
    if (request.quality)
        project.BookSetting->PhotoQuality = *request.quality;
    if (request.width)
        project.BookSetting->SwfWd = *request.width;
    if (request.height)
        project.BookSetting->SwfHt = *request.height;
    UpgradeOldImagePages(project);
    for (TBookPage* page : *project.BookPages)
        MoveWorkingCopyNames(*page, places.workFolder);
    project.IsExport = false;
    project.OutputFile = PackagePath(fs::absolute(request.outFolder).lexically_normal().string(), request.outName);
}

int PrintPackageInfo(const fs::path& package) {
    try {
        std::cout << PackageLayoutJson(package, ReadPackage(package).Layout) << std::endl;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "leafwright: " << error.what() << std::endl;
        return kExitFailed;
    }
}

// A scratch folder of this process's own, outside the folders a running editor cleans up.
fs::path MakeWorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "leafwright-publish-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder in \"" + fs::temp_directory_path().string() + "\"");
    return pattern;
}

int RunPublishTool(const TPublishRequest& request) {
    StartAppLog(DefaultLogFolder(), LogStart::NewRun, "publish");
    AppLog().WriteLine("[Host]: publish from the command line: " + request.project.string());
    std::atomic<bool> interrupted{false};
    MessageLoop loop;
    // Before any other thread starts, so all inherit the mask. The posted task wakes the loop,
    // which then sees the flag and cancels the job.
    TStopSignals signals([&interrupted, &loop](int signal) {
        AppLog().WriteLine("[Host]: signal " + std::to_string(signal) + " received, cancelling the publish");
        interrupted = true;
        loop.Post([] {});
    });
    fs::path work;
    try {
        work = MakeWorkFolder();
    } catch (const std::exception& error) {
        std::cerr << "leafwright: " << error.what() << std::endl;
        return kExitFailed;
    }
    const int status = PublishBook(loop, request, {ProgramFolder(), work},
                                   {std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, &interrupted});
    DeleteFolderTree(work);
    return status;
}

} // namespace

int PublishBook(MessageLoop& loop, const TPublishRequest& request, const TPublishCliPlaces& places,
                TPublishCliStreams streams) {
    AppLog().WriteLine("");
    AppLog().WriteLine("[host]:start Export File");
    TProject project;
    try {
        PrepareProject(project, request, places);
        CheckOutputFolder(fs::path(project.OutputFile).parent_path());
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: Error:") + error.what());
        TProgressPrinter(streams.err, false, 0).Line(error.what());
        return kExitFailed;
    }
    TProgressPrinter printer(streams.err, streams.terminal, project.BookPages->Count());
    // The player movie sized for the book, as the output dialog prepares it.
    const fs::path player = places.workFolder / "Player.swf";
    ResizeSwfStage(places.programFolder / "res" / "Other" / "Player.swf", player, project.BookSetting->SwfWd,
                   project.BookSetting->SwfHt, [&printer](const std::string& text) { printer.Line(text); });
    // Stamped as the editor stamps it. The document the package embeds is not written back: the
    // project's file stays as it is (its name points into the work folder, should anything save).
    project.IsExport = true;
    project.Version = GetFileVersionText(false);
    project.FileName = (places.workFolder / request.project.filename()).string();
    const TOutputGuard guard(project, request.exportType);

    TCliPublishWindow window(loop, printer);
    TExportFlag flag;
    flag.WindowHandle = &window;
    flag.ExportType = request.exportType;
    TExportThread* job = StartExport(project, flag, {places.programFolder, places.workFolder});
    loop.PumpUntil([&] {
        if (streams.interrupted != nullptr && streams.interrupted->load() && !job->Terminated())
            job->Terminate();
        return window.ended;
    });
    ReleaseExport(job);

    if (window.failure) {
        guard.Restore();
        AppLog().WriteLine("[host]:Export Error.");
        AppLog().WriteLine("");
        printer.Line(*window.failure);
        return streams.interrupted != nullptr && streams.interrupted->load() ? kExitInterrupted : kExitFailed;
    }
    AppLog().WriteLine("[host]:Export Finish.");
    AppLog().WriteLine("");
    printer.Line("published \"" + request.project.string() + "\"");
    for (const fs::path& file : WrittenFiles(project, request.exportType))
        streams.out << file.string() << '\n';
    streams.out.flush();
    return kExitPublished;
}

std::optional<int> RunCommandLineTool(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<TToolRequest> request;
    try {
        request = ParseToolCommandLine(args);
    } catch (const TUsageError& error) {
        std::cerr << "leafwright: " << error.what() << "\nTry 'leafwright --help'." << std::endl;
        return kExitUsage;
    }
    if (!request)
        return std::nullopt;
    struct {
        int operator()(const THelpRequest&) const { return std::cout << HelpText() << std::flush ? 0 : 1; }
        int operator()(const TVersionRequest&) const { return std::cout << VersionText() << std::flush ? 0 : 1; }
        int operator()(const TInfoRequest& info) const { return PrintPackageInfo(info.package); }
        int operator()(const TPublishRequest& publish) const { return RunPublishTool(publish); }
    } run;
    return std::visit(run, *request);
}

} // namespace lw
