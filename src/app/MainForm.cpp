// The main window: binding the editor channel to the request table, and its commands to each other.
#include "app/MainForm.h"

#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "app/PublishCommands.h"
#include "app/SettingsCommands.h"

namespace lw {

TMainForm::TMainForm(MessageLoop& loop, FlashControl& swfContainer, std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), editor_(loop, swfContainer) {
    editor_.SetRequestRunner([this](const std::string& request) { DispatchRequest(request); });
}

TMainForm::~TMainForm() {
    // The publish commands go first (a running job stops); they must not call back meanwhile.
    if (publish_)
        publish_->OnPublishEnded = nullptr;
    if (commands_)
        commands_->IsPublishing = nullptr;
}

void TMainForm::SetPages(std::unique_ptr<TPageCommands> pages) { pages_ = std::move(pages); }

void TMainForm::SetPublish(std::unique_ptr<TPublishCommands> publish) {
    publish_ = std::move(publish);
    LinkCommands();
}

void TMainForm::SetCommands(std::unique_ptr<TProjectCommands> commands) {
    commands_ = std::move(commands);
    LinkCommands();
}

// While a book is being published the project commands refuse New and Open and keep a handed-over
// project until the publish has ended.
void TMainForm::LinkCommands() {
    if (!commands_ || !publish_)
        return;
    commands_->IsPublishing = [this] { return publish_ && publish_->IsPublishing(); };
    publish_->OnPublishEnded = [this] {
        if (commands_)
            commands_->PublishEnded();
    };
}

TProjectCommands* RequestTarget(TMainForm& form, TProjectCommands*) { return form.Commands(); }

TPageCommands* RequestTarget(TMainForm& form, TPageCommands*) { return form.Pages(); }

TPublishCommands* RequestTarget(TMainForm& form, TPublishCommands*) { return form.Publish(); }

TSettingsCommands* RequestTarget(TMainForm& form, TSettingsCommands*) { return form.Settings(); }

void TMainForm::SetSettings(std::unique_ptr<TSettingsCommands> settings) { settings_ = std::move(settings); }

void TMainForm::DispatchRequest(std::string_view request) {
    lw::DispatchRequest(*this, request, MainFormRequests());
}

} // namespace lw
