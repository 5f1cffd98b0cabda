// The About window: the splash picture, the short version, the support mail link and the home
// page link; a click on the picture closes it.
#pragma once

#include "ui/HostForm.h"

#include <functional>
#include <string>

namespace lw {

inline constexpr const char* kSupportMail = "support@corvane.com";

class TAboutForm : public HostForm {
public:
    // `openUrl` opens a web or mail address (the desktop's handler).
    TAboutForm(UiChannel& ui, std::string version, std::string homePage,
               std::function<void(const std::string& address)> openUrl);

protected:
    nlohmann::json Describe() const override;

private:
    std::string version_;
    std::string homePage_;
    std::function<void(const std::string&)> openUrl_;
};

} // namespace lw
