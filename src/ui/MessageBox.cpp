// Message boxes: button sets, icons, the default button and the description the page renders.
#include "ui/MessageBox.h"

#include "log/CvnLog.h"
#include "ui/UiVocabulary.h"

#include <stdexcept>
#include <vector>

namespace lw {

namespace {

// The buttons in the order the page shows them; the first is the default when none is given.
std::vector<ModalResult> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
        return {ModalResult::OK};
    case MsgButtons::OKCancel:
        return {ModalResult::OK, ModalResult::Cancel};
    case MsgButtons::YesNo:
        return {ModalResult::Yes, ModalResult::No};
    case MsgButtons::YesNoCancel:
        return {ModalResult::Yes, ModalResult::No, ModalResult::Cancel};
    }
    return {ModalResult::OK};
}

// None never appears in a set, so its empty caption is never shown.
std::string_view ButtonCaption(ModalResult button) {
    switch (button) {
    case ModalResult::OK:
        return "OK";
    case ModalResult::Cancel:
        return "Cancel";
    case ModalResult::Yes:
        return "Yes";
    case ModalResult::No:
        return "No";
    case ModalResult::None:
        return "";
    }
    return "";
}

// The icon name sent as "icon" in the description.
std::string_view IconName(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return "none";
    case MsgIcon::Information:
        return "information";
    case MsgIcon::Warning:
        return "warning";
    case MsgIcon::Error:
        return "error";
    case MsgIcon::Question:
        return "question";
    }
    return "none";
}

} // namespace

// Each button's handler closes the box with that button's result; a page click on "yes" ends
// ShowModal with Yes.
MessageBox::MessageBox(UiChannel& ui, std::string text, std::string caption, MsgButtons buttons, MsgIcon icon,
                       std::optional<ModalResult> defaultButton)
    : HostForm(ui, "messageBox", std::move(caption)), text_(std::move(text)), buttons_(buttons), icon_(icon) {
    const std::vector<ModalResult> set = ButtonsOf(buttons);
    // YesNoCancel with no default button gives Yes.
    defaultButton_ = defaultButton.value_or(set.front());
    bool known = false;
    for (const ModalResult button : set) {
        known = known || button == defaultButton_;
        On(std::string(ModalResultName(button)), "click", [this, button](const nlohmann::json&) { Close(button); });
    }
    // Checked after every button was seen; OKCancel with a default of Yes throws
    // std::invalid_argument, so no box is built.
    if (!known)
        throw std::invalid_argument("message box: the default button '" +
                                    std::string(ModalResultName(defaultButton_)) + "' is not one of its buttons");
}

// The control name is the result name, which is what the page sends back as "control" in its click
// event.
nlohmann::json MessageBox::Controls() const {
    nlohmann::json controls = nlohmann::json::array();
    for (const ModalResult button : ButtonsOf(buttons_))
        controls.push_back({{"type", ui_control::Button},
                            {"name", ModalResultName(button)},
                            {"caption", ButtonCaption(button)},
                            {"default", button == defaultButton_}});
    return controls;
}

// The text and icon are added to the kind, caption and button controls HostForm describes.
nlohmann::json MessageBox::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["text"] = text_;
    description["icon"] = IconName(icon_);
    return description;
}

// Logged when no page is connected, next to the default button answered.
std::string MessageBox::Summary() const { return Caption() + ": " + text_; }

// The box lives on the stack only for ShowModal; with no page connected it returns the default
// button without showing. A default outside the set throws before anything is shown.
ModalResult ShowMessageBox(UiChannel& ui, const std::string& text, const std::string& caption, MsgButtons buttons,
                           MsgIcon icon, std::optional<ModalResult> defaultButton) {
    MessageBox box(ui, text, caption, buttons, icon, defaultButton);
    return box.ShowModal();
}

} // namespace lw
