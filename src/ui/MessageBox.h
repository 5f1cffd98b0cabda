// Message boxes: a text, a caption, an icon and one of the button sets OK, OK+Cancel, Yes+No,
// Yes+No+Cancel, shown modally by the editor page. With no page connected the box is logged and
// answers its default button.
#pragma once

#include "ui/HostForm.h"

#include <optional>
#include <string>

namespace lw {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };

// The caption of the main window's and the publish flow's message boxes.
inline constexpr const char* kMainCaption = "Infomation";
// The question before a project or a template replaces a file of the same name.
inline constexpr const char* kFileExistsQuestion = "File is exist, do you want to replace it?";

class MessageBox : public HostForm {
public:
    // The default button is the first of the set unless given (it must belong to the set).
    MessageBox(UiChannel& ui, std::string text, std::string caption, MsgButtons buttons, MsgIcon icon,
               std::optional<ModalResult> defaultButton = std::nullopt);

    ModalResult DefaultButton() const { return defaultButton_; }

protected:
    nlohmann::json Describe() const override;
    nlohmann::json Controls() const override;
    ModalResult ResultWithoutPage() const override { return defaultButton_; }
    std::string Summary() const override;

private:
    std::string text_;
    MsgButtons buttons_;
    MsgIcon icon_;
    ModalResult defaultButton_;
};

// Shows one message box and returns the button pressed.
ModalResult ShowMessageBox(UiChannel& ui, const std::string& text, const std::string& caption = kMainCaption,
                           MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::Information,
                           std::optional<ModalResult> defaultButton = std::nullopt);

} // namespace lw
