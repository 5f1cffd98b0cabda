// The main window: binding the editor channel to the request table.
#include "app/MainForm.h"

#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "publish/PublishCommands.h"

namespace lw {

TMainForm::TMainForm(MessageLoop& loop, FlashControl& swfContainer, std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), editor_(loop, swfContainer) {
    editor_.SetRequestRunner([this](const std::string& request) { DispatchRequest(request); });
}

TMainForm::~TMainForm() = default;

void TMainForm::SetPages(std::unique_ptr<TPageCommands> pages) { pages_ = std::move(pages); }

void TMainForm::SetPublish(std::unique_ptr<TPublishCommands> publish) { publish_ = std::move(publish); }

void TMainForm::SetCommands(std::unique_ptr<TProjectCommands> commands) { commands_ = std::move(commands); }

void TMainForm::DispatchRequest(std::string_view request) {
    lw::DispatchRequest(*this, request, MainFormRequests());
}

} // namespace lw
