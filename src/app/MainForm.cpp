// The main window: binding the editor channel to the request table.
#include "app/MainForm.h"

namespace lw {

TMainForm::TMainForm(MessageLoop& loop, FlashControl& swfContainer, std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), editor_(loop, swfContainer) {
    editor_.SetRequestRunner([this](const std::string& request) { DispatchRequest(request); });
}

void TMainForm::DispatchRequest(std::string_view request) {
    lw::DispatchRequest(*this, request, MainFormRequests());
}

} // namespace lw
