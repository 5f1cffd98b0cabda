// The About window's description and its link and picture handlers.
#include "ui/AboutForm.h"

namespace lw {

TAboutForm::TAboutForm(UiChannel& ui, std::string version, std::string homePage,
                       std::function<void(const std::string& address)> openUrl)
    : HostForm(ui, "about", "About"), version_(std::move(version)), homePage_(std::move(homePage)),
      openUrl_(std::move(openUrl)) {
    // The link opens a mailto: address built from the same constant that Describe shows, so the
    // text on the page and the address opened agree.
    On("lbMail", "click", [this](const nlohmann::json&) { openUrl_(std::string("mailto:") + kSupportMail); });
    On("lbHomePage", "click", [this](const nlohmann::json&) { openUrl_(homePage_); });
    // Both the picture and cancel dismiss the window; only the result differs, OK for the picture
    // and Cancel for the button.
    On("imgAbout", "click", [this](const nlohmann::json&) { Close(ModalResult::OK); });
    On("cancel", "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

nlohmann::json TAboutForm::Describe() const {
    // Keys set below are added to the base description and override any base key of the same name.
    nlohmann::json description = HostForm::Describe();
    description["picture"] = "/skin/PublishSkin/Main/about.jpg";
    description["version"] = "Version: " + version_;
    description["contact"] = "If you have any question or suggestion,please contact us:";
    description["mail"] = kSupportMail;
    description["visit"] = "or visit our home page:";
    description["homePage"] = homePage_;
    return description;
}

} // namespace lw
