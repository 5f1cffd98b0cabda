// The logo dialog: how the controls are filled from the logo, what Browse, OK and Cancel write,
// and the description the page draws it from.
#include "appearance/LogoForm.h"

#include "model/Config.h"
#include "model/Project.h"
#include "ui/FileDialog.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace lw {

namespace {

// The slider's range: SliderPosition clamps every alpha into it, and Controls sends the same two
// numbers as the slider's min and max.
constexpr std::int32_t kAlphaMin = 1;
constexpr std::int32_t kAlphaMax = 10;
// Caps on texts taken from the page: TakeText keeps only the first 4096 bytes of a file name and
// the first 2048 of a link.
constexpr std::size_t kMaxFileName = 4096;
constexpr std::size_t kMaxLink = 2048;

// A value of the page's OK: kept only when it has the kind asked for; texts cut to a bound.
void TakeText(const nlohmann::json& values, const char* name, std::size_t limit, std::string& into) {
    if (const auto found = values.find(name); found != values.end() && found->is_string())
        into = found->get<std::string>().substr(0, limit);
}

// A value is taken only when it is exactly one of the allowed texts, so "Left", "" or a number
// leaves the field as it was.
void TakeChoice(const nlohmann::json& values, const char* name, std::initializer_list<const char*> allowed,
                std::string& into) {
    if (const auto found = values.find(name); found != values.end() && found->is_string())
        for (const char* choice : allowed)
            if (found->get<std::string>() == choice)
                into = choice;
}

// Any number becomes a slider position: 3.4 gives 3, 2.5 rounds away from zero to 3, 0.2 rounds to
// 0 and is raised to 1, 37 falls to 10, and NaN or infinity gives 10.
std::int32_t SliderPosition(double alpha) {
    if (!std::isfinite(alpha))
        return kAlphaMax;
    return static_cast<std::int32_t>(std::clamp(std::round(alpha), double(kAlphaMin), double(kAlphaMax)));
}

} // namespace

TLogoForm::TLogoForm(UiChannel& ui, TLogo& logo, TConfig& config)
    : HostForm(ui, "logo", "Add Logo"), Logo(logo), Config(config) {
    On("btnBrowse", "click", [this](const nlohmann::json& value) {
        TakeValues(value); // what the user typed so far stays in the boxes
        btnBrowseClick();
    });
    // OK takes the page's current values before writing, so the logo gets what the page shows, not
    // what the fields held when the dialog opened.
    On("btnOK", "click", [this](const nlohmann::json& value) {
        TakeValues(value);
        btnOKClick();
    });
    // Cancel and the title bar's close control both go through btnCancelClick, so either one
    // restores the remembered values.
    for (const char* control : {"btnCancel", "btnClose"})
        On(control, "click", [this](const nlohmann::json&) { btnCancelClick(); });
}

void TLogoForm::FormShow() {
    // Only the file, link and switch are remembered, because PutBack restores only these; the
    // anchors and alpha reach the logo only on OK.
    OldFileName = Logo.FileName;
    OldURL = Logo.URL;
    OldUseLogo = Logo.UseLogo;
    cbxUseLogo = Logo.UseLogo;
    edtFileName = Logo.FileName;
    // An empty link shows as kEmptyLogoLink, and btnOKClick turns that exact text back into an
    // empty link, so an untouched box stores no link.
    edtURL = Logo.URL.empty() ? std::string(kEmptyLogoLink) : Logo.URL;
    // Any other anchor, such as "" or "Left", opens on "center", so exactly one radio in each
    // group is checked.
    anchorX = Logo.AnchorX == "left" || Logo.AnchorX == "right" ? Logo.AnchorX : "center";
    anchorY = Logo.AnchorY == "top" || Logo.AnchorY == "bottom" ? Logo.AnchorY : "center";
    // The stored alpha is a double; 7.6, for example, opens the slider on 8.
    tbAlpha = SliderPosition(Logo.Alpha);
}

void TLogoForm::TakeValues(const nlohmann::json& value) {
    // A value that is not an object, such as null or an array, changes no field.
    if (!value.is_object())
        return;
    // Each field changes only when the page sends it with the expected type; a missing or mistyped
    // entry keeps the previous value.
    if (const auto found = value.find("cbxUseLogo"); found != value.end() && found->is_boolean())
        cbxUseLogo = found->get<bool>();
    TakeText(value, "edtFileName", kMaxFileName, edtFileName);
    TakeText(value, "edtURL", kMaxLink, edtURL);
    TakeChoice(value, "anchorX", {"left", "center", "right"}, anchorX);
    TakeChoice(value, "anchorY", {"top", "center", "bottom"}, anchorY);
    // Any JSON number is accepted here and is rounded and clamped the same way as the stored
    // alpha.
    if (const auto found = value.find("tbAlpha"); found != value.end() && found->is_number())
        tbAlpha = SliderPosition(found->get<double>());
}

void TLogoForm::btnBrowseClick() {
    TOpenDialog dialog(Ui());
    dialog.Filter = std::string(kLogoFileFilter);
    // The dialog starts in the folder that an earlier Browse remembered under logoPath.
    dialog.InitialDir = Config.Value(PathKey::logoPath);
    dialog.FileMustExist = true;
    // A cancelled file dialog leaves the box, the logo and the remembered folder unchanged.
    if (!dialog.Execute())
        return;
    edtFileName = dialog.FileName;
    // The logo's file changes here, before OK, which is why FormShow keeps OldFileName for Cancel
    // to put back.
    Logo.FileName = dialog.FileName;
    // The chosen file's folder is remembered for the next Browse: "/art/logo.png" stores "/art".
    Config.Remember(PathKey::logoPath, std::filesystem::path(dialog.FileName).parent_path().string());
    // The page is told only when it is showing, and the message carries only the new text of
    // edtFileName.
    if (IsShowing())
        Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", {{"edtFileName", edtFileName}}}});
}

void TLogoForm::btnOKClick() {
    // OK writes every field, the file included, so a name typed after Browse replaces the browsed
    // one.
    Logo.UseLogo = cbxUseLogo;
    Logo.FileName = edtFileName;
    Logo.URL = edtURL == kEmptyLogoLink ? std::string() : edtURL;
    Logo.AnchorX = anchorX;
    Logo.AnchorY = anchorY;
    // tbAlpha is already a whole number from 1 to 10, and it is stored in Alpha as that whole
    // number.
    Logo.Alpha = tbAlpha;
    Close(ModalResult::OK);
}

void TLogoForm::PutBack() {
    Logo.FileName = OldFileName;
    Logo.URL = OldURL;
    Logo.UseLogo = OldUseLogo;
}

void TLogoForm::btnCancelClick() {
    PutBack();
    Close(ModalResult::Cancel);
}

void TLogoForm::PageLost() {
    // A page lost after OK or Cancel keeps that outcome; only a dialog that is still open with no
    // result is undone, as Cancel would do.
    if (Result() == ModalResult::None)
        PutBack();
    HostForm::PageLost();
}

// The four numbers are stored as sent, with no check of range or sign.
void LogoResized(TLogo& logo, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    logo.AnchorXValue = x;
    logo.AnchorYValue = y;
    logo.Width = width;
    logo.Height = height;
}

// Examples: 2.5 gives 3, -2.5 gives -3, 1e12 gives 2147483647, and NaN gives 0.
std::int32_t RoundedLogoNumber(double value) {
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the cast because converting a double outside the int32 range is
    // undefined behaviour.
    return static_cast<std::int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

nlohmann::json TLogoForm::Controls() const {
    const auto radio = [](const char* name, const char* caption, bool checked) {
        return nlohmann::json{{"name", name}, {"caption", caption}, {"checked", checked}};
    };
    // The group is enabled by cbxUseLogo as it stands when the controls are described; the anchor
    // radios come back from the page as the plain values anchorX and anchorY, which TakeChoice
    // reads.
    return nlohmann::json::array({
        {{"name", "cbxUseLogo"}, {"type", ui_control::Check}, {"caption", "Use Logo"}, {"checked", cbxUseLogo}},
        {{"name", "gbLogo"},
         {"type", ui_control::Group},
         {"enabled", cbxUseLogo},
         {"controls",
          nlohmann::json::array({
              {{"name", "edtFileName"},
               {"type", ui_control::Edit},
               {"caption", "Logo File:"},
               {"text", edtFileName},
               {"button", "btnBrowse"}},
              {{"name", "edtURL"}, {"type", ui_control::Edit}, {"caption", "Link To:"}, {"text", edtURL}},
              {{"name", "gbPosition"},
               {"type", ui_control::Group},
               {"caption", "Position"},
               {"controls",
                nlohmann::json::array(
                    {{{"name", "gbAnchorX"},
                      {"type", ui_control::Radios},
                      {"items",
                       {radio("rbLeft", "Left", anchorX == "left"), radio("rbCenterX", "Center X", anchorX == "center"),
                        radio("rbRight", "Right", anchorX == "right")}}},
                     {{"name", "gbAnchorY"},
                      {"type", ui_control::Radios},
                      {"items",
                       {radio("rbTop", "Top", anchorY == "top"), radio("rbCenterY", "Center Y", anchorY == "center"),
                        radio("rbBottom", "Bottom", anchorY == "bottom")}}}})}},
              {{"name", "tbAlpha"},
               {"type", ui_control::Slider},
               {"caption", "Transparence:"},
               {"min", kAlphaMin},
               {"max", kAlphaMax},
               {"position", tbAlpha}},
          })}},
        {{"name", "btnOK"}, {"type", ui_control::Button}, {"caption", "OK"}, {"default", true}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

nlohmann::json TLogoForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    // The base description is kept, and only its width is set for this dialog.
    description["width"] = 420;
    return description;
}

} // namespace lw
