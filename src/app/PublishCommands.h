// The main window's side of publishing: the "f2d_Export" and "f2d_Preview" handlers, the job's
// progress and outcome, what the job hands back (the saved project, the resource places), and the
// finishing step of each target, deferred to a later turn of the loop.
#pragma once

#include "publish/ExportThread.h"
#include "publish/MailTarget.h"
#include "publish/OutputForm.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lw {

class EditorBridge;
class TProject;
class TPublishForm;
class UiChannel;

struct PublishSetup {
    std::filesystem::path programFolder;   // flmres.dat, res/Other/Player.swf and html.res, skin/
    std::filesystem::path tempFolder;      // Player.swf, LWR_Preview.swf
    std::filesystem::path documentsFolder; // the default output folder is in here
    std::function<TProject&()> project;    // the main window's current project
    std::function<bool()> isModified;
    std::function<void(bool)> setModified;
    // Shows a file in the file manager; ShowInExplorer unless given.
    std::function<void(const std::string& path)> showInExplorer;
    // Runs the mail command; RunAndWait unless given.
    TCommandRunner runMail;
};

inline constexpr const char* kPublishedMessage =
    "Published successfully, Click \"OK\" to open the folder of the generated file.";

class TPublishCommands final : public TExportWindow {
public:
    TPublishCommands(EditorBridge& editor, UiChannel& ui, PublishSetup setup);
    // Stops and waits for a job still running.
    ~TPublishCommands() override;

    void Export(const std::string& exportType);
    void Preview();

    void ExportProgress(int stage, int value) override;
    void ExportEnded(TExportOutcome outcome) override;
    void ExportError(const std::string& text);
    void ExportFinish(const TExportFinished& finished);
    // The finishing step of the export type, for the project as it was published.
    void FinishPublish(const TProject& published, int exportTypeIndex);

    // From the start of a publish until its handler has returned: the project must not be replaced.
    bool IsPublishing() const { return publishing_; }
    TPublishForm* PublishForm() const { return publishForm_; }

    // Runs on the loop's thread when a publish has ended (its handler returns): the main window
    // then opens a project that a second start handed over meanwhile.
    std::function<void()> OnPublishEnded;

private:
    void Publish(const TExportFlag& flag);
    void EndPublishing();
    void SendExportTag();
    void DeferFinish(int exportTypeIndex);
    TPublishPlaces Places() const;

    EditorBridge& editor_;
    UiChannel& ui_;
    PublishSetup setup_;
    TPublishForm* publishForm_ = nullptr; // the open progress dialog
    bool publishing_ = false;
    std::optional<int> pendingFinish_; // a finish that arrived while the handler still ran
    int jobPages_ = 0;                 // the page count of the job's copy, for the progress
    std::string jobStartXml_;          // the project as the job took it: did it change since?
    std::shared_ptr<const TProject> published_; // the job's copy as published, for the finishing step
};

// "f2d_Export" (publish type key) and "f2d_Preview" (their rows are in the main window's table).
void OnExport(TPublishCommands& commands, const std::string& exportType);
void OnPreview(TPublishCommands& commands);

} // namespace lw
