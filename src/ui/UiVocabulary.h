// The vocabulary of the /ui channel, declared once on the host: the message types in each
// direction and the control kinds of host forms. The page declares the same in
// web/editor/uiVocabulary.js; a test ties the two.
#pragma once

#include <array>
#include <string_view>

namespace lw {

enum class UiDirection { ToPage, ToHost };

// X(direction, constant, text)
#define LW_UI_MESSAGE_TYPES(X)                                                                     \
    X(ToPage, FormOpen, "form.open")                                                               \
    X(ToPage, FormUpdate, "form.update")                                                           \
    X(ToPage, FormClose, "form.close")                                                             \
    X(ToPage, MainState, "main.state")                                                             \
    X(ToPage, MainEnded, "main.ended")                                                             \
    X(ToPage, PublishProgress, "publish.progress")                                                 \
    X(ToPage, OutputFolder, "output.folder")                                                       \
    X(ToHost, FormEvent, "form.event")                                                             \
    X(ToHost, MainCommand, "main.command")

// X(constant, text): the "type" of a control in a form's description.
#define LW_UI_CONTROL_KINDS(X)                                                                     \
    X(Title, "title")                                                                              \
    X(Label, "label")                                                                              \
    X(Edit, "edit")                                                                                \
    X(Memo, "memo")                                                                                \
    X(Check, "check")                                                                              \
    X(Button, "button")                                                                            \
    X(Group, "group")                                                                              \
    X(Progress, "progress")                                                                        \
    X(Spin, "spin")                                                                                \
    X(List, "list")                                                                                \
    X(Radios, "radios")                                                                            \
    X(Slider, "slider")                                                                            \
    X(Audio, "audio")                                                                              \
    X(Close, "close")

// The named constants: lw::ui_message::FormOpen == "form.open", lw::ui_control::Button == "button".
namespace ui_message {
#define LW_UI_MESSAGE_CONSTANT(direction, constant, text) inline constexpr std::string_view constant = text;
LW_UI_MESSAGE_TYPES(LW_UI_MESSAGE_CONSTANT)
#undef LW_UI_MESSAGE_CONSTANT
} // namespace ui_message

namespace ui_control {
#define LW_UI_CONTROL_CONSTANT(constant, text) inline constexpr std::string_view constant = text;
LW_UI_CONTROL_KINDS(LW_UI_CONTROL_CONSTANT)
#undef LW_UI_CONTROL_CONSTANT
} // namespace ui_control

struct UiMessageType {
    UiDirection direction;
    std::string_view name;
};

// The tables, in the order of the lists.
inline constexpr std::array kUiMessageTypes = {
#define LW_UI_MESSAGE_ROW(direction, constant, text) UiMessageType{UiDirection::direction, ui_message::constant},
    LW_UI_MESSAGE_TYPES(LW_UI_MESSAGE_ROW)
#undef LW_UI_MESSAGE_ROW
};

inline constexpr std::array kUiControlKinds = {
#define LW_UI_CONTROL_ROW(constant, text) ui_control::constant,
    LW_UI_CONTROL_KINDS(LW_UI_CONTROL_ROW)
#undef LW_UI_CONTROL_ROW
};

} // namespace lw
