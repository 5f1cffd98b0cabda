// The publish worker's steps: images, audio, and the build of the package or of the target's files.
#include "publish/ExportFlash.h"

#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "media/DocumentImport.h"
#include "model/Project.h"
#include "publish/ExportTypes.h"
#include "publish/FileMerger.h"
#include "publish/ImageStage.h"
#include "publish/PublishTargets.h"

#include <filesystem>
#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

TExportFlash::TExportFlash(TProject& project, TExportThread* thread, TExportFlag flag, TPublishPlaces places)
    : Project(project), Flag(std::move(flag)), Thread(thread), Places(std::move(places)) {}

TExportFlash::~TExportFlash() = default;

void TExportFlash::CheckCancel() const {
    if (Thread != nullptr && Thread->Terminated())
        throw TExportCancel();
}

void TExportFlash::SendProcessMsg(TExportStage stage, int value) {
    CheckCancel();
    TExportWindow* window = Flag.WindowHandle;
    if (window == nullptr)
        return;
    window->Loop().Send([alive = window->Alive(), window, stage, value] {
        if (!alive.expired())
            window->ExportProgress(static_cast<int>(stage), value);
    });
}

void TExportFlash::ProcessMedia() {
    ProcessImages();
    ProcessAudio();
}

void TExportFlash::ProcessImages() {
    ProcessPageImages(Project, Places.programFolder / kPdfRendererName, ImageThreads,
                      {.pageDone = [this](int index) { SendProcessMsg(TExportStage::Image, index); },
                       .checkCancel = [this] { CheckCancel(); }});
}

void TExportFlash::ProcessAudio() {
    if (Project.Audios->Count() > 0)
        SendProcessMsg(TExportStage::Audio, 0);
}

void TExportFlash::Build() {
    AppLog().WriteLine("[host]:Send Build File ProcessMsg");
    SendProcessMsg(TExportStage::Build, 0);
    AppLog().WriteLine("[host]:Start Merge File");
    const TExportType& type = ExportTypeOf(Flag.ExportType);
    if (type.writesPackage) {
        const bool result = BuildPackage();
        AppLog().WriteLine(std::string("[host]:End Merge File:") + (result ? "-1" : "0"));
        if (type.writesHtmlPage)
            WriteHtmlPage(Project, Places.programFolder);
        return;
    }
    PrepareXmlPlayer(Places);
    ExportXmlFolder(Project);
}

bool TExportFlash::BuildPackage() {
    AppLog().WriteLine("[host]:Read Flip Show Stream");
    std::string flipShow;
    ReadPayload(Places.programFolder / "flmres.dat", flipShow);
    const fs::path player = Places.tempFolder / "Player.swf";
    // The package is written beside the old one and swapped in only when complete, so a publish
    // that fails part-way leaves the book published before it as it was.
    AppLog().WriteLine("[host]:Delete Export File");
    AppLog().WriteLine("[host]:Free FileMerger");
    FFileMerger.reset();
    AppLog().WriteLine("[host]:Create FileMerger");
    // No project file: the job does not write the user's project; the main thread does, from
    // the document the package embeds.
    FFileMerger = std::make_unique<TFileMerger>(player, fs::path());
    FFileMerger->FlipShowStream = flipShow;
    AppLog().WriteLine("[host]:FFileMerger.MergeFile");
    const bool result = FFileMerger->MergeFile(Project.OutputFile, Project);
    SavedProject_ = FFileMerger->ProjectDocument;
    AppLog().WriteLine(std::string("[host]:FFileMerger.MergeFile Result:") + (result ? "-1" : "0"));
    FFileMerger->FlipShowStream = {};
    AppLog().WriteLine("[host]:End MergeFile");
    return result;
}

} // namespace lw
