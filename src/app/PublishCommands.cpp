// The publish handlers of the main window: output dialog, project stamp and save, the job on its
// own copy of the project, its progress dialog, its outcome and what it hands back, and the
// deferred finishing step.
#include "app/PublishCommands.h"

#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "loop/MessageLoop.h"
#include "loop/TimerEx.h"
#include "model/Project.h"
#include "platform/SafeFile.h"
#include "publish/ExportTypes.h"
#include "publish/PublishAsSWFForm.h"
#include "publish/PublishForm.h"
#include "publish/ShowInExplorer.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <charconv>
#include <variant>

namespace lw {

namespace fs = std::filesystem;

TPublishCommands::TPublishCommands(EditorBridge& editor, UiChannel& ui, PublishSetup setup)
    : TExportWindow(editor.Loop()), editor_(editor), ui_(ui), setup_(std::move(setup)) {
    if (!setup_.showInExplorer)
        setup_.showInExplorer = [](const std::string& path) { ShowInExplorer(path); };
}

TPublishCommands::~TPublishCommands() {
    if (TExportThread* job = CurrentExport(); job != nullptr && job->Flag().WindowHandle == this) {
        CancelExport();
        ReleaseExport(job);
    }
}

TPublishPlaces TPublishCommands::Places() const { return {setup_.programFolder, setup_.tempFolder}; }

void TPublishCommands::SendExportTag() { editor_.SendToEditor(fn::d2f_SetExportTag, setup_.project().IsExport); }

void TPublishCommands::Export(const std::string& exportType) {
    AppLog().WriteLine("");
    AppLog().WriteLine("[host]:start Export File");
    if (publishing_) {
        AppLog().WriteLine("[host]:a publish is running; \"" + exportType + "\" is not started");
        ShowMessageBox(ui_, kAlreadyPublishingMessage);
        return;
    }
    TExportFlag flag;
    flag.WindowHandle = this;
    flag.ExportType = exportType;
    flag.IsPreview = false;
    publishing_ = true; // also while the output dialog shows
    const ModalResult result = ShowOutputDialog(ui_, exportType, setup_.project(),
                                                {setup_.programFolder, setup_.tempFolder, setup_.documentsFolder});
    if (result != ModalResult::OK) {
        EndPublishing();
        return;
    }
    Publish(flag);
}

void TPublishCommands::Preview() {
    AppLog().WriteLine("");
    AppLog().WriteLine("[host]:start Export Preview File");
    if (publishing_) {
        AppLog().WriteLine("[host]:a publish is running; the preview is not started");
        ShowMessageBox(ui_, kAlreadyPublishingMessage);
        return;
    }
    TProject& project = setup_.project();
    // Only the preview's own package is shown again: a published book may be a program, a screen
    // saver or a web page the preview cannot play, and it lies outside what the page may read.
    const fs::path previewFile = setup_.tempFolder / "LWR_Preview.swf";
    if (!setup_.isModified() && project.OutputFile == previewFile.string() && fs::is_regular_file(previewFile)) {
        editor_.SendToEditor(fn::d2f_ExportFinish, project.OutputFile);
        return;
    }
    TExportFlag flag;
    flag.WindowHandle = this;
    flag.ExportType = std::string(fn::ExportType_SWF);
    flag.IsPreview = true;
    // The player movie unchanged. When it cannot be copied no stale copy stays behind: the job then
    // fails with the package writer's "File not found" message.
    const fs::path player = setup_.tempFolder / "Player.swf";
    std::error_code failed;
    fs::create_directories(setup_.tempFolder, failed);
    fs::copy_file(setup_.programFolder / "res" / "Other" / "Player.swf", player, fs::copy_options::overwrite_existing,
                  failed);
    if (failed) {
        AppLog().WriteLine("[host]:Err Msg:cannot copy the player movie: " + failed.message());
        fs::remove(player, failed);
    }
    project.OutputFile = previewFile.string();
    publishing_ = true;
    Publish(flag);
}

void TPublishCommands::Publish(const TExportFlag& flag) {
    TProject& project = setup_.project();
    project.IsExport = true;
    SendExportTag();
    project.Version = GetFileVersionText(false);
    try {
        project.Save();
    } catch (const std::exception& error) {
        // Nothing started: the publish ends here like a failed job.
        project.IsExport = false;
        SendExportTag();
        AppLog().WriteLine(std::string("[host]:Err Msg:") + error.what());
        EndPublishing();
        ShowMessageBox(ui_, kFailurePrefix + std::string(error.what()));
        return;
    }
    // The job publishes its own copy; the loop goes on dispatching the editor's requests on this one.
    jobPages_ = project.BookPages->Count();
    jobStartXml_ = project.GetXML();
    TExportThread* job = StartExport(project, flag, Places());
    ModalResult result = ModalResult::OK;
    {
        TPublishForm form(ui_);
        publishForm_ = &form;
        if (ui_.IsConnected())
            result = form.ShowModal();
        publishForm_ = nullptr;
    }
    if (result == ModalResult::Cancel)
        CancelExport();
    ReleaseExport(job);
    EndPublishing();
}

void TPublishCommands::EndPublishing() {
    publishing_ = false;
    if (pendingFinish_) {
        const int index = *pendingFinish_;
        pendingFinish_.reset();
        DeferFinish(index);
    }
    if (OnPublishEnded)
        OnPublishEnded();
}

void TPublishCommands::ExportProgress(int stage, int value) {
    if (publishForm_ == nullptr)
        return;
    publishForm_->Apply(ProgressStep(stage, value, jobPages_));
}

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace

void TPublishCommands::ExportEnded(TExportOutcome outcome) {
    std::visit(Overloaded{[this](const TExportFinished& finished) { ExportFinish(finished); },
                          [this](const TExportFailed& failed) { ExportError(kFailurePrefix + failed.message); },
                          [this](const TExportCancelled&) { ExportError(kCancelText); }},
               outcome);
}

void TPublishCommands::ExportError(const std::string& text) {
    setup_.project().IsExport = false;
    SendExportTag();
    if (publishForm_ != nullptr) {
        publishForm_->Close(ModalResult::Cancel);
        ShowMessageBox(ui_, text);
    }
    AppLog().WriteLine("[host]:Export Error.");
    AppLog().WriteLine("");
}

void TPublishCommands::ExportFinish(const TExportFinished& finished) {
    AppLog().WriteLine("[host]:Export Finish.");
    AppLog().WriteLine("");
    // The project's own file gets the document the package embeds: written here, on the loop's
    // thread, which owns the user's project. A file that cannot be written fails the publish.
    if (!finished.savedProject.empty()) {
        try {
            WriteFileSafely(finished.project->FileName, finished.savedProject);
        } catch (const std::exception& error) {
            AppLog().WriteLine(std::string("[host]:Err Msg:") + error.what());
            ExportError(kFailurePrefix + std::string(error.what()));
            return;
        }
    }
    TProject& project = setup_.project();
    if (project.GetXML() == jobStartXml_) {
        // Nothing changed while the job ran: the project takes what the job set (resource places,
        // and for the loose-files target the copied pages and the project file).
        project.Assign(*finished.project);
        project.FileName = finished.project->FileName;
        project.OutputFile = finished.project->OutputFile;
        setup_.setModified(false);
    } else {
        // Edited meanwhile: the published copy is in its files; the edits stay, still unsaved.
        AppLog().WriteLine("[Host]: the project was changed while it was published; it stays modified");
        setup_.setModified(true);
    }
    project.IsExport = false;
    SendExportTag();
    if (publishForm_ != nullptr)
        publishForm_->Close(ModalResult::OK);
    if (finished.preview) {
        editor_.SendToEditor(fn::d2f_ExportFinish, finished.project->OutputFile);
        return;
    }
    published_ = finished.project;
    // The finishing step runs only after the export handler has returned.
    if (publishing_)
        pendingFinish_ = finished.exportTypeIndex;
    else
        DeferFinish(finished.exportTypeIndex);
}

void TPublishCommands::DeferFinish(int exportTypeIndex) {
    TTimerEx::Start(Loop(), std::to_string(exportTypeIndex),
                    [this, alive = Alive(), published = published_](const std::string& payload) {
                        if (alive.expired() || !published)
                            return;
                        int index = 0;
                        std::from_chars(payload.data(), payload.data() + payload.size(), index);
                        FinishPublish(*published, index);
                    });
}

void TPublishCommands::FinishPublish(const TProject& published, int exportTypeIndex) {
    switch (FinishStepOf(exportTypeIndex)) {
    case TFinishStep::Email:
        SendMailWithAttachments(ui_, {published.OutputFile}, setup_.runMail);
        return;
    case TFinishStep::EmbedCode:
        ShowPublishAsSWFDialog(ui_, published, setup_.showInExplorer);
        return;
    case TFinishStep::SuccessMessage:
        if (ShowMessageBox(ui_, kPublishedMessage, kMainCaption, MsgButtons::OKCancel, MsgIcon::Information) ==
            ModalResult::OK)
            setup_.showInExplorer(published.OutputFile);
        return;
    }
}

void OnExport(TPublishCommands& commands, const std::string& exportType) { commands.Export(exportType); }

void OnPreview(TPublishCommands& commands) { commands.Preview(); }

} // namespace lw
