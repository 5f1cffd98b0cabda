// The progress dialog: its description, its updates ("publish.progress" messages) and the
// percentages of the job's stages.
#include "publish/PublishForm.h"

#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <algorithm>
#include <cmath>

namespace lw {

// Stage 1 maps the page index onto 10..90: value 5 of 10 pages gives 5/10*80 = 40, plus 10, so 50;
// value 1 of 32 gives 2.5, rounded to 2, so 12. Unknown stages give an empty step, which Apply
// ignores.
TProgressStep ProgressStep(int stage, int value, int pageCount) {
    switch (stage) {
    case 1:
        // No page count leaves the dialog as it is rather than dividing by zero.
        if (pageCount <= 0)
            return {};
        // std::nearbyint rounds half to even in the default rounding mode.
        return {"process image...",
                static_cast<int>(std::nearbyint(static_cast<double>(value) / pageCount * 80.0)) + 10};
    case 2:
        return {"process audio...", 10};
    case 3:
        return {"process build file...", 100};
    }
    return {};
}

TPublishForm::TPublishForm(UiChannel& ui) : HostForm(ui, "publish", "Output") {
    // Both buttons end the modal dialog with the Cancel result.
    for (const char* button : {"btnCancel", "btnClose"})
        On(button, "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

nlohmann::json TPublishForm::Controls() const {
    return nlohmann::json::array({
        {{"name", "lbProcess"}, {"type", ui_control::Label}, {"caption", text_}},
        {{"name", "ProgressBar"}, {"type", ui_control::Progress}, {"value", percent_}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}, {"default", true}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

nlohmann::json TPublishForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    // The current text and percent go into the description, so a page that builds the dialog later
    // starts from the latest state rather than the defaults.
    description["text"] = text_;
    description["percent"] = percent_;
    description["width"] = 447;
    description["height"] = 234;
    return description;
}

void TPublishForm::SetPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    SendState();
}

void TPublishForm::SetText(const std::string& text) {
    text_ = text;
    SendState();
}

void TPublishForm::Apply(const TProgressStep& step) {
    // A step with neither field sends no update to the page.
    if (!step.text && !step.percent)
        return;
    if (step.text)
        text_ = *step.text;
    if (step.percent)
        percent_ = std::clamp(*step.percent, 0, 100);
    SendState();
}

void TPublishForm::SendState() {
    // While hidden only the fields change; Describe carries them when the dialog is shown.
    if (IsShowing())
        Ui().Send({{"type", ui_message::PublishProgress}, {"text", text_}, {"percent", percent_}});
}

} // namespace lw
