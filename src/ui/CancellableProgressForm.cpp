// The cancellable progress window: kind "progress" with one button, btnCancel.
#include "ui/CancellableProgressForm.h"

#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <algorithm>

namespace lw {

TCancellableProgressForm::TCancellableProgressForm(UiChannel& ui, std::string caption)
    : HostForm(ui, "progress", std::move(caption)) {
    On("btnCancel", "click", [this](const nlohmann::json&) {
        // Pressing Cancel stops nothing by itself: it only sets the flag and tells the page, and
        // the work must read CancelRequested between its steps.
        cancelRequested_ = true;
        Update({{"cancelling", true}});
    });
}

nlohmann::json TCancellableProgressForm::Describe() const {
    nlohmann::json form = HostForm::Describe();
    form["text"] = text_;
    form["percent"] = percent_;
    return form;
}

nlohmann::json TCancellableProgressForm::Controls() const {
    return nlohmann::json::array({{{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}, {"cancel", true}}});
}

void TCancellableProgressForm::SetPercent(int percent) {
    // Example: 150 is stored as 100 and -5 as 0, so the page never receives a value outside 0 to
    // 100.
    percent_ = std::clamp(percent, 0, 100);
    Update({{"percent", percent_}});
}

void TCancellableProgressForm::SetText(const std::string& text) {
    text_ = text;
    Update({{"text", text_}});
}

void TCancellableProgressForm::Update(nlohmann::json changes) {
    // While the form is not showing nothing is sent; the value still sits in text_ or percent_,
    // which Describe reads.
    if (IsShowing())
        Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", std::move(changes)}});
}

} // namespace lw
