// The logo dialog ("Add Logo"): switches the book's logo on or off, chooses its file (remembered as
// the logo folder), its link, its anchor and its transparency. Browse writes the chosen file to the
// logo at once; OK writes the rest; Cancel puts back the file, link and switch it opened with.
#pragma once

#include "ui/HostForm.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lw {

class TConfig;
class TLogo;

inline constexpr std::string_view kLogoFileFilter =
    "Support file(*.swf;*.jpg;*.bmp;*.jpeg;*.png)|*.swf;*.jpg;*.bmp;*.jpeg;*.png|SWF file(*.swf)|*.swf|"
    "Image file(*.jpg;*.bmp;*.jpeg;*.png)|*.jpg;*.bmp;*.jpeg;*.png";
// What the link box shows for an empty link; OK with exactly this text stores no link.
inline constexpr std::string_view kEmptyLogoLink = "http://";

// "f2d_onLogoResized": where the editor placed the logo (offsets from its anchors) and its size.
void LogoResized(TLogo& logo, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// A logo number as "d2f_LogoChange" sends it: rounded to the nearest whole number (0 for one that
// is not a number, the nearest end for one beyond the range).
std::int32_t RoundedLogoNumber(double value);

class TLogoForm : public HostForm {
public:
    TLogoForm(UiChannel& ui, TLogo& logo, TConfig& config);

    // Remembers the logo's file, link and switch, and fills the controls from the logo.
    void FormShow();
    // The file dialog; a chosen file goes into the file box and the logo at once.
    void btnBrowseClick();
    // Writes the controls to the logo and closes with OK.
    void btnOKClick();
    // Puts back the remembered file, link and switch and closes with Cancel.
    void btnCancelClick();
    // The page went away while the dialog showed: as Cancel.
    void PageLost() override;

    bool cbxUseLogo = false;
    std::string edtFileName;
    std::string edtURL;
    std::string anchorX = "left";   // "left", "center" or "right": the checked "Position" radio
    std::string anchorY = "bottom"; // "top", "center" or "bottom"
    std::int32_t tbAlpha = 10;      // the "Transparence:" slider, 1 to 10

protected:
    nlohmann::json Controls() const override;
    nlohmann::json Describe() const override;

private:
    void TakeValues(const nlohmann::json& value);
    void PutBack();

    TLogo& Logo;
    TConfig& Config;
    std::string OldFileName;
    std::string OldURL;
    bool OldUseLogo = false;
};

} // namespace lw
