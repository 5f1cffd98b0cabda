// The output dialog: proposed folder and name, the file-name rules, the replace question, the
// player movie sized for the book, and the auto-run files of the executable target.
#include "publish/OutputForm.h"

#include "log/CvnLog.h"
#include "media/SWFStreamReader.h"
#include "model/Project.h"
#include "publish/ExportTypes.h"
#include "publish/PublishTargets.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

// The proposed folder, under the user's documents folder.
fs::path DefaultOutputFolder(const fs::path& documentsFolder) {
    return documentsFolder / "Corvane" / "Leafwright Output";
}

// Every click handler first copies the values sent with the click into the fields, so the handler
// works with what the user typed rather than with the values proposed at show time.
TOutputForm::TOutputForm(UiChannel& ui, TProject& project, std::string exportType, TOutputPlaces places)
    : HostForm(ui, "output", "Output"), Project(project), ExportType(std::move(exportType)), Places(std::move(places)) {
    On("btnPublish", "click", [this](const nlohmann::json& value) {
        TakeValues(value);
        btnPublishClick();
    });
    On("tFilePathButton", "click", [this](const nlohmann::json& value) {
        TakeValues(value);
        tFilePathButtonClick();
    });
    // Cancel and the close button end the dialog the same way, with ModalResult::Cancel.
    for (const char* control : {"btnCancel", "btnClose"})
        On(control, "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
    // FormShortCut: Esc (key code 27) clicks the close button.
    On("form", "shortcut", [this](const nlohmann::json& value) {
        if (value.is_number_integer() && value.get<int>() == 27)
            Close(ModalResult::Cancel);
    });
}

// A value is taken only when its key is present and has the expected type; anything else keeps its
// earlier value, so a message without a field does not clear it.
void TOutputForm::TakeValues(const nlohmann::json& value) {
    if (!value.is_object())
        return;
    if (value.contains("tFilePath") && value["tFilePath"].is_string())
        tFilePath = value["tFilePath"].get<std::string>();
    if (value.contains("tFileName") && value["tFileName"].is_string())
        tFileName = value["tFileName"].get<std::string>();
    if (value.contains("cbxAutoRunFile") && value["cbxAutoRunFile"].is_boolean())
        cbxAutoRunFile = value["cbxAutoRunFile"].get<bool>();
}

void TOutputForm::FormShow() {
    const fs::path folder = DefaultOutputFolder(Places.documentsFolder);
    tFilePath = folder.string();
    const fs::path projectFile(Project.FileName);
    // A project still in its temporary file takes its title as the proposed name; otherwise the
    // file's stem is used, so "Trip.lwr" gives "Trip".
    tFileName = projectFile.filename() == "project_temp.lwr" ? Project.TitleText->Text : projectFile.stem().string();
    std::error_code ignored;
    // Errors are ignored here; only the last folder level is made, and MakeOutputFolder checks
    // again on publish.
    fs::create_directory(folder, ignored);
    // The title and the auto-run box are set only for a known export type that writes a package;
    // otherwise both keep their earlier values.
    if (const TExportType* type = FindExportType(ExportType); type != nullptr && type->writesPackage) {
        lbTitle = std::string(type->title);
        AutoRunVisible = type->autoRunOption;
    }
}

// The control list for the form; the auto-run box is sent hidden unless AutoRunVisible is set.
nlohmann::json TOutputForm::Controls() const {
    return nlohmann::json::array({
        {{"name", "lbTitle"}, {"type", ui_control::Title}, {"caption", lbTitle}},
        {{"name", "lblOutputPath"}, {"type", ui_control::Label}, {"caption", "Output Path:"}},
        {{"name", "tFilePath"}, {"type", ui_control::Edit}, {"text", tFilePath}, {"button", "tFilePathButton"}},
        {{"name", "lblFileName"}, {"type", ui_control::Label}, {"caption", "FileName:"}},
        {{"name", "tFileName"}, {"type", ui_control::Edit}, {"text", tFileName}},
        {{"name", "cbxAutoRunFile"},
         {"type", ui_control::Check},
         {"caption", "Create auto-run file for CD"},
         {"checked", cbxAutoRunFile},
         {"visible", AutoRunVisible}},
        {{"name", "btnPublish"}, {"type", ui_control::Button}, {"caption", "OK"}, {"default", true}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

nlohmann::json TOutputForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["title"] = lbTitle;
    description["exportType"] = ExportType;
    description["width"] = 448;
    description["height"] = 220;
    return description;
}

// The steps run in order: name check, folder, output path, replace question, player movie,
// auto-run files, close. Each early return leaves the dialog open for another try.
void TOutputForm::btnPublishClick() {
    if (!IsValidFileName(tFileName)) {
        ShowMessageBox(Ui(), kInvalidFileNameMessage);
        return;
    }
    if (!MakeOutputFolder())
        return;
    Project.OutputFile = PackagePath(tFilePath, tFileName);
    // An existing package is replaced only after a Yes; any other answer keeps the dialog open.
    if (fs::exists(Project.OutputFile) &&
        ShowMessageBox(Ui(), kReplaceQuestion, kMainCaption, MsgButtons::YesNo, MsgIcon::Information) != ModalResult::Yes)
        return;
    // The player movie sized for the book. A stale copy from an earlier book is removed first, so
    // that a missing installation movie fails the publish instead of using another book's player.
    const fs::path player = Places.tempFolder / "Player.swf";
    try {
        fs::create_directories(Places.tempFolder);
        fs::remove(player);
        ResizeSwfStage(Places.programFolder / "res" / "Other" / "Player.swf", player, Project.BookSetting->SwfWd,
                       Project.BookSetting->SwfHt, [this](const std::string& text) { ShowMessageBox(Ui(), text); });
    } catch (const std::exception& error) {
        // The error is logged and shown but the click goes on. Because the old copy was removed at
        // 748, no Player.swf from an earlier book is left behind.
        AppLog().WriteLine(std::string("[host]:Err Msg:") + error.what());
        ShowMessageBox(Ui(), error.what());
    }
    // Auto-run files are written only when the export type offers them and the box is checked. A
    // write failure keeps the dialog open.
    if (ExportTypeOf(ExportType).autoRunOption && cbxAutoRunFile) {
        try {
            // The CD starts the published book: see the auto-run decision in the notes.
            WriteAutorunFile(fs::path(Project.OutputFile).parent_path(), Project.OutputFile, Places.programFolder);
        } catch (const std::exception& error) {
            ShowMessageBox(Ui(), std::string("Cannot write the auto-run files: ") + error.what());
            return;
        }
    }
    Close(ModalResult::OK);
}

// A relative path is refused. An existing folder is accepted as it is. Otherwise the folder is
// made together with its parents.
bool TOutputForm::MakeOutputFolder() {
    const fs::path folder = tFilePath;
    if (!folder.is_absolute()) {
        ShowMessageBox(Ui(), "Please choose the folder to publish into: \"" + tFilePath + "\" is not a full folder path.");
        return false;
    }
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    // A typed folder that does not exist yet is made, with the folders above it.
    fs::create_directories(folder, error);
    // The folder may still not be a directory even without an error, for example when a file of
    // that name is in the way; the reason text covers that case.
    if (error || !fs::is_directory(folder, error)) {
        const std::string reason = error ? error.message() : std::string("a file of that name is in the way");
        AppLog().WriteLine("[host]:Err Msg:cannot make the output folder " + tFilePath + ": " + reason);
        ShowMessageBox(Ui(), "The folder \"" + tFilePath + "\" cannot be made: " + reason + ".");
        return false;
    }
    AppLog().WriteLine("[host]:made the output folder " + tFilePath);
    return true;
}

void TOutputForm::tFilePathButtonClick() {
    TBrowseForFolder browser(Ui(), "Select Directory", tFilePath);
    if (!browser.Execute())
        return;
    tFilePath = browser.Folder().string();
    // The new folder is sent to the page only while the form is on screen; otherwise only the
    // field changes.
    if (IsShowing())
        Ui().Send({{"type", ui_message::OutputFolder}, {"tFilePath", tFilePath}});
}

ModalResult ShowOutputDialog(UiChannel& ui, const std::string& exportType, TProject& project,
                             const TOutputPlaces& places) {
    // FormShow fills in the proposed folder, name and title before the modal run begins.
    TOutputForm form(ui, project, exportType, places);
    form.FormShow();
    return form.ShowModal();
}

} // namespace lw
