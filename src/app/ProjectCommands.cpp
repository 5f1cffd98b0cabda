// The main window's project commands and flows, and the state the page shows of the window.
#include "app/ProjectCommands.h"

#include "app/EditorBridge.h"
#include "app/FuncNameConst.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "platform/FolderTree.h"
#include "ui/AboutForm.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ProgressForm.h"
#include "ui/UiChannel.h"

#include <array>
#include <string_view>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProductName = "Corvane Leafwright";
constexpr const char* kProjectFilter = "Leafwright Projects(*.lwr)|*.lwr";
constexpr const char* kSaveChangesQuestion = "The project has modified. Do you want to save the changes?";
constexpr const char* kReplaceQuestion = "File is exist, do you want to replace it?";
constexpr const char* kAddPhotoFirst = "Please add your photo first.";
constexpr const char* kThreePhotos = "At least three photos to be added.";

using Handler = void (TProjectCommands::*)();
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
constexpr auto kEditorHelpMenu = std::to_array<NamedHandler>({
    {fn::miHelpDocument, &TProjectCommands::miHelpDocumentClick},
    {fn::miAbout, &TProjectCommands::miAboutClick},
});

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
    explicit HideOnExit(TPhotoLoadingForm& form) : form_(form) {}
    ~HideOnExit() { form_.Hide(); }
    HideOnExit(const HideOnExit&) = delete;
    HideOnExit& operator=(const HideOnExit&) = delete;

private:
    TPhotoLoadingForm& form_;
};

} // namespace

TProjectCommands::TProjectCommands(EditorBridge& editor, UiChannel& ui, ProjectCommandsSetup setup)
    : editor_(editor), ui_(ui), setup_(std::move(setup)), config_(setup_.configFile, setup_.configFolders),
      project_(std::make_unique<TProject>()) {
    if (!setup_.quit)
        setup_.quit = [] {};
    if (!setup_.openUrl)
        setup_.openUrl = [](const std::string&) { return false; };
}

TProjectCommands::~TProjectCommands() = default;

fs::path TProjectCommands::UntitledProjectPath() const { return setup_.tempFolder / "project_temp.lwr"; }

TPhotoLoadingForm& TProjectCommands::PhotoLoadingForm() {
    if (!photoLoadingForm_)
        photoLoadingForm_ = std::make_unique<TPhotoLoadingForm>(ui_);
    return *photoLoadingForm_;
}

void TProjectCommands::FormCreate() {
    config_.Load();
    PhotoLoadingForm().Hide();
}

void TProjectCommands::FormShow() {
    std::error_code error;
    fs::create_directories(setup_.tempFolder, error);
    if (error)
        AppLog().WriteLine("[Host]: Error: cannot create the folder '" + setup_.tempFolder.string() +
                           "': " + error.message());
    projectInfo_ = "Untitled";
    const fs::path corvane = setup_.documentsFolder / "Corvane";
    // Outer first; the documents folder itself is made too when the user has none yet, so the
    // default output folder always exists.
    for (const fs::path& folder : {corvane, corvane / "Leafwright Project", corvane / "Leafwright Output"}) {
        fs::create_directories(folder, error);
        if (error)
            AppLog().WriteLine("[Host]: Error: cannot create the folder '" + folder.string() + "': " + error.message());
    }
    isBusy_ = false;
    project_ = std::make_unique<TProject>();
    ApplyNewProjectDefaults(*project_);
    isEditorReady_ = false;
    SendMainState();
}

bool TProjectCommands::FormCloseQuery() {
    // Yes always asks for a file name here; the window closes whatever the outcome.
    return AskAndSave([this] { SaveProjectAs(); });
}

bool TProjectCommands::AskAndSave(const std::function<void()>& save) {
    if (!isModified_)
        return true;
    switch (ShowMessageBox(ui_, kSaveChangesQuestion, kMainCaption, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case ModalResult::Cancel:
    case ModalResult::None:
        return false;
    case ModalResult::Yes:
        save();
        return true;
    case ModalResult::No:
    case ModalResult::OK:
        return true;
    }
    return true;
}

void TProjectCommands::FormDestroy() {
    photoLoadingForm_.reset();
    if (!DeleteFolderTree(setup_.tempFolder))
        AppLog().WriteLine("[Host]: Error: the folder '" + setup_.tempFolder.string() + "' was not deleted entirely");
    ui_.Send({{"type", "main.ended"}});
    project_ = std::make_unique<TProject>();
}

void TProjectCommands::SendMainState() {
    ui_.Send({{"type", "main.state"},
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
    photoInfo_ = std::to_string(project_->BookPages->Count()) + " photos added";
    SendMainState();
}

void TProjectCommands::SendProjectToEditor() { editor_.SendToEditor(fn::d2f_LoadProject, project_->GetXML()); }

void TProjectCommands::ShowMessage(const std::string& text) {
    ShowMessageBox(ui_, text, kMainCaption, MsgButtons::OK, MsgIcon::Information);
}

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
    startupDone_ = true;
    if (first && setup_.commandLineProject) {
        const fs::path file = *setup_.commandLineProject;
        setup_.commandLineProject.reset();
        GuardedOpen(file);
        return;
    }
    SendProjectToEditor();
}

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
    setup_.commandLineProject.reset(); // a later first handshake shows this project instead
    startupDone_ = startupDone_ || !isEditorReady_;
    GuardedOpen(path);
}

void TProjectCommands::ApplyNewProjectDefaults(TProject& project) {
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

void TProjectCommands::OpenProjectFile(const fs::path& file) {
    TPhotoLoadingForm& progress = PhotoLoadingForm();
    progress.Show();
    progress.SetPercent(0);
    progress.SetText("Loading...");
    HideOnExit hide(progress);
    // The file is read into a new project; the current one is replaced only when that worked, so
    // a file that does not load leaves the host and the editor on the previous project.
    auto next = std::make_unique<TProject>();
    const bool wasModified = isModified_;
    ApplyNewProjectDefaults(*next);
    try {
        next->LoadFromFile(file);
    } catch (...) {
        isModified_ = wasModified;
        throw;
    }
    AppLog().WriteLine("[Host] Open Project:" + file.string());
    RememberProjectFolder(file);
    if (UpgradeOldImagePages)
        UpgradeOldImagePages(*next);
    if (CheckMissingFiles)
        CheckMissingFiles(*next);
    if (RefreshImagePages)
        RefreshImagePages(*next);
    next->IsExport = false;
    project_ = std::move(next);
    SendProjectToEditor();
    projectInfo_ = project_->FileName;
    UpdatePageCountLabel();
}

void TProjectCommands::RememberProjectFolder(const fs::path& file) {
    try {
        config_.Remember(PathKey::ProjectPath, file.parent_path().string());
    } catch (const std::runtime_error& error) {
        AppLog().WriteLine(std::string("[Host]: Error:") + error.what());
    }
}

bool TProjectCommands::AskToSaveChanges() {
    // Yes runs the Save command; the command goes on also when that save was cancelled.
    return AskAndSave([this] { SaveCommand(); });
}

void TProjectCommands::NewCommand() {
    if (!AskToSaveChanges())
        return;
    project_ = std::make_unique<TProject>();
    ApplyNewProjectDefaults(*project_);
    SendProjectToEditor();
    projectInfo_ = "Untitled";
    UpdatePageCountLabel();
}

void TProjectCommands::OpenCommand() {
    if (!AskToSaveChanges())
        return;
    TOpenDialog dialog(ui_);
    dialog.Filter = kProjectFilter;
    dialog.InitialDir = config_.Value(PathKey::ProjectPath);
    if (!dialog.Execute())
        return;
    OpenProjectFile(dialog.Files.front());
}

void TProjectCommands::SaveCommand() {
    if (project_->FileName != UntitledProjectPath().string()) {
        project_->Version = GetFileVersionText(false);
        project_->Save();
        isModified_ = false;
        return;
    }
    if (SaveProjectAs())
        isModified_ = false;
}

bool TProjectCommands::SaveProjectAs() {
    TSaveDialog dialog(ui_);
    dialog.Filter = kProjectFilter;
    dialog.DefaultExt = ".lwr";
    dialog.InitialDir = config_.Value(PathKey::ProjectPath);
    if (!dialog.Execute())
        return false;
    const fs::path file = dialog.Files.front();
    std::error_code error;
    if (fs::exists(file, error)) {
        if (ShowMessageBox(ui_, kReplaceQuestion, kMainCaption, MsgButtons::YesNo, MsgIcon::Information) !=
            ModalResult::Yes)
            return false;
        // The folder beside the file with the file's name belongs to the replaced project.
        const fs::path beside = file.parent_path() / file.stem();
        if (fs::is_directory(beside, error) && !DeleteFolderTree(beside))
            AppLog().WriteLine("[Host]: Error: the folder '" + beside.string() + "' was not deleted entirely");
    }
    project_->Version = GetFileVersionText(false);
    project_->SaveToFile(file);
    SetProjectInfo(file.string());
    RememberProjectFolder(file);
    return true;
}

void TProjectCommands::ExitCommand() {
    if (AskToSaveChanges())
        setup_.quit();
}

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
            switch (CheckMissingFiles(*project_)) {
            case MissingFileOutcome::Cancelled:
                answer = 0;
                break;
            case MissingFileOutcome::EntriesRemoved:
                SendProjectToEditor();
                break;
            case MissingFileOutcome::NothingMissing:
                break;
            }
        }
    }
    editor_.SendToEditor(fn::d2f_respMainBtnClick, answer);
}

void TProjectCommands::ShowAbout() {
    TAboutForm about(ui_, GetFileVersionText(true), ReadURLConfig(setup_.programFolder / "URL.cfg", "HomePage"),
                     [this](const std::string& address) { setup_.openUrl(address); });
    about.ShowModal();
}

void TProjectCommands::FileMenuItemClick(const std::string& item) {
    if (const NamedHandler* row = FindHandler(kEditorFileMenu, item))
        (this->*row->run)();
}

void TProjectCommands::HelpMenuItemClick(const std::string& item) {
    if (const NamedHandler* row = FindHandler(kEditorHelpMenu, item))
        (this->*row->run)();
}

void TProjectCommands::PnlMResize() {
    if (isEditorReady_)
        editor_.SendToEditor(fn::onStageResize);
}

void TProjectCommands::MainCommand(const std::string& name) {
    const NamedHandler* row = FindHandler(kMainCommands, name);
    if (row == nullptr) {
        AppLog().WriteLine("[Host]: the page sent an unknown main window command '" + name + "'");
        return;
    }
    (this->*row->run)();
}

void TProjectCommands::miNewClick() { editor_.SendToEditor(fn::d2f_miNewClick); }

void TProjectCommands::miOpenClick() { editor_.SendToEditor(fn::d2f_miOpenClick); }

void TProjectCommands::miSaveAsClick() {
    if (SaveProjectAs())
        isModified_ = false;
}

void TProjectCommands::miSaveStyleAsClick() {
    if (SaveStyleAs)
        SaveStyleAs();
}

void TProjectCommands::miHelpDocumentClick() {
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
    if (!isEditorReady_)
        return;
    if (project_->BookPages->Count() == 0) {
        ShowMessage(kAddPhotoFirst);
        return;
    }
    editor_.SendToEditor(fn::d2f_btnSettingsClick);
    if (ShowBookSettings)
        ShowBookSettings();
}

void TProjectCommands::btnCloseClick() {
    if (FormCloseQuery())
        setup_.quit();
}

} // namespace lw
