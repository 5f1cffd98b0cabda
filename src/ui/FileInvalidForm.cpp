// The "File invalid" dialog: its description, its three buttons and the Cancel warning.
#include "ui/FileInvalidForm.h"

#include "log/CvnLog.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

namespace lw {

namespace {

// The heading shown above the list of missing files; Describe sends it as "hint".
constexpr const char* kHint = "The following files used by this project cannot be found:";

} // namespace

// The button names match the controls the page renders for the kind "fileInvalid"; HandleEvent
// finds each handler under the key "btnDelete.click" and so on.
TFileInvalidForm::TFileInvalidForm(UiChannel& ui, std::vector<std::string> lines)
    : HostForm(ui, "fileInvalid", "File invalid"), lines_(std::move(lines)) {
    On("btnDelete", "click", [this](const nlohmann::json&) { btnDeleteClick(); });
    On("btnLocate", "click", [this](const nlohmann::json&) { btnLocateClick(); });
    On("btnCancel", "click", [this](const nlohmann::json&) { btnCancelClick(); });
}

// Puts a line feed only between lines, so there is none at the end and no lines give an empty
// text; {"a.jpg","b.jpg"} gives "a.jpg\nb.jpg".
std::string TFileInvalidForm::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

nlohmann::json TFileInvalidForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["hint"] = kHint;
    description["text"] = Text();
    // True only when OnLocate is set, so the page shows the Locate... button only when it has
    // something to call.
    description["locate"] = static_cast<bool>(OnLocate);
    return description;
}

std::string TFileInvalidForm::Summary() const {
    return Caption() + ": " + std::to_string(lines_.size()) + " missing file(s)";
}

// The work may open a nested modal dialog whose loop keeps routing this form's events, so a second
// click meanwhile is logged and dropped. On an exception busy_ is cleared before rethrowing, so
// later clicks are not ignored for good.
void TFileInvalidForm::RunOnce(const char* button, const std::function<void()>& work) {
    if (busy_) {
        AppLog().WriteLine(std::string("[Host]: File invalid: ") + button + " ignored while another choice is open");
        return;
    }
    busy_ = true;
    try {
        work();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TFileInvalidForm::btnDeleteClick() {
    RunOnce("Delete", [this] {
        if (OnDelete)
            OnDelete();
        // Closes with OK even when OnDelete is unset.
        Close(ModalResult::OK);
    });
}

void TFileInvalidForm::btnLocateClick() {
    RunOnce("Locate", [this] {
        if (!OnLocate)
            return;
        const std::optional<LocateResult> found = OnLocate();
        // Nothing changes when no folder was chosen or the dialog was closed while the nested
        // dialog ran.
        if (!found || !IsShowing())
            return;
        lines_ = found->lines;
        if (lines_.empty()) {
            Close(ModalResult::OK);
            return;
        }
        // The dialog stays open; only the text and the note change on the page.
        Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", {{"text", Text()}, {"note", found->note}}}});
    });
}

void TFileInvalidForm::btnCancelClick() {
    RunOnce("Cancel", [this] {
        // Any other answer leaves the dialog open. With no page the message box answers its
        // default, OK, so the dialog closes with Cancel.
        if (ShowMessageBox(Ui(), kCancelMissingFilesWarning, "Warning", MsgButtons::OKCancel, MsgIcon::Warning) ==
            ModalResult::OK)
            Close(ModalResult::Cancel);
    });
}

} // namespace lw
