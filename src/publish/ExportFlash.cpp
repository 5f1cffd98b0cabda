// The publish worker's steps: images, audio, and the build of the package or of the target's files.
#include "publish/ExportFlash.h"

#include "app/MessageLoop.h"
#include "log/CvnLog.h"
#include "media/ImageFile.h"
#include "media/ImageResize.h"
#include "model/Project.h"
#include "publish/ExportTypes.h"
#include "publish/FileMerger.h"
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
        throw std::runtime_error(kUserCancel);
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
    const int quality = Project.BookSetting->PhotoQuality;
    const int count = Project.BookPages->Count();
    for (int i = 0; i < count; ++i) {
        const TPhoto& photo = *Project.BookPages->Items(i)->Photo;
        if (IsImageFile(photo.SrcFileName)) {
            if (quality != 0)
                ResizeImageFile(photo.SrcFileName, photo.ResizeFileName, quality, quality, kInterpolationDefault);
            else
                fs::copy_file(photo.SrcFileName, photo.ResizeFileName, fs::copy_options::overwrite_existing);
            if (photo.HasEdit)
                RestoreEditedImage(photo);
        }
        SendProcessMsg(TExportStage::Image, i);
    }
}

void TExportFlash::RestoreEditedImage(const TPhoto& photo) {
    if (photo.ModifiedFileName.empty() || fs::exists(photo.ModifiedFileName))
        return;
    const fs::path copy = fs::path(photo.EditXMLFile).parent_path() / fs::path(photo.ModifiedFileName).filename();
    fs::copy_file(copy, photo.ModifiedFileName, fs::copy_options::overwrite_existing);
}

void TExportFlash::ProcessAudio() {
    if (Project.Audios->Count() > 0)
        SendProcessMsg(TExportStage::Audio, 0);
}

void TExportFlash::Build() {
    AppLog().WriteLine("[host]:Send Build File ProcessMsg");
    SendProcessMsg(TExportStage::Build, 0);
    AppLog().WriteLine("[host]:Start Merge File");
    if (Flag.ExportType != "ExportType_XML") {
        const bool result = BuildPackage();
        AppLog().WriteLine(std::string("[host]:End Merge File:") + (result ? "-1" : "0"));
        if (Flag.ExportType == "ExportType_Html")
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
    AppLog().WriteLine("[host]:Delete Export File");
    std::error_code ignored;
    fs::remove(Project.OutputFile, ignored);
    AppLog().WriteLine("[host]:Free FileMerger");
    FFileMerger.reset();
    AppLog().WriteLine("[host]:Create FileMerger");
    FFileMerger = std::make_unique<TFileMerger>(player, Project.FileName);
    FFileMerger->FlipShowStream = flipShow;
    AppLog().WriteLine("[host]:FFileMerger.MergeFile");
    const bool result = FFileMerger->MergeFile(Project.OutputFile, Project);
    AppLog().WriteLine(std::string("[host]:FFileMerger.MergeFile Result:") + (result ? "-1" : "0"));
    FFileMerger->FlipShowStream = {};
    AppLog().WriteLine("[host]:End MergeFile");
    return result;
}

} // namespace lw
