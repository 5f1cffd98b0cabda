// The progress window: opened on the page as a form of kind "progress" without a modal loop.
#include "ui/ProgressForm.h"

#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <algorithm>

namespace lw {

namespace {

// Progress windows take no events: a stand-in form object for the channel's form table is not
// needed, so they use ids far from the modal forms' ids.
int NextProgressId() {
    static int next = 1 << 20;
    return ++next;
}

} // namespace

TPhotoLoadingForm::TPhotoLoadingForm(UiChannel& ui, std::string caption) : ui_(ui), caption_(std::move(caption)) {}

TPhotoLoadingForm::~TPhotoLoadingForm() { Hide(); }

void TPhotoLoadingForm::Show() {
    if (id_ != 0)
        return;
    id_ = NextProgressId();
    ui_.Send({{"type", ui_message::FormOpen},
              {"id", id_},
              {"form",
               {{"kind", "progress"}, {"caption", caption_}, {"text", text_}, {"percent", percent_}, {"controls", nlohmann::json::array()}}}});
}

void TPhotoLoadingForm::Hide() {
    if (id_ == 0)
        return;
    ui_.Send({{"type", ui_message::FormClose}, {"id", id_}, {"result", "none"}});
    id_ = 0;
}

void TPhotoLoadingForm::SetPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    Update({{"percent", percent_}});
}

void TPhotoLoadingForm::SetText(const std::string& text) {
    text_ = text;
    Update({{"text", text_}});
}

void TPhotoLoadingForm::Update(nlohmann::json changes) {
    if (id_ != 0)
        ui_.Send({{"type", ui_message::FormUpdate}, {"id", id_}, {"changes", std::move(changes)}});
}

} // namespace lw
