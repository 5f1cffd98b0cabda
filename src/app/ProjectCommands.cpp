// The main window's project commands and flows, and the state the page shows of the window.
#include "app/ProjectCommands.h"

#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "loop/TimerEx.h"
#include "platform/FolderTree.h"
#include "platform/ReplacingFile.h"
#include "publish/ExportThread.h"
#include "ui/AboutForm.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ProgressForm.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <array>
#include <string_view>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Sent as the window title in every SendMainState message.
constexpr const char* kProductName = "Corvane Leafwright";
constexpr const char* kProjectFilter = "Leafwright Projects(*.lwr)|*.lwr";
constexpr const char* kSaveChangesQuestion = "The project has modified. Do you want to save the changes?";
constexpr const char* kAddPhotoFirst = "Please add your photo first.";
// Shown by MainBtnClick for button index 1 or 2 when the project has no pages, or fewer than
// three.
constexpr const char* kThreePhotos = "At least three photos to be added.";
// Timer id 0 means no recovery timer is pending. The destructor and StartRecoveryTimer both test
// for it before cancelling or starting one.
constexpr MessageLoop::TimerId kNoTimer = 0;
// All bits set means that no recovery copy holds the current changes. It differs from changes_, so
// the next UpdateRecoveryCopy writes again.
constexpr std::uint64_t kNoCopy = ~std::uint64_t{0};

std::string RecoveryQuestion(const FoundRecoveryCopy& found) {
    // An empty original name marks a copy of an untitled project, because UpdateRecoveryCopy
    // writes an empty name for one.
    const std::string name = found.originalFile.empty() ? std::string("Untitled") : found.originalFile;
    std::string text = "Changes to \"" + name + "\" were not saved when Leafwright last ended.";
    // When savedAt is empty the sentence leaves out the time.
    text += found.savedAt.empty() ? std::string(" A recovery copy was kept.")
                                  : " A recovery copy from " + found.savedAt + " was kept.";
    return text + "\nDo you want to restore it?";
}

using Handler = void (TProjectCommands::*)();
// A command name as the page or editor sends it, paired with the member function it runs. Lookups
// compare the whole name exactly.
struct NamedHandler {
    std::string_view name;
    Handler run;
};

// The title strip's commands as the page names them (its menu items, links and buttons).
constexpr auto kMainCommands = std::to_array<NamedHandler>({
    {"miNew", &TProjectCommands::miNewClick},
    {"miOpen", &TProjectCommands::miOpenClick},
    {"miSave", &TProjectCommands::miSaveClick},
    {"miSaveAs", &TProjectCommands::miSaveAsClick},
    {"miSaveStyleAs", &TProjectCommands::miSaveStyleAsClick},
    {"miExit", &TProjectCommands::miExitClick},
    {"miHelpDocument", &TProjectCommands::miHelpDocumentClick},
    {"MoreFeatures1", &TProjectCommands::MoreFeatures1Click},
    {"miUpdate", &TProjectCommands::miUpdateClick},
    {"miAbout", &TProjectCommands::miAboutClick},
    {"miUndo", &TProjectCommands::miUndoClick},
    {"miRedo", &TProjectCommands::miRedoClick},
    {"lbMoreFeatures", &TProjectCommands::lbMoreFeaturesClick},
    {"btnSetting", &TProjectCommands::btnSettingClick},
    {"btnClose", &TProjectCommands::btnCloseClick},
    {"pnlMResize", &TProjectCommands::PnlMResize},
});

// The editor's File menu ("f2d_FileMenuItemClick") and Help menu ("f2d_HelpMenuItemClick").
constexpr auto kEditorFileMenu = std::to_array<NamedHandler>({
    {fn::miNew, &TProjectCommands::NewCommand},
    {fn::miOpen, &TProjectCommands::OpenCommand},
    {fn::miSave, &TProjectCommands::SaveCommand},
    {fn::miSaveAs, &TProjectCommands::miSaveAsClick},
    {fn::miExit, &TProjectCommands::ExitCommand},
});
// Only these two Help items run anything; any other name finds no row and HelpMenuItemClick
// ignores it.
constexpr auto kEditorHelpMenu = std::to_array<NamedHandler>({
    {fn::miHelpDocument, &TProjectCommands::miHelpDocumentClick},
    {fn::miAbout, &TProjectCommands::miAboutClick},
});

// Linear search returning the first row whose name equals `name`, or nullptr when none does.
template <std::size_t N>
const NamedHandler* FindHandler(const std::array<NamedHandler, N>& table, std::string_view name) {
    for (const NamedHandler& row : table)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Hides the progress window when a flow ends, also by an error.
class HideOnExit {
public:
    // The destructor runs on a normal return and during stack unwinding, so ReadProject hides the
    // form even when LoadFromFile throws.
    explicit HideOnExit(TPhotoLoadingForm& form) : form_(form) {}
    ~HideOnExit() { form_.Hide(); }
    HideOnExit(const HideOnExit&) = delete;
    HideOnExit& operator=(const HideOnExit&) = delete;

private:
    TPhotoLoadingForm& form_;
};

} // namespace

// config_ and recovery_ read setup_ after it has been moved in. This works only while setup_ is
// declared before them in the class, because members are initialised in declaration order.
TProjectCommands::TProjectCommands(EditorBridge& editor, UiChannel& ui, ProjectCommandsSetup setup)
    : editor_(editor), ui_(ui), setup_(std::move(setup)), config_(setup_.configFile, setup_.configFolders),
      project_(std::make_unique<TProject>()), recovery_(setup_.recoveryFolder) {
    // Empty callbacks are replaced with ones that do nothing, so later calls to quit and openUrl
    // need no check. The replacement openUrl returns false.
    if (!setup_.quit)
        setup_.quit = [] {};
    if (!setup_.openUrl)
        setup_.openUrl = [](const std::string&) { return false; };
}

TProjectCommands::~TProjectCommands() {
    // Cancelling the pending timer keeps its callback from running once this object is gone.
    if (recoveryTimer_ != kNoTimer)
        editor_.Loop().CancelTimer(recoveryTimer_);
}

// This fixed path marks a project as untitled. Saving, the recovery copy and the title all compare
// FileName with it.
fs::path TProjectCommands::UntitledProjectPath() const { return setup_.tempFolder / "project_temp.lwr"; }

// The progress form is created on first use and kept until FormDestroy resets it.
TPhotoLoadingForm& TProjectCommands::PhotoLoadingForm() {
    if (!photoLoadingForm_)
        photoLoadingForm_ = std::make_unique<TPhotoLoadingForm>(ui_);
    return *photoLoadingForm_;
}

// Loads the configuration and makes sure the progress form exists but stays hidden.
void TProjectCommands::FormCreate() {
    config_.Load();
    PhotoLoadingForm().Hide();
}

void TProjectCommands::FormShow() {
    std::error_code error;
    // Folder errors are only logged; start-up goes on without the folder.
    fs::create_directories(setup_.tempFolder, error);
    if (error)
        AppLog().WriteLine("[Host]: Error: cannot create the folder '" + setup_.tempFolder.string() +
                           "': " + error.message());
    projectInfo_ = "Untitled";
    const fs::path corvane = setup_.documentsFolder / "Corvane";
    // Outer first; the documents folder itself is made too when the user has none yet, so the
    // default output folder always exists.
    for (const fs::path& folder : {corvane, corvane / "Leafwright Project", corvane / "Leafwright Output"}) {
        // The error_code overload clears `error` on success, so each check reflects only its own
        // folder.
        fs::create_directories(folder, error);
        if (error)
            AppLog().WriteLine("[Host]: Error: cannot create the folder '" + folder.string() + "': " + error.message());
    }
    isBusy_ = false;
    // Starts from a fresh untitled project with the defaults. The editor counts as not ready until
    // its handshake in SWFInitEnd.
    project_ = std::make_unique<TProject>();
    ApplyNewProjectDefaults(*project_);
    isEditorReady_ = false;
    SendMainState();
    // Starts the recovery timer only if recovery is enabled and no timer is already running.
    StartRecoveryTimer();
}

bool TProjectCommands::FormCloseQuery() {
    // Yes always asks for a file name here (the current one filled in); the window stays open
    // when no file was written, so the changes are never lost by a cancelled dialog.
    return AskAndSave([this] {
               if (!SaveProjectAs())
                   return false;
               SetModified(false);
               return true;
           }) != SaveAnswer::Cancelled;
}

// When nothing is modified it returns NotModified without asking. Otherwise the answer to a
// Yes/No/Cancel box picks the path, and `save` runs only on Yes.
TProjectCommands::SaveAnswer TProjectCommands::AskAndSave(const std::function<bool()>& save) {
    if (!isModified_)
        return SaveAnswer::NotModified;
    switch (ShowMessageBox(ui_, kSaveChangesQuestion, kMainCaption, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case ModalResult::Cancel:
    // A box closed without a button (None) counts as Cancel.
    case ModalResult::None:
        return SaveAnswer::Cancelled;
    case ModalResult::Yes:
        // A save that returns false, for example a cancelled file dialog, turns Yes into Cancelled
        // so the caller's command stops.
        if (save())
            return SaveAnswer::Saved;
        AppLog().WriteLine("[Host]: the project was not saved; the command does not go on");
        return SaveAnswer::Cancelled;
    case ModalResult::No:
    // No (or OK) drops the changes. The recovery copy is removed and the change count is recorded
    // as discarded, so FormDestroy writes no new copy of them.
    case ModalResult::OK:
        ChangesDiscarded();
        return SaveAnswer::Discarded;
    }
    // Reached only for a result the cases above do not list.
    return SaveAnswer::Cancelled;
}

// Each change bumps changes_. UpdateRecoveryCopy compares it with copiedChanges_ to skip rewriting
// a copy that already holds it.
void TProjectCommands::SetModified(bool modified) {
    if (modified) {
        isModified_ = true;
        ++changes_;
        return;
    }
    // A saved project needs no recovery copy. Resetting copiedChanges_ makes the next change write
    // a fresh copy.
    isModified_ = false;
    recovery_.Remove();
    copiedChanges_ = kNoCopy;
}

void TProjectCommands::ChangesDiscarded() {
    recovery_.Remove();
    copiedChanges_ = kNoCopy;
    // Recording the count lets FormDestroy tell these discarded changes from later edits; a
    // further edit makes changes_ differ again.
    discardedChanges_ = changes_;
}

void TProjectCommands::UpdateRecoveryCopy() {
    // Writes only when there are unsaved changes not yet copied and recovery is enabled. With
    // changes_ at 7 and copiedChanges_ at 7 nothing is written.
    if (!isModified_ || copiedChanges_ == changes_ || !recovery_.Enabled())
        return;
    // An untitled project is stored with an empty original name, which RecoveryQuestion and
    // ReadProject read as untitled.
    const bool untitled = project_->FileName == UntitledProjectPath().string();
    try {
        recovery_.Write(*project_, untitled ? std::string() : project_->FileName);
        // Set only after a successful write, so a failed write is retried on a later turn.
        copiedChanges_ = changes_;
        AppLog().WriteLine("[Host]: recovery copy written: " + recovery_.ProjectFile().string());
    } catch (const std::exception& error) {
        // The next turn tries again; the user's work is still in memory.
        AppLog().WriteLine(std::string("[Host]: Error: the recovery copy was not written: ") + error.what());
    }
}

// Run when the editor page disconnects, so that unsaved changes are in the recovery copy at that
// moment.
void TProjectCommands::PageGone() {
    if (isModified_)
        AppLog().WriteLine("[Host]: the editor page went away while the project has unsaved changes");
    UpdateRecoveryCopy();
}

void TProjectCommands::StartRecoveryTimer() {
    if (!recovery_.Enabled() || recoveryTimer_ != kNoTimer)
        return;
    // The weak_ptr to alive_ makes the callback do nothing once this object is destroyed. It
    // clears the id before restarting, since StartRecoveryTimer refuses while one is set; this
    // makes the timer repeat.
    recoveryTimer_ = editor_.Loop().StartTimer(setup_.recoveryInterval, [this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired())
            return;
        recoveryTimer_ = kNoTimer;
        UpdateRecoveryCopy();
        StartRecoveryTimer();
    });
}

bool TProjectCommands::OfferRecoveryCopy() {
    // With no copy found, the caller goes on to the command-line project or the current one.
    const std::optional<FoundRecoveryCopy> found = recovery_.Find();
    if (!found)
        return false;
    AppLog().WriteLine("[Host]: a recovery copy was found: " + found->projectFile.string());
    if (ShowMessageBox(ui_, RecoveryQuestion(*found), kMainCaption, MsgButtons::YesNo, MsgIcon::Question) !=
        ModalResult::Yes) {
        // Declining removes the copy, so it is not offered at the next start.
        AppLog().WriteLine("[Host]: the recovery copy was not restored and is removed");
        recovery_.Remove();
        return false;
    }
    try {
        // The original file name is passed on, so the restored project keeps it rather than the
        // recovery file's path.
        ReadProject(found->projectFile, found->originalFile);
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: Error: the recovery copy cannot be restored: ") + error.what());
        // A copy that cannot be read is set aside rather than removed, and the user is told why.
        recovery_.SetAside();
        ShowMessageBox(ui_, std::string("The recovery copy cannot be restored: ") + error.what(), kMainCaption,
                       MsgButtons::OK, MsgIcon::Error);
        return false;
    }
    return true;
}

void TProjectCommands::FormDestroy() {
    // Ending with changes the user did not choose to drop (a signal, the loop ended otherwise):
    // they stay in the recovery copy, offered at the next start.
    if (isModified_ && changes_ != discardedChanges_)
        UpdateRecoveryCopy();
    // The progress form is released before the temporary folder is deleted and the UI is told that
    // the main window ended.
    photoLoadingForm_.reset();
    if (!DeleteFolderTree(setup_.tempFolder))
        AppLog().WriteLine("[Host]: Error: the folder '" + setup_.tempFolder.string() + "' was not deleted entirely");
    ui_.Send({{"type", ui_message::MainEnded}});
    // A fresh empty project replaces the current one after the UI has been told the main window
    // ended.
    project_ = std::make_unique<TProject>();
}

void TProjectCommands::SendMainState() {
    // Every field of the window state goes out in each message, so the page never needs earlier
    // ones.
    ui_.Send({{"type", ui_message::MainState},
              {"title", kProductName},
              {"projectInfo", projectInfo_},
              {"photoInfo", photoInfo_},
              {"splash", splashVisible_},
              {"version", GetFileVersionText(true)},
              {"editorReady", isEditorReady_}});
}

void TProjectCommands::SetProjectInfo(std::string text) {
    projectInfo_ = std::move(text);
    SendMainState();
}

void TProjectCommands::UpdatePageCountLabel() {
    // For example, 12 pages give "12 photos added".
    photoInfo_ = std::to_string(project_->BookPages->Count()) + " photos added";
    SendMainState();
}

// The editor gets the project's whole XML and shows that project.
void TProjectCommands::SendProjectToEditor() { editor_.SendToEditor(fn::d2f_LoadProject, project_->GetXML()); }

void TProjectCommands::ShowMessage(const std::string& text) {
    ShowMessageBox(ui_, text, kMainCaption, MsgButtons::OK, MsgIcon::Information);
}

// The editor's handshake. The splash goes away and the editor is marked ready before the catalogue
// and the project are sent.
void TProjectCommands::SWFInitEnd() {
    editor_.Log("[host]:f2d_SWFInitEnd");
    splashVisible_ = false;
    isEditorReady_ = true;
    SendMainState();
    if (SendCatalogue)
        SendCatalogue();
    // A page that connects again later gets the current project; only the first handshake opens
    // the project named on the command line.
    const bool first = !startupDone_;
    // Set before the project is chosen, so every later handshake goes straight to
    // SendProjectToEditor.
    startupDone_ = true;
    // A restored recovery copy takes the place of the command-line project, which is then dropped.
    if (first && OfferRecoveryCopy()) {
        if (setup_.commandLineProject)
            AppLog().WriteLine("[Host]: the recovery copy was restored instead of " + *setup_.commandLineProject);
        setup_.commandLineProject.reset();
        return;
    }
    if (first && setup_.commandLineProject) {
        // The path is copied out first, because reset destroys the stored value.
        const fs::path file = *setup_.commandLineProject;
        setup_.commandLineProject.reset();
        GuardedOpen(file);
        return;
    }
    // Reached on later handshakes, or on the first one when there is neither a copy nor a
    // command-line project.
    SendProjectToEditor();
}

// Opening errors are logged and shown here instead of propagating. ReadProject leaves the current
// project in place when the load fails.
void TProjectCommands::GuardedOpen(const fs::path& file) {
    try {
        OpenProjectFile(file);
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: Error:") + error.what());
        // The current project stays, in the host and in the editor; it is sent again so that a
        // page that has none yet (start-up) shows it too.
        SendProjectToEditor();
        ShowMessageBox(ui_, error.what(), kMainCaption, MsgButtons::OK, MsgIcon::Error);
    }
}

void TProjectCommands::CopyData(const std::string& path) {
    // IsPublishing is an optional callback; when it is not set, publishing never holds a handover
    // back.
    if (IsPublishing && IsPublishing()) {
        // Replacing the project under the publish is not allowed and the user's file must not be
        // lost: it opens when the publish has ended.
        AppLog().WriteLine("[Host]: a book is being published; the handed-over project opens after it: " + path);
        // Only the last handed-over path is kept; PublishEnded opens it.
        handedOver_ = path;
        return;
    }
    // The unsaved-changes question first, as New and Open ask it: the second start waits for the
    // answer and ends cleanly whatever it is.
    if (!AskToSaveChanges()) {
        AppLog().WriteLine("[Host]: the handed-over project was not opened; the current one stays: " + path);
        return;
    }
    setup_.commandLineProject.reset(); // a later first handshake shows this project instead
    // A handover that arrives before the editor's first handshake counts as the start-up.
    // SWFInitEnd then sends this project instead of offering recovery or opening the command-line
    // project.
    startupDone_ = startupDone_ || !isEditorReady_;
    GuardedOpen(path);
}

void TProjectCommands::PublishEnded() {
    if (!handedOver_)
        return;
    // The path is moved out and the optional cleared before scheduling, so a new handover can be
    // stored meanwhile.
    std::string path = std::move(*handedOver_);
    handedOver_.reset();
    // The path goes to TTimerEx on the editor's loop as the payload. The weak_ptr check skips
    // CopyData if this object is gone by then.
    TTimerEx::Start(editor_.Loop(), std::move(path), [this, alive = std::weak_ptr<int>(alive_)](std::string payload) {
        if (!alive.expired())
            CopyData(payload);
    });
}

bool TProjectCommands::RefusedWhilePublishing() {
    // Returns false, letting the command go on, when no callback is set or nothing is being
    // published.
    if (!IsPublishing || !IsPublishing())
        return false;
    AppLog().WriteLine("[Host]: a book is being published; the project is not replaced");
    ShowMessageBox(ui_, kAlreadyPublishingMessage);
    return true;
}

void TProjectCommands::ApplyNewProjectDefaults(TProject& project) {
    // New projects get 500 by 600 pages, no export, and the default style and control-bar files
    // under the program folder. isModified_ is cleared whichever project is passed, which is why
    // ReadProject saves and restores it.
    project.BookSetting->PageWd = 500;
    project.BookSetting->PageHt = 600;
    isModified_ = false;
    project.IsExport = false;
    project.FileName = UntitledProjectPath().string();
    const fs::path& program = setup_.programFolder;
    project.StyleFile = (program / "res/Template/Normal/None.xml").string();
    project.ControlButton->SrcFileName = (program / "res/ControlBar/Button/Classic-BlackZoom.swf").string();
    project.ControlButton->TopBackground->SrcFileName = (program / "res/ControlBar/Background/02/top.png").string();
    project.ControlButton->BottomBackground->SrcFileName =
        (program / "res/ControlBar/Background/02/bottom.png").string();
}

void TProjectCommands::OpenProjectFile(const fs::path& file) { ReadProject(file, std::nullopt); }

void TProjectCommands::ReadProject(const fs::path& file, const std::optional<std::string>& restoredName) {
    TPhotoLoadingForm& progress = PhotoLoadingForm();
    progress.Show();
    progress.SetPercent(0);
    progress.SetText("Loading...");
    HideOnExit hide(progress);
    // The file is read into a new project; the current one is replaced only when that worked, so
    // a file that does not load leaves the host and the editor on the previous project.
    auto next = std::make_unique<TProject>();
    // ApplyNewProjectDefaults clears isModified_, so the earlier value is kept and put back if the
    // load throws.
    const bool wasModified = isModified_;
    ApplyNewProjectDefaults(*next);
    try {
        next->LoadFromFile(file);
    } catch (...) {
        isModified_ = wasModified;
        throw;
    }
    if (restoredName) {
        AppLog().WriteLine("[Host]: restored the recovery copy of " +
                           (restoredName->empty() ? std::string("an untitled project") : *restoredName));
        // An empty restored name gives back the untitled path, so the next save asks for a file
        // name.
        next->FileName = restoredName->empty() ? UntitledProjectPath().string() : *restoredName;
    } else {
        AppLog().WriteLine("[Host] Open Project:" + file.string());
        // Only a file the user opened gets its leftover unfinished saves swept and its folder
        // remembered; a restored copy gets neither.
        if (const std::size_t swept = SweepReplacingLeftovers(file); swept > 0)
            AppLog().WriteLine("[Host]: removed " + std::to_string(swept) + " unfinished save(s) of " + file.string());
        RememberProjectFolder(file);
    }
    // The optional callbacks run on the new project before it becomes current, so a failure there
    // still leaves the previous project in place.
    if (UpgradeOldImagePages)
        UpgradeOldImagePages(*next);
    if (CheckMissingFiles)
        CheckMissingFiles(*next, false); // the refresh below remakes every working copy
    if (RefreshImagePages)
        RefreshImagePages(*next);
    next->IsExport = false;
    project_ = std::move(next);
    // generation_ rises each time Open, a restore or New replaces the project.
    ++generation_;
    if (restoredName) {
        // The restored changes are unsaved again, and the copy on disk holds them.
        SetModified(true);
        // Marks the copy on disk as holding the current changes, so the timer does not rewrite it
        // at once.
        copiedChanges_ = changes_;
    }
    SendProjectToEditor();
    // An untitled restore shows "Untitled" rather than the temporary path.
    projectInfo_ = restoredName && restoredName->empty() ? std::string("Untitled") : project_->FileName;
    UpdatePageCountLabel();
}

void TProjectCommands::RememberProjectFolder(const fs::path& file) {
    try {
        // Only runtime_error is caught; the open or save still counts as done when the folder
        // cannot be remembered.
        config_.Remember(PathKey::ProjectPath, file.parent_path().string());
    } catch (const std::runtime_error& error) {
        AppLog().WriteLine(std::string("[Host]: Error:") + error.what());
    }
}

// True when the command may go on: nothing was modified, the save wrote the project, or the
// changes were discarded.
bool TProjectCommands::AskToSaveChanges() {
    // Yes runs the Save command; the command goes on only when that save wrote the project.
    return AskAndSave([this] { return SaveChanges(); }) != SaveAnswer::Cancelled;
}

void TProjectCommands::NewCommand() {
    // Both checks come before the project is replaced; a refusal during publishing asks no
    // question.
    if (RefusedWhilePublishing() || !AskToSaveChanges())
        return;
    // The old project is dropped without any further save; AskToSaveChanges has already handled
    // its changes.
    project_ = std::make_unique<TProject>();
    ++generation_;
    ApplyNewProjectDefaults(*project_);
    SendProjectToEditor();
    projectInfo_ = "Untitled";
    UpdatePageCountLabel();
}

void TProjectCommands::OpenCommand() {
    if (RefusedWhilePublishing() || !AskToSaveChanges())
        return;
    TOpenDialog dialog(ui_);
    dialog.Filter = kProjectFilter;
    // The dialog opens in the last remembered project folder.
    dialog.InitialDir = config_.Value(PathKey::ProjectPath);
    if (!dialog.Execute())
        return;
    // The first chosen file is opened. Unlike GuardedOpen, a load error propagates out of this
    // command.
    OpenProjectFile(dialog.Files.front());
}

void TProjectCommands::SaveCommand() { SaveChanges(); }

bool TProjectCommands::SaveChanges() {
    // A titled project is saved in place with no dialog; an untitled one goes through
    // SaveProjectAs.
    if (project_->FileName != UntitledProjectPath().string()) {
        // The program's version text is stamped into the project before each write.
        project_->Version = GetFileVersionText(false);
        project_->Save();
        SetModified(false);
        return true;
    }
    if (!SaveProjectAs())
        return false;
    SetModified(false);
    return true;
}

bool TProjectCommands::SaveProjectAs() {
    // Returns false when the dialog or the overwrite question is declined. Clearing the modified
    // state is left to the caller.
    TSaveDialog dialog(ui_);
    dialog.Filter = kProjectFilter;
    dialog.DefaultExt = ".lwr";
    dialog.InitialDir = config_.Value(PathKey::ProjectPath);
    // A project with a file of its own offers that name, in its folder.
    const bool titled = project_->FileName != UntitledProjectPath().string();
    if (titled) {
        dialog.FileName = project_->FileName;
        dialog.InitialDir = fs::path(project_->FileName).parent_path();
    }
    if (!dialog.Execute())
        return false;
    const fs::path file = dialog.Files.front();
    std::error_code error;
    std::error_code ownError;
    // Its own file again is a plain save: no question, and the folder beside it stays.
    const bool ownFile = titled && fs::weakly_canonical(file, error) == fs::weakly_canonical(project_->FileName, ownError) &&
                         !error && !ownError;
    // When exists fails, it returns false and the file is treated as absent, so no question is
    // asked.
    if (!ownFile && fs::exists(file, error)) {
        if (ShowMessageBox(ui_, kFileExistsQuestion, kMainCaption, MsgButtons::YesNo, MsgIcon::Information) !=
            ModalResult::Yes)
            return false;
        // The folder beside the file with the file's name belongs to the replaced project.
        const fs::path beside = file.parent_path() / file.stem();
        if (fs::is_directory(beside, error) && !DeleteFolderTree(beside))
            AppLog().WriteLine("[Host]: Error: the folder '" + beside.string() + "' was not deleted entirely");
    }
    project_->Version = GetFileVersionText(false);
    project_->SaveToFile(file);
    // The title and the remembered folder follow the newly written file.
    SetProjectInfo(file.string());
    RememberProjectFolder(file);
    return true;
}

void TProjectCommands::ExitCommand() {
    // Quits only when the save question allows the command to go on.
    if (AskToSaveChanges())
        setup_.quit();
}

// Ignored while busy; otherwise the editor always gets an answer. Button indices 1 and 2 need at
// least three pages and no unresolved missing files, and any refusal answers 0.
void TProjectCommands::MainBtnClick(int index) {
    if (isBusy_)
        return;
    int answer = index;
    if (index == 1 || index == 2) {
        const int pages = project_->BookPages->Count();
        if (pages == 0) {
            ShowMessage(kAddPhotoFirst);
            answer = 0;
        } else if (pages < 3) {
            ShowMessage(kThreePhotos);
            answer = 0;
        } else if (CheckMissingFiles) {
            // `true` lets the check ask the user about each missing file. Its outcome decides
            // whether the request goes on and whether the editor needs the repaired project.
            const MissingFileCheck check = CheckMissingFiles(*project_, true);
            switch (check.outcome) {
            case MissingFileOutcome::Cancelled:
                answer = 0;
                // Files relinked before the Cancel stay relinked: the editor gets them too.
                if (check.changed)
                    SendProjectToEditor();
                break;
            case MissingFileOutcome::Repaired:
                SendProjectToEditor();
                break;
            case MissingFileOutcome::NothingMissing:
                break;
            }
        }
    }
    // Indices other than 1 and 2 are sent back unchanged.
    editor_.SendToEditor(fn::d2f_respMainBtnClick, answer);
}

void TProjectCommands::ShowAbout() {
    // The About form's home-page link opens through setup_.openUrl.
    TAboutForm about(ui_, GetFileVersionText(true), ReadURLConfig(setup_.programFolder / "URL.cfg", "HomePage"),
                     [this](const std::string& address) { setup_.openUrl(address); });
    about.ShowModal();
}

void TProjectCommands::FileMenuItemClick(const std::string& item) {
    // Names not in the table do nothing.
    if (const NamedHandler* row = FindHandler(kEditorFileMenu, item))
        (this->*row->run)();
}

void TProjectCommands::HelpMenuItemClick(const std::string& item) {
    if (const NamedHandler* row = FindHandler(kEditorHelpMenu, item))
        (this->*row->run)();
}

// Sent only once the editor is ready to receive it.
void TProjectCommands::PnlMResize() {
    if (isEditorReady_)
        editor_.SendToEditor(fn::onStageResize);
}

// Unknown names are logged; only names listed in kMainCommands run anything.
void TProjectCommands::MainCommand(const std::string& name) {
    const NamedHandler* row = FindHandler(kMainCommands, name);
    if (row == nullptr) {
        AppLog().WriteLine("[Host]: the page sent an unknown main window command '" + name + "'");
        return;
    }
    (this->*row->run)();
}

// The title strip's New and Open are forwarded to the editor rather than acted on here.
void TProjectCommands::miNewClick() { editor_.SendToEditor(fn::d2f_miNewClick); }

void TProjectCommands::miOpenClick() { editor_.SendToEditor(fn::d2f_miOpenClick); }

// The modified state is cleared only when a file was written.
void TProjectCommands::miSaveAsClick() {
    if (SaveProjectAs())
        SetModified(false);
}

void TProjectCommands::miUndoClick() {
    if (UndoEdit)
        UndoEdit();
}

void TProjectCommands::miRedoClick() {
    if (RedoEdit)
        RedoEdit();
}

// Replaces the project with state given as XML. It keeps the file name and output file, marks the
// project modified and sends it back to the editor. generation_ is left as it was.
void TProjectCommands::ReplaceProjectState(const std::string& xml) {
    auto next = std::make_unique<TProject>();
    next->LoadFromXMLText(xml);
    next->FileName = project_->FileName;
    next->OutputFile = project_->OutputFile;
    next->IsExport = false;
    project_ = std::move(next);
    // The bumped changes_ makes the next timer turn rewrite the recovery copy.
    SetModified(true);
    SendProjectToEditor();
    UpdatePageCountLabel();
}

void TProjectCommands::miSaveStyleAsClick() {
    if (SaveStyleAs)
        SaveStyleAs();
}

void TProjectCommands::miHelpDocumentClick() {
    // The HelpPage and HomePage entries are read from URL.cfg at each click.
    setup_.openUrl(ReadURLConfig(setup_.programFolder / "URL.cfg", "HelpPage"));
}

void TProjectCommands::lbMoreFeaturesClick() {
    setup_.openUrl(ReadURLConfig(setup_.programFolder / "URL.cfg", "HomePage"));
}

void TProjectCommands::miUpdateClick() {
    if (ShowUpdate)
        ShowUpdate();
}

void TProjectCommands::btnSettingClick() {
    // Ignored before the editor is ready. With no pages the user is told to add a photo first, and
    // neither the editor nor the settings window is involved.
    if (!isEditorReady_)
        return;
    if (project_->BookPages->Count() == 0) {
        ShowMessage(kAddPhotoFirst);
        return;
    }
    // The editor is told before the host's settings window opens.
    editor_.SendToEditor(fn::d2f_btnSettingsClick);
    if (ShowBookSettings)
        ShowBookSettings();
}

void TProjectCommands::btnCloseClick() {
    // Close runs the same save question as closing the window and quits only when that allows it.
    if (FormCloseQuery())
        setup_.quit();
}

} // namespace lw
