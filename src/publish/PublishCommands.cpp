// The publish handlers of the main window: output dialog, project stamp and save, the job, its
// progress dialog, the result notifications and the deferred finishing step.
#include "publish/PublishCommands.h"

#include "app/EditorBridge.h"
#include "app/FuncNameConst.h"
#include "app/MessageLoop.h"
#include "app/TimerEx.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "model/Project.h"
#include "publish/ExportTypes.h"
#include "publish/PublishAsSWFForm.h"
#include "publish/PublishForm.h"
#include "publish/ShowInExplorer.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <array>
#include <charconv>

namespace lw {

namespace fs = std::filesystem;

TPublishCommands::TPublishCommands(EditorBridge& editor, UiChannel& ui, PublishSetup setup)
    : TExportWindow(editor.Loop()), editor_(editor), ui_(ui), setup_(std::move(setup)) {
    // When no callback is set up, the platform's ShowInExplorer is used.
    if (!setup_.showInExplorer)
        setup_.showInExplorer = [](const std::string& path) { ShowInExplorer(path); };
}

TPublishCommands::~TPublishCommands() {
    // Only a job started by this window is cancelled and released, so a job belonging to another
    // window is left running.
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
    // The flag is set before the output dialog opens, so a second Export or Preview during the
    // dialog is refused.
    publishing_ = true; // also while the output dialog shows
    const ModalResult result = ShowOutputDialog(ui_, exportType, setup_.project(),
                                                {setup_.programFolder, setup_.tempFolder, setup_.documentsFolder});
    if (result != ModalResult::OK) {
        publishing_ = false;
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
    // An unmodified project whose output still exists is handed to the editor again without
    // publishing.
    if (!setup_.isModified() && !project.OutputFile.empty() && fs::is_regular_file(project.OutputFile)) {
        editor_.SendToEditor(fn::d2f_ExportFinish, project.OutputFile);
        return;
    }
    TExportFlag flag;
    flag.WindowHandle = this;
    flag.ExportType = "ExportType_SWF";
    flag.IsPreview = true;
    // The player movie unchanged. When it cannot be copied no stale copy stays behind: the job then
    // fails with the package writer's "File not found" message.
    const fs::path player = setup_.tempFolder / "Player.swf";
    std::error_code failed;
    // A failure here is only seen when it makes copy_file fail, because copy_file sets `failed`
    // again.
    fs::create_directories(setup_.tempFolder, failed);
    fs::copy_file(setup_.programFolder / "res" / "Other" / "Player.swf", player, fs::copy_options::overwrite_existing,
                  failed);
    if (failed) {
        AppLog().WriteLine("[host]:Err Msg:cannot copy the player movie: " + failed.message());
        // Removing the old copy makes the job fail clearly instead of publishing with an outdated
        // player movie.
        fs::remove(player, failed);
    }
    project.OutputFile = (setup_.tempFolder / "LWR_Preview.swf").string();
    publishing_ = true;
    Publish(flag);
}

void TPublishCommands::Publish(const TExportFlag& flag) {
    TProject& project = setup_.project();
    // IsExport stays set until ExportError or ExportFinish, or until a failed save below clears
    // it.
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
        publishing_ = false;
        ShowMessageBox(ui_, kFailurePrefix + std::string(error.what()));
        return;
    }
    // publishForm_ points at the form only while it exists, so ExportProgress, ExportError and
    // ExportFinish reach it only during the modal wait.
    TExportThread* job = StartExport(project, flag, Places());
    ModalResult result = ModalResult::OK;
    {
        TPublishForm form(ui_);
        publishForm_ = &form;
        // With no page connected the form is not shown and the result stays OK.
        if (ui_.IsConnected())
            result = form.ShowModal();
        publishForm_ = nullptr;
    }
    // Cancel comes from the user or from ExportError closing the form; in both cases the job is
    // cancelled before it is released.
    if (result == ModalResult::Cancel)
        CancelExport();
    ReleaseExport(job);
    publishing_ = false;
    // ExportFinish came while publishing_ was set, so its finishing step is started only now, once
    // the job is released.
    if (pendingFinish_) {
        const int index = *pendingFinish_;
        pendingFinish_.reset();
        DeferFinish(index);
    }
}

void TPublishCommands::ExportProgress(int stage, int value) {
    if (publishForm_ == nullptr)
        return;
    // The page count is passed along so that ProgressStep can scale the page stages.
    publishForm_->Apply(ProgressStep(stage, value, setup_.project().BookPages->Count()));
}

void TPublishCommands::ExportError(const std::string& text) {
    setup_.project().IsExport = false;
    SendExportTag();
    // The error text is shown only while the progress form is open.
    if (publishForm_ != nullptr) {
        publishForm_->Close(ModalResult::Cancel);
        ShowMessageBox(ui_, text);
    }
    AppLog().WriteLine("[host]:Export Error.");
    AppLog().WriteLine("");
}

void TPublishCommands::ExportFinish(bool preview, int exportTypeIndex) {
    AppLog().WriteLine("[host]:Export Finish.");
    AppLog().WriteLine("");
    // A finished publish clears the modified state, which lets a later Preview reuse the output
    // file.
    setup_.setModified(false);
    TProject& project = setup_.project();
    project.IsExport = false;
    SendExportTag();
    if (publishForm_ != nullptr)
        publishForm_->Close(ModalResult::OK);
    if (preview) {
        editor_.SendToEditor(fn::d2f_ExportFinish, project.OutputFile);
        return;
    }
    // The finishing step runs only after the export handler has returned.
    if (publishing_)
        pendingFinish_ = exportTypeIndex;
    else
        DeferFinish(exportTypeIndex);
}

void TPublishCommands::DeferFinish(int exportTypeIndex) {
    // The index travels through the timer as text; the weak `alive` token makes the callback do
    // nothing if the window is already gone.
    TTimerEx::Start(Loop(), std::to_string(exportTypeIndex), [this, alive = Alive()](const std::string& payload) {
        if (alive.expired())
            return;
        int index = 0;
        // When the text does not parse, the index stays 0.
        std::from_chars(payload.data(), payload.data() + payload.size(), index);
        FinishPublish(index);
    });
}

void TPublishCommands::FinishPublish(int exportTypeIndex) {
    const TProject& project = setup_.project();
    switch (FinishStepOf(exportTypeIndex)) {
    case TFinishStep::Email:
        SendMailWithAttachments(ui_, {project.OutputFile}, setup_.runMail);
        return;
    case TFinishStep::EmbedCode:
        ShowPublishAsSWFDialog(ui_, project, setup_.showInExplorer);
        return;
    // Choosing OK in the success message opens the file manager at the output file.
    case TFinishStep::SuccessMessage:
        if (ShowMessageBox(ui_, kPublishedMessage, kMainCaption, MsgButtons::OKCancel, MsgIcon::Information) ==
            ModalResult::OK)
            setup_.showInExplorer(project.OutputFile);
        return;
    }
}

// The first request argument is the export type name.
void OnExport(TPublishCommands& commands, const RequestArgs& args) { commands.Export(args.Text(0)); }

void OnPreview(TPublishCommands& commands, const RequestArgs&) { commands.Preview(); }

namespace {

// Each route pairs a request name from the page with its handler.
constexpr auto kPublishRequests = std::to_array<RequestRoute<TPublishCommands>>({
    {fn::f2d_Export, &OnExport},
    {fn::f2d_Preview, &OnPreview},
});

} // namespace

std::span<const RequestRoute<TPublishCommands>> PublishRequests() { return kPublishRequests; }

} // namespace lw
