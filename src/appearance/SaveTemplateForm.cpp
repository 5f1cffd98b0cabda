// The Save Template dialog's handlers.
#include "appearance/SaveTemplateForm.h"

#include "appearance/TemplateSaver.h"
#include "log/CvnLog.h"
#include "model/Project.h"
#include "ui/FileNameRules.h"
#include "ui/MessageBox.h"
#include "ui/UiVocabulary.h"

#include <system_error>

namespace lw {

namespace fs = std::filesystem;

// The edit box starts with the book's title text. The project is held by reference, so it must
// outlive the form.
TSaveTemplateForm::TSaveTemplateForm(UiChannel& ui, const TProject& project, fs::path programFolder,
                                     fs::path writableFolder, std::function<void()> saved)
    : HostForm(ui, "saveTemplate", "Save Template"), edtFileName(project.TitleText->Text), project_(project),
      programFolder_(std::move(programFolder)), writableFolder_(std::move(writableFolder)), saved_(std::move(saved)) {
    // The click carries the page's controls as an object. Only a string under "edtFileName"
    // replaces the text, so a click without one saves under the text already held.
    On("btnOK", "click", [this](const nlohmann::json& value) {
        if (value.is_object() && value.contains("edtFileName") && value["edtFileName"].is_string())
            edtFileName = value["edtFileName"].get<std::string>();
        btnOKClick();
    });
    // Either control name closes with Cancel, without saving, and saved_ does not run.
    for (const char* control : {"btnCancel", "cancel"})
        On(control, "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

// The edit box is built from edtFileName, so each time the controls are sent it shows the current
// text.
nlohmann::json TSaveTemplateForm::Controls() const {
    return nlohmann::json::array({
        {{"name", "lbFileName"}, {"type", ui_control::Label}, {"caption", "FileName:"}},
        {{"name", "edtFileName"}, {"type", ui_control::Edit}, {"text", edtFileName}},
        {{"name", "btnOK"}, {"type", ui_control::Button}, {"caption", "OK"}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}},
    });
}

void TSaveTemplateForm::btnOKClick() {
    // Each failed check shows its message and returns without closing, so the user can correct the
    // name and press OK again.
    if (edtFileName.empty()) {
        ShowMessageBox(Ui(), kEmptyTemplateNameMessage);
        return;
    }
    if (!IsValidFileName(edtFileName)) {
        ShowMessageBox(Ui(), kInvalidFileNameMessage);
        return;
    }
    // For the name "Blue" this is Blue.xml in the user's template folder.
    const fs::path styleFile = TemplateStyleFile(writableFolder_, edtFileName);
    std::error_code error;
    // An existence check that fails counts as no file, so no question is asked. Any answer but Yes
    // leaves the dialog open and writes nothing.
    if (fs::exists(styleFile, error) &&
        ShowMessageBox(Ui(), kFileExistsQuestion, kMainCaption, MsgButtons::YesNo, MsgIcon::Information) !=
            ModalResult::Yes)
        return;
    // A write failure is logged and shown, and the dialog stays open with saved_ not run.
    try {
        SaveProjectAsTemplate(project_, styleFile, programFolder_);
    } catch (const std::exception& failure) {
        AppLog().WriteLine(std::string("[Host]: Error:") + failure.what());
        ShowMessageBox(Ui(), failure.what(), kMainCaption, MsgButtons::OK, MsgIcon::Error);
        return;
    }
    AppLog().WriteLine("[Host]: template saved: " + styleFile.string());
    if (saved_)
        saved_();
    Close(ModalResult::OK);
}

bool ShowSaveTemplateDialog(UiChannel& ui, const TProject& project, const fs::path& programFolder,
                            const fs::path& writableFolder, std::function<void()> saved) {
    TSaveTemplateForm form(ui, project, programFolder, writableFolder, std::move(saved));
    // True only after btnOKClick has saved and closed with OK.
    return form.ShowModal() == ModalResult::OK;
}

} // namespace lw
