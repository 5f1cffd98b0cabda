// The output settings dialog: the photo-quality list and its rounding, the radio mappings and the
// order in which OK writes the values.
#include "appearance/OutputSettingForm.h"

#include "appearance/SpinBoxValue.h"
#include "model/NumberText.h"
#include "model/Project.h"
#include "ui/UiVocabulary.h"

#include <algorithm>
#include <stdexcept>

namespace lw {

namespace {

// Every sized entry of kPhotoQualityEntries ends with this suffix, and PhotoQualityValue cuts off
// exactly its length.
constexpr std::string_view kPixels = " pixels";
// These bounds for width and height are used both by the spin boxes in Controls and by
// SpinBoxValue on OK.
constexpr std::int32_t kSwfSizeMin = 1;
constexpr std::int32_t kSwfSizeMax = 2000;

// Texts are cut to 64 bytes; the names read this way are the two spin boxes and the quality list.
void TakeText(const nlohmann::json& values, const char* name, std::string& into) {
    if (const auto found = values.find(name); found != values.end() && found->is_string())
        into = found->get<std::string>().substr(0, 64);
}

void TakeFlag(const nlohmann::json& values, const char* name, bool& into) {
    if (const auto found = values.find(name); found != values.end() && found->is_boolean())
        into = found->get<bool>();
}

} // namespace

// 0 gives "Original size". 1200 builds "1200 pixels", which is listed, so that entry is returned.
// 1000 or -5 builds a text that is not listed, so "900 pixels" is returned.
std::string_view PhotoQualityEntry(std::int32_t quality) {
    if (quality == 0)
        return kPhotoQualityEntries[0];
    const std::string wanted = std::to_string(quality) + std::string(kPixels);
    const auto found = std::find(kPhotoQualityEntries.begin(), kPhotoQualityEntries.end(), wanted);
    return found != kPhotoQualityEntries.end() ? *found : std::string_view("900 pixels");
}

std::int32_t PhotoQualityValue(std::string_view entry) {
    // The list check comes first, so only listed entries reach the parse below, and every sized
    // entry ends with kPixels.
    if (std::find(kPhotoQualityEntries.begin(), kPhotoQualityEntries.end(), entry) == kPhotoQualityEntries.end())
        throw std::runtime_error("Photo Quality: \"" + std::string(entry.substr(0, 40)) + "\" is not in the list");
    if (entry == kPhotoQualityEntries[0])
        return 0;
    // For "1500 pixels" the last 7 characters are dropped and "1500" is parsed within 1 to 100000;
    // every listed size lies in that range, so the parse yields a value.
    return static_cast<std::int32_t>(*ParseDecimalInteger(entry.substr(0, entry.size() - kPixels.size()), 1, 100000));
}

TOutputSettingForm::TOutputSettingForm(UiChannel& ui, TBookSetting& setting)
    : HostForm(ui, "outputSetting", "Output Settings"), Setting(setting) {
    On("btnOK", "click", [this](const nlohmann::json& value) {
        TakeValues(value);
        btnOKClick();
    });
    for (const char* control : {"btnCancel", "btnClose"})
        On(control, "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

void TOutputSettingForm::FormShow() {
    // The spin boxes hold text, so the stored numbers become decimal strings here and are parsed
    // again only on OK.
    seWidth = std::to_string(Setting.SwfWd);
    seHeight = std::to_string(Setting.SwfHt);
    cbPhotoQuality = std::string(PhotoQualityEntry(Setting.PhotoQuality));
    // 0 means auto play and auto loop; any other stored value opens on "Manually Play" or "No
    // Loop", and OK then writes 1.
    rbAutoPlay = Setting.PlayType == 0;
    rbAutoLoop = Setting.LoopType == 0;
    cbxFullScreen = Setting.IsOpenFullScreen;
}

void TOutputSettingForm::TakeValues(const nlohmann::json& value) {
    if (!value.is_object())
        return;
    // Values the page does not send, or sends with another type, keep what FormShow or an earlier
    // read put there.
    TakeText(value, "seWidth", seWidth);
    TakeText(value, "seHeight", seHeight);
    TakeText(value, "cbPhotoQuality", cbPhotoQuality);
    TakeFlag(value, "rbAutoPlay", rbAutoPlay);
    TakeFlag(value, "rbAutoLoop", rbAutoLoop);
    TakeFlag(value, "cbxFullScreen", cbxFullScreen);
}

void TOutputSettingForm::btnOKClick() {
    // Order matters: an unlisted quality throws before anything is written, but a bad height
    // throws after the quality, play, loop and width have already been written.
    Setting.PhotoQuality = PhotoQualityValue(cbPhotoQuality);
    Setting.PlayType = rbAutoPlay ? 0 : 1;
    Setting.LoopType = rbAutoLoop ? 0 : 1;
    Setting.SwfWd = SpinBoxValue("Width:", seWidth, kSwfSizeMin, kSwfSizeMax);
    Setting.SwfHt = SpinBoxValue("Height:", seHeight, kSwfSizeMin, kSwfSizeMax);
    Setting.IsOpenFullScreen = cbxFullScreen;
    // The dialog closes only after every line above has succeeded.
    Close(ModalResult::OK);
}

nlohmann::json TOutputSettingForm::Controls() const {
    // Both spin boxes step by 2 within 1 to 2000, and they get the text as typed rather than a
    // parsed number.
    const auto spin = [](const char* name, const char* caption, const char* hint, const std::string& text) {
        return nlohmann::json{{"name", name}, {"type", ui_control::Spin},  {"caption", caption}, {"hint", hint},
                              {"text", text}, {"min", kSwfSizeMin}, {"max", kSwfSizeMax}, {"step", 2}};
    };
    // Each radio pair takes both checked states from one boolean, so exactly one radio is checked;
    // the page reports the pair back as the rbAutoPlay or rbAutoLoop flag.
    return nlohmann::json::array({
        spin("seWidth", "Width:", "Output Swf Width", seWidth),
        spin("seHeight", "Height:", "Output Swf Height", seHeight),
        {{"name", "cbPhotoQuality"},
         {"type", ui_control::List},
         {"caption", "Photo Quality:"},
         {"items", kPhotoQualityEntries},
         {"text", cbPhotoQuality}},
        {{"name", "gbPlay"},
         {"type", ui_control::Radios},
         {"caption", "Play Options"},
         {"items", {{{"name", "rbManuallyPlay"}, {"caption", "Manually Play"}, {"checked", !rbAutoPlay}},
                    {{"name", "rbAutoPlay"}, {"caption", "Auto Play"}, {"checked", rbAutoPlay}}}}},
        {{"name", "gbLoop"},
         {"type", ui_control::Radios},
         {"caption", "Loop Options"},
         {"items", {{{"name", "rbNoLoop"}, {"caption", "No Loop"}, {"checked", !rbAutoLoop}},
                    {{"name", "rbAutoLoop"}, {"caption", "Auto Loop"}, {"checked", rbAutoLoop}}}}},
        {{"name", "cbxFullScreen"}, {"type", ui_control::Check}, {"caption", "Open in Full-Screen"}, {"checked", cbxFullScreen}},
        {{"name", "btnOK"}, {"type", ui_control::Button}, {"caption", "OK"}, {"default", true}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

nlohmann::json TOutputSettingForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    // The base description is kept, and only its width is set for this dialog.
    description["width"] = 380;
    return description;
}

} // namespace lw
