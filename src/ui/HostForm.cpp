// Host forms: the modal loop, the named control handlers and the description sent to the page.
#include "ui/HostForm.h"

#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

namespace lw {

// These are the names sent in "form.close" and used as button control names; a value outside the
// enum falls back to "none".
std::string_view ModalResultName(ModalResult result) {
    switch (result) {
    case ModalResult::None:
        return "none";
    case ModalResult::OK:
        return "ok";
    case ModalResult::Cancel:
        return "cancel";
    case ModalResult::Yes:
        return "yes";
    case ModalResult::No:
        return "no";
    }
    return "none";
}

HostForm::HostForm(UiChannel& ui, std::string kind, std::string caption)
    : ui_(ui), kind_(std::move(kind)), caption_(std::move(caption)) {}

// id_ is non-zero only while ShowModal runs, so this covers a form destroyed while still on the
// page: the channel forgets it and the page is told to close it as cancelled.
HostForm::~HostForm() {
    if (id_ != 0) {
        ui_.DetachForm(id_);
        ui_.Send({{"type", ui_message::FormClose}, {"id", id_}, {"result", ModalResultName(ModalResult::Cancel)}});
    }
}

void HostForm::On(const std::string& control, const std::string& event, ControlHandler handler) {
    // A second On for the same control and event replaces the first handler.
    handlers_[control + "." + event] = std::move(handler);
}

nlohmann::json HostForm::Describe() const {
    return {{"kind", kind_}, {"caption", caption_}, {"controls", Controls()}};
}

// Resetting result_ each time lets one form be shown again after it closed.
ModalResult HostForm::ShowModal() {
    if (id_ != 0)
        throw std::logic_error("form '" + kind_ + "' is already showing");
    result_ = ModalResult::None;
    if (!ui_.IsConnected()) {
        result_ = ResultWithoutPage();
        AppLog().WriteLine("[Host]: no editor page to show the " + kind_ + " '" + Summary() + "'; answered " +
                           std::string(ModalResultName(result_)));
        return result_;
    }
    id_ = ui_.AttachForm(*this);
    // A failed send sets a result at once, so the pump's condition already holds.
    if (!ui_.Send({{"type", ui_message::FormOpen}, {"id", id_}, {"form", Describe()}}))
        result_ = ModalResult::Cancel; // the page went away just now
    const bool closed = ui_.Loop().PumpUntil([this] { return result_ != ModalResult::None; });
    if (!closed)
        result_ = ModalResult::Cancel; // the program is ending
    // After detaching, a late event for this id is logged by the channel instead of reaching the
    // form.
    ui_.DetachForm(id_);
    id_ = 0;
    return result_;
}

// None would keep ShowModal pumping, so it becomes Cancel. Only the first Close of a showing form
// sends "form.close"; later calls just overwrite the stored result.
void HostForm::Close(ModalResult result) {
    if (result == ModalResult::None)
        result = ModalResult::Cancel;
    const bool wasOpen = id_ != 0 && result_ == ModalResult::None;
    result_ = result;
    if (wasOpen)
        ui_.Send({{"type", ui_message::FormClose}, {"id", id_}, {"result", ModalResultName(result)}});
}

// Events with no handler are logged and dropped, so the page cannot fail the host with an unknown
// control.
void HostForm::HandleEvent(const std::string& control, const std::string& event, const nlohmann::json& value) {
    const auto handler = handlers_.find(control + "." + event);
    if (handler == handlers_.end()) {
        AppLog().WriteLine("[Host]: " + kind_ + ": no handler for '" + control + "' " + event);
        return;
    }
    handler->second(value);
}

// A result already chosen is kept; otherwise Cancel ends the pump. Nothing is sent, as the page is
// gone.
void HostForm::PageLost() {
    if (result_ == ModalResult::None)
        result_ = ModalResult::Cancel;
}

} // namespace lw
