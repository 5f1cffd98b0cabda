// TMainForm: the main window. It owns the editor channel of its player control `swfContainer`
// and runs the editor's requests through the request table. Grows with the project commands.
#pragma once

#include "bridge/Dispatcher.h"
#include "bridge/EditorBridge.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lw {

class TMainForm;
class TPageCommands;
class TProjectCommands;
class TPublishCommands;
class TSettingsCommands;

// The main window's request table (RequestTable.cpp).
std::span<const RequestRoute<TMainForm>> MainFormRequests();
// The parts of the window its request handlers run on; null while the window has no such part
// (its requests are then ignored).
TProjectCommands* RequestTarget(TMainForm& form, TProjectCommands*);
TPageCommands* RequestTarget(TMainForm& form, TPageCommands*);
TPublishCommands* RequestTarget(TMainForm& form, TPublishCommands*);
TSettingsCommands* RequestTarget(TMainForm& form, TSettingsCommands*);

class TMainForm {
public:
    // `programFolder` is where the installation files are read (flmres.dat, res/, skin/).
    TMainForm(MessageLoop& loop, FlashControl& swfContainer, std::filesystem::path programFolder);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    EditorBridge& Editor() { return editor_; }
    // The project and its commands (ProjectCommands.h); the window owns them. Without them the
    // project requests are ignored (tests of the bridge alone).
    void SetCommands(std::unique_ptr<TProjectCommands> commands);
    TProjectCommands* Commands() { return commands_.get(); }
    // The page commands (PageCommands.h), made on the project commands; the window owns them.
    void SetPages(std::unique_ptr<TPageCommands> pages);
    TPageCommands* Pages() { return pages_.get(); }
    // The publish commands (app/PublishCommands.h), reading the project commands' project.
    void SetPublish(std::unique_ptr<TPublishCommands> publish);
    TPublishCommands* Publish() { return publish_.get(); }
    // The book settings and music dialogs (app/SettingsCommands.h).
    void SetSettings(std::unique_ptr<TSettingsCommands> settings);
    TSettingsCommands* Settings() { return settings_.get(); }
    const std::filesystem::path& ProgramDir() const { return programFolder_; }

    // Runs one request from the editor page (on a later turn of the loop; see EditorBridge).
    void DispatchRequest(std::string_view request);

    template <typename... Args>
    bool SendToEditor(std::string_view name, const Args&... args) {
        return editor_.SendToEditor(name, args...);
    }
    void Log(const std::string& line) const { editor_.Log(line); }

private:
    void LinkCommands();

    std::filesystem::path programFolder_;
    EditorBridge editor_;
    std::unique_ptr<TProjectCommands> commands_;
    std::unique_ptr<TPageCommands> pages_; // after commands_: destroyed before them
    std::unique_ptr<TSettingsCommands> settings_; // after commands_: destroyed before them
    std::unique_ptr<TPublishCommands> publish_; // last: a running job stops before the project goes
};

} // namespace lw
