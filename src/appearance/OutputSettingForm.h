// The output settings dialog: size of the published book, photo quality, play and loop options and
// full screen, read from the project's book settings when it opens and written back on OK.
#pragma once

#include "ui/HostForm.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lw {

class TBookSetting;

// The photo-quality list, in the order shown.
inline constexpr std::array<std::string_view, 12> kPhotoQualityEntries = {
    "Original size", "2000 pixels", "1500 pixels", "1200 pixels", "1024 pixels", "900 pixels",
    "800 pixels",    "600 pixels",  "400 pixels",  "300 pixels",  "200 pixels",  "100 pixels"};

// The entry a stored quality opens on: 0 "Original size", a listed size its entry, else "900 pixels".
std::string_view PhotoQualityEntry(std::int32_t quality);
// The quality an entry stores: 0 for "Original size", else the number before " pixels". Throws
// std::runtime_error for a text that is not in the list.
std::int32_t PhotoQualityValue(std::string_view entry);

class TOutputSettingForm : public HostForm {
public:
    TOutputSettingForm(UiChannel& ui, TBookSetting& setting);

    // Fills the controls from the book settings.
    void FormShow();
    // Writes the controls to the book settings in their order and closes with OK. A width or
    // height that is not a whole number throws; what was written before it stays.
    void btnOKClick();

    std::string seWidth;  // the spin boxes' texts, as typed
    std::string seHeight;
    std::string cbPhotoQuality = "900 pixels";
    bool rbAutoPlay = false; // else "Manually Play"
    bool rbAutoLoop = false; // else "No Loop"
    bool cbxFullScreen = false;

protected:
    nlohmann::json Controls() const override;
    nlohmann::json Describe() const override;

private:
    void TakeValues(const nlohmann::json& value);

    TBookSetting& Setting;
};

} // namespace lw
