// The advanced book settings dialog: the controls' mappings to the book settings, "Apply" and its
// enabling, and the notification of the main window.
#include "appearance/AdvSettingForm.h"

#include "appearance/SpinBoxValue.h"
#include "model/Project.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <algorithm>

namespace lw {

namespace {

// Bounds of the page width and height: the spin boxes' min and max in Controls, and the range
// WriteValues passes to SpinBoxValue.
constexpr std::int32_t kPageSizeMin = 1;
constexpr std::int32_t kPageSizeMax = 999999;
// Bounds of the page slope slider; FormShow and TakeValues clamp tbPageSlope into them, so a
// stored 15 shows as 10.
constexpr std::int32_t kSlopeMin = 0;
constexpr std::int32_t kSlopeMax = 10;

// Copies one named value from a form payload into a field, but only when the name is present and
// its JSON kind matches the field's; otherwise the field keeps its value. Strings are cut to 64
// characters. Integers are clamped to ±1000000 before the cast, so 5000000 becomes 1000000, and a
// fractional number such as 2.5 is ignored.
template <typename T>
void Take(const nlohmann::json& values, const char* name, T& into) {
    const auto found = values.find(name);
    if (found == values.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean())
            into = found->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (found->is_string())
            into = found->get<std::string>().substr(0, 64);
    } else {
        if (found->is_number_integer())
            into = static_cast<T>(std::clamp<std::int64_t>(found->get<std::int64_t>(), -1000000, 1000000));
    }
}

} // namespace

// Each handler that carries the form's values takes them into the fields first, so ControlChange,
// Apply and OK act on what the user sees. Cancel and Close ignore the payload and close without
// writing.
TAdvSettingForm::TAdvSettingForm(UiChannel& ui, TBookSetting& setting, std::function<void()> notifyApplied)
    : HostForm(ui, "advSetting", "Book Advanced Settings"), Setting(setting), NotifyApplied(std::move(notifyApplied)) {
    On("form", "change", [this](const nlohmann::json& value) {
        TakeValues(value);
        ControlChange();
    });
    On("btnApply", "click", [this](const nlohmann::json& value) {
        TakeValues(value);
        btnApplyClick();
    });
    On("btnOK", "click", [this](const nlohmann::json& value) {
        TakeValues(value);
        btnOKClick();
    });
    for (const char* control : {"btnCancel", "btnClose"})
        On(control, "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

void TAdvSettingForm::FormShow() {
    seWidth = std::to_string(Setting.PageWd);
    seHeight = std::to_string(Setting.PageHt);
    rbHalfPage = Setting.PageType == "halfPage";
    rbCoverHard = Setting.HardCover;
    rbBookHard = Setting.HardPage;
    tbPageSlope = std::clamp(Setting.PageSlope, kSlopeMin, kSlopeMax);
    // Any stored value other than 1 or 2 shows as 3, "Mouse Drag"; for example 0 becomes 3.
    ZoomMove = Setting.ZoomMove == 1 || Setting.ZoomMove == 2 ? Setting.ZoomMove : 3;
    cbxUseFlipSound = Setting.UseFlipSound;
    cbxFlipSoundSynMusic = Setting.FlipSoundSynMusic;
    ApplyEnabled = false;
}

// A payload that is not an object is ignored whole, and names it lacks leave their fields
// unchanged.
void TAdvSettingForm::TakeValues(const nlohmann::json& value) {
    if (!value.is_object())
        return;
    Take(value, "seWidth", seWidth);
    Take(value, "seHeight", seHeight);
    Take(value, "rbHalfPage", rbHalfPage);
    Take(value, "rbCoverHard", rbCoverHard);
    Take(value, "rbBookHard", rbBookHard);
    Take(value, "tbPageSlope", tbPageSlope);
    // Take only bounds integers to ±1000000, so the slope needs its own clamp: 25 becomes 10 and
    // -3 becomes 0.
    tbPageSlope = std::clamp(tbPageSlope, kSlopeMin, kSlopeMax);
    // ZoomMove is not checked here; WriteValues and Controls both read any value other than 1 or 2
    // as 3.
    Take(value, "ZoomMove", ZoomMove);
    Take(value, "cbxUseFlipSound", cbxUseFlipSound);
    Take(value, "cbxFlipSoundSynMusic", cbxFlipSoundSynMusic);
}

// While the form is not showing, only the field changes; Controls reports it as the Apply button's
// "enabled" the next time the form is described.
void TAdvSettingForm::ShowApplyEnabled() {
    if (IsShowing())
        Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", {{"applyEnabled", ApplyEnabled}}}});
}

void TAdvSettingForm::ControlChange() {
    // Only the first change after a show or an apply sends the update; later changes return here.
    if (ApplyEnabled)
        return;
    ApplyEnabled = true;
    ShowApplyEnabled();
}

void TAdvSettingForm::WriteValues() {
    Setting.PageWd = SpinBoxValue("Width:", seWidth, kPageSizeMin, kPageSizeMax);
    Setting.PageHt = SpinBoxValue("Height:", seHeight, kPageSizeMin, kPageSizeMax);
    Setting.PageType = rbHalfPage ? "halfPage" : "page";
    // The zoom value is stored normalised: 1 and 2 pass through, and anything else, such as 0 or
    // 7, is stored as 3.
    Setting.ZoomMove = ZoomMove == 1 || ZoomMove == 2 ? ZoomMove : 3;
    Setting.HardCover = rbCoverHard;
    Setting.HardPage = rbBookHard;
    Setting.PageSlope = tbPageSlope;
    Setting.UseFlipSound = cbxUseFlipSound;
    Setting.FlipSoundSynMusic = cbxFlipSoundSynMusic;
}

// "Apply" is disabled once the values are written, so that a width that is not a whole number
// leaves it enabled and a later OK still tells the editor about what was written before it.
void TAdvSettingForm::btnApplyClick() {
    WriteValues();
    ApplyEnabled = false;
    ShowApplyEnabled();
    // NotifyApplied may be empty, and the check keeps an empty function from being called.
    if (NotifyApplied)
        NotifyApplied();
}

void TAdvSettingForm::btnOKClick() {
    WriteValues();
    // ApplyEnabled is false when Apply already notified and nothing changed since, so OK then
    // closes without a second notice.
    if (ApplyEnabled && NotifyApplied)
        NotifyApplied();
    // Reached only when WriteValues returns; if it throws, Close is not called.
    Close(ModalResult::OK);
}

nlohmann::json TAdvSettingForm::Controls() const {
    // Both spin boxes share the page-size bounds and a step of 2; their text is the field as
    // typed, not a parsed number.
    const auto spin = [](const char* name, const char* caption, const char* hint, const std::string& text) {
        return nlohmann::json{{"name", name}, {"type", ui_control::Spin},       {"caption", caption},     {"hint", hint},
                              {"text", text}, {"min", kPageSizeMin}, {"max", kPageSizeMax}, {"step", 2}};
    };
    // Each radio pair below is built from one bool and its negation, so exactly one item of a pair
    // is checked.
    const auto radio = [](const char* name, const char* caption, bool checked) {
        return nlohmann::json{{"name", name}, {"caption", caption}, {"checked", checked}};
    };
    // Rebuilt from the fields on each call. "Mouse Drag" is checked for any ZoomMove other than 1
    // or 2, as in WriteValues. The flip-sound sync box is enabled only while "Use Flip Sound" is
    // checked, and Apply's enabled state is ApplyEnabled.
    return nlohmann::json::array({
        {{"name", "gbPageSize"},
         {"type", ui_control::Group},
         {"caption", "Page Size"},
         {"controls", {spin("seWidth", "Width:", "Book Page Width", seWidth),
                       spin("seHeight", "Height:", "Book Page Height", seHeight)}}},
        {{"name", "gbDisplayArea"},
         {"type", ui_control::Radios},
         {"caption", "Display Area"},
         {"items", {radio("rbFullPage", "Full Page", !rbHalfPage), radio("rbHalfPage", "Half Page", rbHalfPage)}}},
        {{"name", "gbPaperType"},
         {"type", ui_control::Group},
         {"caption", "Paper Type"},
         {"controls",
          {{{"name", "gbCover"},
            {"type", ui_control::Radios},
            {"caption", "Cover"},
            {"items", {radio("rbCoverHard", "Hard Paper", rbCoverHard), radio("rbCoverSoft", "Soft Paper", !rbCoverHard)}}},
           {{"name", "gbBook"},
            {"type", ui_control::Radios},
            {"caption", "Book"},
            {"items", {radio("rbBookSoft", "Soft Paper", !rbBookHard), radio("rbBookHard", "Hard Paper", rbBookHard)}}}}}},
        {{"name", "tbPageSlope"},
         {"type", ui_control::Slider},
         {"caption", "Page Slope Alpha:"},
         {"min", kSlopeMin},
         {"max", kSlopeMax},
         {"position", tbPageSlope}},
        {{"name", "gbZoom"},
         {"type", ui_control::Radios},
         {"caption", "Scrolling-Zoom In"},
         {"items",
          {radio("rbCursorSensing", "Cursor Auto-sensing", ZoomMove == 2), radio("rbAutoScroll", "Auto-Scroll", ZoomMove == 1),
           radio("rbMouseDrag", "Mouse Drag", ZoomMove != 1 && ZoomMove != 2)}}},
        {{"name", "cbxUseFlipSound"}, {"type", ui_control::Check}, {"caption", "Use Flip Sound"}, {"checked", cbxUseFlipSound}},
        {{"name", "cbxFlipSoundSynMusic"},
         {"type", ui_control::Check},
         {"caption", "Also turn off flip sound when click \"Music\" button"},
         {"checked", cbxFlipSoundSynMusic},
         {"enabled", cbxUseFlipSound}},
        {{"name", "btnOK"}, {"type", ui_control::Button}, {"caption", "OK"}, {"default", true}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}},
        {{"name", "btnApply"}, {"type", ui_control::Button}, {"caption", "Apply"}, {"enabled", ApplyEnabled}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

// The base description with a fixed width of 420 added.
nlohmann::json TAdvSettingForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["width"] = 420;
    return description;
}

} // namespace lw
