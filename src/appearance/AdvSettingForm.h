// The advanced book settings dialog: page size, display area, paper, page slope, zoom scrolling
// and flip sound. Apply writes and notifies at once; OK writes and notifies only unapplied changes.
#pragma once

#include "ui/HostForm.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lw {

class TBookSetting;

class TAdvSettingForm : public HostForm {
public:
    // `notifyApplied` tells the main window that settings were applied (it answers the editor).
    TAdvSettingForm(UiChannel& ui, TBookSetting& setting, std::function<void()> notifyApplied);

    // Fills the controls from the book settings. Filling is not a change: "Apply" starts disabled
    // and only what the user does afterwards enables it.
    void FormShow();
    // A control changed by the user: enables "Apply".
    void ControlChange();
    void btnApplyClick();
    void btnOKClick();

    // Writes the controls to the book settings in their order. A width or height that is not a
    // whole number throws; what was written before it stays.
    void WriteValues();

    std::string seWidth; // the spin boxes' texts, as typed
    std::string seHeight;
    bool rbHalfPage = true;   // else "Full Page"
    bool rbCoverHard = true;  // Cover box: "Hard Paper", else "Soft Paper"
    bool rbBookHard = false;  // Book box: "Hard Paper", else "Soft Paper"
    std::int32_t tbPageSlope = 10;
    std::int32_t ZoomMove = 3; // the checked radio: 1 "Auto-Scroll", 2 "Cursor Auto-sensing", 3 "Mouse Drag"
    bool cbxUseFlipSound = true;
    bool cbxFlipSoundSynMusic = true;
    bool ApplyEnabled = false;

protected:
    nlohmann::json Controls() const override;
    nlohmann::json Describe() const override;

private:
    void TakeValues(const nlohmann::json& value);
    void ShowApplyEnabled();

    TBookSetting& Setting;
    std::function<void()> NotifyApplied;
};

} // namespace lw
