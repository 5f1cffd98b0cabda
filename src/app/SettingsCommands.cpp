// The book settings and music commands: which dialog each entry opens, when it opens, and what
// the editor is sent after it closes.
#include "app/SettingsCommands.h"

#include "appearance/AdvSettingForm.h"
#include "appearance/LogoForm.h"
#include "appearance/OutputSettingForm.h"
#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "log/CvnLog.h"
#include "media/MusicEditForm.h"
#include "model/Project.h"
#include "ui/UiChannel.h"

namespace lw {

TSettingsCommands::TSettingsCommands(EditorBridge& editor, UiChannel& ui, SettingsSetup setup)
    : editor_(editor), ui_(ui), setup_(std::move(setup)) {}

// Each deferred task captures this, so any one-shot timer that has not fired yet is cancelled
// before the object goes away.
TSettingsCommands::~TSettingsCommands() {
    for (const auto timer : timers_)
        ui_.Loop().CancelTimer(timer);
}

// The timer's id exists only once StartTimer returns, but the callback must know it, so it shares
// a slot that is filled afterwards and read on the tick.
void TSettingsCommands::Defer(std::function<void()> task) {
    auto id = std::make_shared<MessageLoop::TimerId>(0);
    *id = ui_.Loop().StartTimer(std::chrono::milliseconds(1), [this, id, task = std::move(task)] {
        // The id is erased before the task runs, so a task that opens a modal dialog no longer
        // counts as pending while the dialog is open.
        timers_.erase(*id); // the one-shot timer is released on its tick
        task();
    });
    timers_.insert(*id);
}

void TSettingsCommands::btnSettingsClick() {
    Defer([this] { ShowOutputSettings(false); });
}

// Unlike the editor's request, the title strip's button opens the dialog at once, with no timer.
void TSettingsCommands::TitleBarSettingClick() { ShowOutputSettings(true); }

void TSettingsCommands::btnBookAdvSettingClick() { ShowAdvSettings(); }

void TSettingsCommands::MusicEditClick() {
    Defer([this] { ShowMusicEdit(); });
}

bool TSettingsCommands::ShowOutputSettings(bool fromTitleBar) {
    TBookSetting& setting = *setup_.project().BookSetting;
    TOutputSettingForm form(ui_, setting);
    form.FormShow();
    if (form.ShowModal() != ModalResult::OK)
        return false;
    // setModified is optional in the setup, so it is checked before each call.
    if (setup_.setModified)
        setup_.setModified();
    if (fromTitleBar)
        editor_.SendToEditor(fn::d2f_OutputSettingChange, setting.GetXML());
    return true;
}

// The project is marked modified only inside the Apply callback; the OK result by itself sends
// nothing and marks nothing.
bool TSettingsCommands::ShowAdvSettings() {
    TBookSetting& setting = *setup_.project().BookSetting;
    // The settings-applied message is sent to the main window and answered before Apply returns.
    TAdvSettingForm form(ui_, setting, [this] {
        ui_.Loop().Send([this] {
            if (setup_.setModified)
                setup_.setModified();
            SettingsApplied();
        });
    });
    form.FormShow();
    return form.ShowModal() == ModalResult::OK;
}

bool TSettingsCommands::ShowMusicEdit() {
    TAudios& audios = *setup_.project().Audios;
    // The dialog always edits the first track; an empty list gets a track added before the dialog
    // opens, whatever its result.
    TAudio& track = audios.Count() > 0 ? *audios[0] : *audios.Add();
    TMusicEditForm form(ui_, track, setup_.config());
    // The path is stored under the mutex because AllowsMedia reads it on the server's thread; an
    // empty path, or one that cannot be made canonical, leaves nothing allowed.
    form.OnPreviewChange = [this](const std::filesystem::path& file) {
        std::error_code error;
        std::filesystem::path canonical = file.empty() ? file : std::filesystem::canonical(file, error);
        std::lock_guard lock(previewMutex_);
        previewFile_ = error ? std::filesystem::path() : std::move(canonical);
    };
    form.FormShow();
    const ModalResult result = form.ShowModal();
    if (result != ModalResult::OK)
        return false;
    if (setup_.setModified)
        setup_.setModified();
    editor_.SendToEditor(fn::d2f_UpdateMusicFile, track.SrcFileName, track.UseMusic);
    return true;
}

bool TSettingsCommands::AddLogoClick() {
    TLogo& logo = *setup_.project().Logo;
    TLogoForm form(ui_, logo, setup_.config());
    form.FormShow();
    if (form.ShowModal() != ModalResult::OK)
        return false;
    if (setup_.setModified)
        setup_.setModified();
    // Alpha and rotation go out rounded by RoundedLogoNumber; the other logo fields go out as
    // stored.
    editor_.SendToEditor(fn::d2f_LogoChange, logo.UseLogo, logo.FileName, logo.URL, logo.AnchorX, logo.AnchorY,
                         RoundedLogoNumber(logo.Alpha), RoundedLogoNumber(logo.Rotation), logo.AnchorXValue,
                         logo.AnchorYValue);
    return true;
}

void TSettingsCommands::LogoResized(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // The lw:: qualification calls the free function; unqualified, the name would resolve to this
    // member itself.
    lw::LogoResized(*setup_.project().Logo, x, y, width, height);
    if (setup_.setModified)
        setup_.setModified();
}

void TSettingsCommands::SettingsApplied() {
    editor_.SendToEditor(fn::d2f_SettingChange, setup_.project().BookSetting->GetXML());
}

bool TSettingsCommands::AllowsMedia(const std::filesystem::path& file) const {
    std::lock_guard lock(previewMutex_);
    // Comparison is exact path equality, so the caller's path must already be canonical.
    return !previewFile_.empty() && file == previewFile_;
}

void OnBtnSettingsClick(TSettingsCommands& settings) { settings.btnSettingsClick(); }

void OnBtnBookAdvSettingClick(TSettingsCommands& settings) {
    settings.btnBookAdvSettingClick();
}

void OnMusicEditClick(TSettingsCommands& settings) { settings.MusicEditClick(); }

} // namespace lw
