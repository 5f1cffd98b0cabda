// The main window's side of publishing: the "f2d_Export" and "f2d_Preview" handlers, the job's
// three notifications, and the finishing step of each target, deferred to a later turn of the loop.
#pragma once

#include "app/Dispatcher.h"
#include "publish/ExportThread.h"
#include "publish/MailTarget.h"
#include "publish/OutputForm.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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
inline constexpr const char* kAlreadyPublishingMessage =
    "A book is being published. Please wait until it is finished.";

class TPublishCommands final : public TExportWindow {
public:
    TPublishCommands(EditorBridge& editor, UiChannel& ui, PublishSetup setup);
    // Stops and waits for a job still running.
    ~TPublishCommands() override;

    void Export(const std::string& exportType);
    void Preview();

    void ExportProgress(int stage, int value) override;
    void ExportError(const std::string& text) override;
    void ExportFinish(bool preview, int exportTypeIndex) override;
    void FinishPublish(int exportTypeIndex);

    // From the start of a publish until its handler has returned: the project must not be replaced.
    bool IsPublishing() const { return publishing_; }
    TPublishForm* PublishForm() const { return publishForm_; }

private:
    void Publish(const TExportFlag& flag);
    void SendExportTag();
    void DeferFinish(int exportTypeIndex);
    TPublishPlaces Places() const;

    EditorBridge& editor_;
    UiChannel& ui_;
    PublishSetup setup_;
    TPublishForm* publishForm_ = nullptr; // the open progress dialog
    bool publishing_ = false;
    std::optional<int> pendingFinish_; // a finish that arrived while the handler still ran
};

void OnExport(TPublishCommands& commands, const RequestArgs& args);
void OnPreview(TPublishCommands& commands, const RequestArgs& args);
// The publish requests and their handlers.
std::span<const RequestRoute<TPublishCommands>> PublishRequests();

} // namespace lw
