// The embed-code dialog after a SWF (or loose-files) publish: the HTML code to paste into web
// pages, a copy button (the page's clipboard) and a way to open the output folder.
#pragma once

#include "ui/HostForm.h"

#include <functional>
#include <string>

namespace lw {

class TProject;

inline constexpr const char* kEmbedCodeHint =
    "Please copy and paste this code to every webpage you want the VidoRada to appear.";

class TPublishAsSWFForm : public HostForm {
public:
    // `showInExplorer` shows the package in the file manager ("Open output folder").
    TPublishAsSWFForm(UiChannel& ui, const TProject& project, std::function<void(const std::string&)> showInExplorer);

    const std::string& mmHTMLCode() const { return code_; }

protected:
    nlohmann::json Describe() const override;
    nlohmann::json Controls() const override;

private:
    const TProject& Project;
    std::string code_;
};

void ShowPublishAsSWFDialog(UiChannel& ui, const TProject& project,
                            const std::function<void(const std::string&)>& showInExplorer);

} // namespace lw
