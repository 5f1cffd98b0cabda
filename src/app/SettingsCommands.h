// The book settings and music commands of the main window: the output settings dialog from the
// editor and from the title strip, the advanced settings dialog with its settings-applied message,
// the logo dialog and the music dialog; each tells the editor what changed.
#pragma once

#include "bridge/Dispatcher.h"
#include "loop/MessageLoop.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <span>

namespace lw {

class EditorBridge;
class TConfig;
class TProject;
class UiChannel;

struct SettingsSetup {
    std::function<TProject&()> project;
    std::function<TConfig&()> config;          // path.cfg: the remembered music folder
    std::function<void()> setModified;         // the project changed through a dialog
};

class TSettingsCommands {
public:
    TSettingsCommands(EditorBridge& editor, UiChannel& ui, SettingsSetup setup);
    ~TSettingsCommands();
    TSettingsCommands(const TSettingsCommands&) = delete;
    TSettingsCommands& operator=(const TSettingsCommands&) = delete;

    // "f2d_btnSettingsClick": the output settings dialog on a 1 ms one-shot timer, so that the
    // request returns first; nothing is sent after OK.
    void btnSettingsClick();
    // The title strip's Setting button: the output settings dialog; after OK the editor gets
    // "d2f_OutputSettingChange" with the settings.
    void TitleBarSettingClick();
    // "f2d_btnBookAdvSettingClick": the advanced settings dialog.
    void btnBookAdvSettingClick();
    // "f2d_AddLogoClick": the logo dialog; after OK the editor gets "d2f_LogoChange".
    bool AddLogoClick();
    // "f2d_onLogoResized": stores the logo's offsets and size the editor reports.
    void LogoResized(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // "f2d_MusicEditClick": the music dialog on a 1 ms one-shot timer; after OK the editor gets
    // "d2f_UpdateMusicFile" with the track's file and flag.
    void MusicEditClick();

    // The main window's answer to the settings-applied message: "d2f_SettingChange".
    void SettingsApplied();

    // Whether the media route may serve `file` (canonical): the music dialog's preview while it
    // plays. Called on the server's thread.
    bool AllowsMedia(const std::filesystem::path& file) const;

    // Opens the output settings dialog; true on OK. `fromTitleBar` selects what OK sends.
    bool ShowOutputSettings(bool fromTitleBar);
    bool ShowAdvSettings();
    bool ShowMusicEdit();

private:
    void Defer(std::function<void()> task);

    EditorBridge& editor_;
    UiChannel& ui_;
    SettingsSetup setup_;
    std::set<MessageLoop::TimerId> timers_;
    mutable std::mutex previewMutex_;
    std::filesystem::path previewFile_; // canonical; empty while no preview plays
};

// "f2d_btnSettingsClick", "f2d_btnBookAdvSettingClick", "f2d_MusicEditClick": no arguments.
void OnBtnSettingsClick(TSettingsCommands& settings);
void OnBtnBookAdvSettingClick(TSettingsCommands& settings);
void OnMusicEditClick(TSettingsCommands& settings);

} // namespace lw
