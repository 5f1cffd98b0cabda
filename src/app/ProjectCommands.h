// The main window's project and its commands: the one current TProject, the state flags other
// parts read (IsEditorReady, IsBusy, IsModified), New, Open, Save, Save As, Exit, the unsaved-
// changes question, the close question, the editor handshake, the main tab gate, the File and
// Help menus of both the title strip and the editor, and what the page shows of the window
// (title, project and page-count labels, the splash). The page draws the window from "main.state"
// messages on /ui and reports its title-strip commands as "main.command" messages. Unsaved
// changes are kept in a recovery copy (RecoveryCopy.h) until they are saved or discarded.
#pragma once

#include "app/RecoveryCopy.h"
#include "loop/MessageLoop.h"

#include "model/Config.h"
#include "model/MissingFiles.h"
#include "model/Project.h"

#include <chrono>
#include <cstdint>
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
    // Where the recovery copy of unsaved changes is kept (empty: none is kept), and how often it
    // is brought up to date while the project has changes not yet in it.
    std::filesystem::path recoveryFolder;
    std::chrono::milliseconds recoveryInterval{60'000};
};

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
    // A second start handed over its command line: open it as a project file, after the
    // unsaved-changes question (Cancel, or a save that did not happen, keeps the current project).
    // While a book is being published the path waits and opens when the publish has ended
    // (PublishEnded).
    void CopyData(const std::string& path);
    // The editor page went away (closed, reloaded, crashed): unsaved changes go into the
    // recovery copy at once. The program goes on; a second start shows the page again.
    void PageGone();
    // Brings the recovery copy up to date when the project has changes not yet in it.
    void UpdateRecoveryCopy();
    const TRecoveryCopy& RecoveryCopy() const { return recovery_; }
    // Puts an earlier or later state of the same project (its XML, from the edit history) in place
    // of the current one: the file name stays, the project is unsaved, the editor shows it.
    void ReplaceProjectState(const std::string& xml);
    // Changes whenever another project takes the place of the current one (New, Open, restore).
    std::uint64_t ProjectGeneration() const { return generation_; }
    // The publish has ended: a project handed over meanwhile opens on a later turn of the loop.
    void PublishEnded();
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
    void miUndoClick();
    void miRedoClick();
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
    // True: one more change. False: the changes are in the project's file (the recovery copy goes).
    void SetModified(bool modified);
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
    // The missing-file check with its window; `remakeWorkingCopies` false when the caller remakes
    // every working copy itself right after (the open flow).
    std::function<MissingFileCheck(TProject&, bool remakeWorkingCopies)> CheckMissingFiles;
    std::function<void(TProject&)> RefreshImagePages;
    std::function<void()> SaveStyleAs;
    std::function<void()> ShowUpdate;
    std::function<void()> ShowBookSettings;
    // The resource picker of a target key ("f2d_ShowThumbForm").
    std::function<void(const std::string& key)> ShowPicker;
    // Undo and redo of edits (EditCommands.h), for the Edit menu and its keys.
    std::function<void()> UndoEdit;
    std::function<void()> RedoEdit;
    // Whether a book is being published (the main window asks its publish commands): New and
    // Open are refused then, and a handed-over project waits.
    std::function<bool()> IsPublishing;

private:
    enum class SaveAnswer { NotModified, Saved, Discarded, Cancelled };
    // The unsaved-changes question when modified; `save` runs on Yes and tells whether the
    // project was written (a save that did not happen counts as Cancel: nothing is lost).
    SaveAnswer AskAndSave(const std::function<bool()>& save);
    // The Save command; true when the project was written.
    bool SaveChanges();
    // The user chose to drop the changes: the recovery copy goes and is not written at the end.
    void ChangesDiscarded();
    // Reads `source` into a new project that then replaces the current one. `restoredName`: the
    // source is a recovery copy of that project file ("" for an untitled one).
    void ReadProject(const std::filesystem::path& source, const std::optional<std::string>& restoredName);
    // At the first handshake: offers a recovery copy left by an earlier run. True when restored.
    bool OfferRecoveryCopy();
    void StartRecoveryTimer();
    void SetProjectInfo(std::string text);
    void RememberProjectFolder(const std::filesystem::path& file);
    void ShowMessage(const std::string& text);
    void GuardedOpen(const std::filesystem::path& file);
    bool RefusedWhilePublishing();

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
    std::optional<std::string> handedOver_; // a second start's project, waiting for the publish
    TRecoveryCopy recovery_;
    std::uint64_t changes_ = 0;          // changes made since start
    std::uint64_t copiedChanges_ = 0;    // the count the recovery copy holds
    std::uint64_t discardedChanges_ = 0; // the count the user chose to drop (not copied at the end)
    MessageLoop::TimerId recoveryTimer_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // deferred calls for a gone window are dropped
};

} // namespace lw
