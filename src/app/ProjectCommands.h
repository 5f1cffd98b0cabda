// The main window's project and its commands: the one current TProject, the state flags other
// parts read (IsEditorReady, IsBusy, IsModified), New, Open, Save, Save As, Exit, the unsaved-
// changes question, the close question, the editor handshake, the main tab gate, the File and
// Help menus of both the title strip and the editor, and what the page shows of the window
// (title, project and page-count labels, the splash). The page draws the window from "main.state"
// messages on /ui and reports its title-strip commands as "main.command" messages.
#pragma once

#include "model/Config.h"
#include "model/Project.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lw {

class EditorBridge;
class TPhotoLoadingForm;
class UiChannel;

struct ProjectCommandsSetup {
    std::filesystem::path programFolder;   // res/, skin/, flmres.dat, URL.cfg
    std::filesystem::path tempFolder;      // scratch files; the untitled project lives here
    std::filesystem::path documentsFolder; // gets "Corvane/Leafwright Project" and "... Output"
    std::filesystem::path configFile;      // path.cfg
    ConfigFolders configFolders;
    std::optional<std::string> commandLineProject; // opened when the editor is first ready
    std::function<void()> quit;                    // ends the message loop
    std::function<bool(const std::string& address)> openUrl;
};

// What the missing-file check did (it runs with its own window, filled in by its own unit).
enum class MissingFileOutcome { NothingMissing, EntriesRemoved, Cancelled };

class TProjectCommands {
public:
    TProjectCommands(EditorBridge& editor, UiChannel& ui, ProjectCommandsSetup setup);
    ~TProjectCommands();
    TProjectCommands(const TProjectCommands&) = delete;
    TProjectCommands& operator=(const TProjectCommands&) = delete;

    // Window events.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();

    // The editor handshake and requests.
    void SWFInitEnd();
    void MainBtnClick(int index);
    void FileMenuItemClick(const std::string& item);
    void HelpMenuItemClick(const std::string& item);
    void ProjectChange() { SetModified(true); }
    void PnlMResize();
    // A second start handed over its command line: open it as a project file.
    void CopyData(const std::string& path);
    // A title-strip command of the page ("miNew", "btnClose", "lbMoreFeatures", ...), run by the
    // handler of that name below; an unknown name is logged.
    void MainCommand(const std::string& name);

    // The title strip's handlers and its menu items.
    void miNewClick();
    void miOpenClick();
    void miSaveClick() { SaveCommand(); }
    void miSaveAsClick();
    void miSaveStyleAsClick();
    void miExitClick() { ExitCommand(); }
    void miHelpDocumentClick();
    void MoreFeatures1Click() { lbMoreFeaturesClick(); }
    void lbMoreFeaturesClick();
    void miUpdateClick();
    void miAboutClick() { ShowAbout(); }
    void btnSettingClick();
    void btnCloseClick();

    // Commands and flows.
    void NewCommand();
    void OpenCommand();
    void SaveCommand();
    bool SaveProjectAs();
    void ExitCommand();
    bool AskToSaveChanges();
    void ApplyNewProjectDefaults(TProject& project);
    void OpenProjectFile(const std::filesystem::path& file);
    void SendProjectToEditor();
    void UpdatePageCountLabel();
    void ShowAbout();

    // State.
    TProject& Project() { return *project_; }
    const TProject& Project() const { return *project_; }
    bool IsEditorReady() const { return isEditorReady_; }
    bool IsBusy() const { return isBusy_; }
    void SetBusy(bool busy) { isBusy_ = busy; }
    bool IsModified() const { return isModified_; }
    void SetModified(bool modified) { isModified_ = modified; }
    TConfig& Config() { return config_; }
    TPhotoLoadingForm& PhotoLoadingForm();
    std::filesystem::path UntitledProjectPath() const;
    bool SplashVisible() const { return splashVisible_; }
    const std::string& ProjectInfo() const { return projectInfo_; }
    const std::string& PhotoInfo() const { return photoInfo_; }

    // Sends the window's labels and splash to the page (also on every page connection).
    void SendMainState();

    // Call points filled by later units: the resource catalogue sent when the editor is ready,
    // the old-page upgrade, the missing-file check, the working-copy refresh, the Save As
    // Template dialog, the update window and the book settings dialog.
    std::function<void()> SendCatalogue;
    std::function<void(TProject&)> UpgradeOldImagePages;
    std::function<MissingFileOutcome(TProject&)> CheckMissingFiles;
    std::function<void(TProject&)> RefreshImagePages;
    std::function<void()> SaveStyleAs;
    std::function<void()> ShowUpdate;
    std::function<void()> ShowBookSettings;

private:
    // The unsaved-changes question when modified; `save` runs on Yes. False when cancelled.
    bool AskAndSave(const std::function<void()>& save);
    void SetProjectInfo(std::string text);
    void RememberProjectFolder(const std::filesystem::path& file);
    void ShowMessage(const std::string& text);
    void GuardedOpen(const std::filesystem::path& file);

    EditorBridge& editor_;
    UiChannel& ui_;
    ProjectCommandsSetup setup_;
    TConfig config_;
    std::unique_ptr<TProject> project_;
    std::unique_ptr<TPhotoLoadingForm> photoLoadingForm_;
    bool isEditorReady_ = false;
    bool isBusy_ = false;
    bool isModified_ = false;
    bool startupDone_ = false;
    bool splashVisible_ = true;
    std::string projectInfo_ = "Untitled";
    std::string photoInfo_ = "0 Photos added";
};

} // namespace lw
