// The embed-code dialog: the filled-in embed code, copy (done by the page), open output folder.
#include "publish/PublishAsSWFForm.h"

#include "log/CvnLog.h"
#include "model/Project.h"
#include "publish/PublishTargets.h"
#include "ui/UiVocabulary.h"

namespace lw {

// The embed code is built once here, so Controls and Describe always send the same text.
TPublishAsSWFForm::TPublishAsSWFForm(UiChannel& ui, const TProject& project,
                                     std::function<void(const std::string&)> showInExplorer)
    : HostForm(ui, "publishAsSwf", "Published Successfully"), Project(project), code_(EmbedCode(project)) {
    // The page does the copying itself; the host only logs the click.
    On("btnCopyHTMLCode", "click",
       [](const nlohmann::json&) { AppLog().WriteLine("[host]:HTML code copied to the clipboard"); });
    // The dialog closes with OK before the folder is shown; an empty callback only closes it.
    On("btnOpenOutFolder", "click", [this, show = std::move(showInExplorer)](const nlohmann::json&) {
        Close(ModalResult::OK);
        if (show)
            show(Project.OutputFile);
    });
    // The Close button and the window's close control both end the dialog with Cancel.
    for (const char* control : {"btnCancel", "btnClose"})
        On(control, "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

nlohmann::json TPublishAsSWFForm::Controls() const {
    return nlohmann::json::array({
        {{"name", "grpHTMLCode"}, {"type", ui_control::Group}, {"caption", "HTML Code"}},
        {{"name", "lbHint"}, {"type", ui_control::Label}, {"caption", kEmbedCodeHint}},
        {{"name", "mmHTMLCode"}, {"type", ui_control::Memo}, {"text", code_}},
        {{"name", "btnCopyHTMLCode"}, {"type", ui_control::Button}, {"caption", "Copy HTML code to clipboard"}},
        {{"name", "btnOpenOutFolder"}, {"type", ui_control::Button}, {"caption", "Open output folder"}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Close"}, {"default", true}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

// The base description gets the code, the hint and a fixed 450 × 330 size added to it.
nlohmann::json TPublishAsSWFForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["code"] = code_;
    description["hint"] = kEmbedCodeHint;
    description["width"] = 450;
    description["height"] = 330;
    return description;
}

void ShowPublishAsSWFDialog(UiChannel& ui, const TProject& project,
                            const std::function<void(const std::string&)>& showInExplorer) {
    TPublishAsSWFForm form(ui, project, showInExplorer);
    // ShowModal waits for the dialog to close; its result is not used.
    form.ShowModal();
}

} // namespace lw
