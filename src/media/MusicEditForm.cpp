// The music dialog: its control states, the file choice remembered as the music folder, the
// preview's open and stop, and Cancel putting the track back.
#include "media/MusicEditForm.h"

#include "model/Config.h"
#include "model/Project.h"
#include "ui/FileDialog.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

// The track's file and use flag are copied here so that Cancel or Close can restore them.
TMusicEditForm::TMusicEditForm(UiChannel& ui, TAudio& track, TConfig& config)
    : HostForm(ui, "musicEdit", "Add Music"), Track(track), Config(config), OldSrcFileName(track.SrcFileName),
      OldUseMusic(track.UseMusic) {
    On("cbxUseMusic", "click", [this](const nlohmann::json& value) {
        // Values that are not booleans are ignored.
        if (value.is_boolean())
            cbxUseMusicClick(value.get<bool>());
    });
    On("btnFileName", "click", [this](const nlohmann::json&) { btnFileNameButtonClick(); });
    On("BtnPlay", "click", [this](const nlohmann::json&) { BtnPlayClick(); });
    On("btnStop", "click", [this](const nlohmann::json&) { btnStopClick(); });
    // When the preview plays to its end, the dialog resets as if Stop had been pressed.
    On("mp3Player", "ended", [this](const nlohmann::json&) { btnStopClick(); });
    On("mp3Player", "error", [this](const nlohmann::json& value) {
        // The player's reason is cut to 300 characters before it goes into the error message.
        mp3PlayerError(value.is_string() ? value.get<std::string>().substr(0, 300) : std::string("cannot play"));
    });
    On("btnOK", "click", [this](const nlohmann::json&) { btnOKClick(); });
    // Cancel and the close box both go through btnCancelClick, so closing the window also restores
    // the track.
    for (const char* control : {"btnCancel", "btnClose"})
        On(control, "click", [this](const nlohmann::json&) { btnCancelClick(); });
}

// A preview still playing when the dialog goes away is reported as ended through an empty path.
TMusicEditForm::~TMusicEditForm() {
    if (!PreviewPath.empty() && OnPreviewChange)
        OnPreviewChange({});
}

// Every change of the playing file goes through here, so OnPreviewChange sees each start and each
// stop.
void TMusicEditForm::SetPreview(fs::path file) {
    PreviewPath = std::move(file);
    if (OnPreviewChange)
        OnPreviewChange(PreviewPath);
}

// Play is enabled only when music is on and a file is named. Stop starts disabled because nothing
// plays yet.
void TMusicEditForm::FormShow() {
    cbxUseMusic = Track.UseMusic;
    btnFileName = Track.SrcFileName;
    btnFileNameEnabled = Track.UseMusic;
    BtnPlayEnabled = false;
    btnStopEnabled = false;
    if (cbxUseMusic)
        BtnPlayEnabled = !btnFileName.empty();
}

// All five control states are sent together, so any handler can change several fields and then
// call this once.
void TMusicEditForm::ShowState() {
    if (!IsShowing())
        return;
    Ui().Send({{"type", ui_message::FormUpdate},
               {"id", Id()},
               {"changes",
                {{"cbxUseMusic", cbxUseMusic},
                 {"btnFileName", btnFileName},
                 {"btnFileNameEnabled", btnFileNameEnabled},
                 {"BtnPlayEnabled", BtnPlayEnabled},
                 {"btnStopEnabled", btnStopEnabled}}}});
}

// When nothing is playing, no callback runs and no message is sent.
void TMusicEditForm::StopPreview() {
    if (!PreviewPath.empty()) {
        // The callback is told before the page, so the host drops the file first.
        SetPreview({});
        if (IsShowing())
            Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", {{"preview", "stop"}}}});
    }
}

void TMusicEditForm::cbxUseMusicClick(bool checked) {
    cbxUseMusic = checked;
    Track.UseMusic = checked;
    // The file-name field keeps its text, so checking the box again re-enables Play for that name.
    if (!checked)
        Track.SrcFileName.clear(); // the field keeps showing its text
    btnFileNameEnabled = checked;
    if (checked) {
        BtnPlayEnabled = !btnFileName.empty();
    } else {
        StopPreview();
        BtnPlayEnabled = false;
        btnStopEnabled = false;
    }
    ShowState();
}

void TMusicEditForm::btnFileNameButtonClick() {
    // Any preview is stopped before the dialog opens, so the old file does not keep playing while
    // another is chosen.
    btnStopClick();
    TOpenDialog dialog(Ui());
    dialog.Filter = std::string(kMusicFileFilter);
    dialog.InitialDir = Config.Value(PathKey::musicPath);
    dialog.FileMustExist = true;
    // A cancelled dialog leaves the track and the controls as they were.
    if (!dialog.Execute())
        return;
    btnFileName = dialog.FileName;
    Track.SrcFileName = dialog.FileName;
    BtnPlayEnabled = true;
    btnStopEnabled = false;
    ShowState();
    // The chosen file's folder becomes the next starting folder of this dialog.
    Config.Remember(PathKey::musicPath, fs::path(dialog.FileName).parent_path().string());
}

void TMusicEditForm::BtnPlayClick() {
    std::error_code error;
    // A name that is empty or no longer a regular file is ignored silently; Play does nothing.
    if (btnFileName.empty() || !fs::is_regular_file(btnFileName, error))
        return;
    // An earlier preview is stopped first, so the callback sees the stop before the new start.
    StopPreview();
    SetPreview(btnFileName);
    if (IsShowing())
        Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", {{"preview", {{"play", btnFileName}}}}}});
    BtnPlayEnabled = false;
    btnStopEnabled = true;
    ShowState();
}

void TMusicEditForm::btnStopClick() {
    StopPreview();
    // Play is enabled again only when music is on and a file is named, as in FormShow.
    BtnPlayEnabled = cbxUseMusic && !btnFileName.empty();
    btnStopEnabled = false;
    ShowState();
}

void TMusicEditForm::mp3PlayerError(const std::string& reason) {
    // The path is read before StopPreview empties it, so the error can name the file.
    const std::string file = PreviewPath.string();
    StopPreview();
    BtnPlayEnabled = true;
    btnStopEnabled = false;
    ShowState();
    // The controls are updated before the throw, so the dialog is usable again when the error
    // reaches the host.
    throw std::runtime_error("Cannot play \"" + file + "\": " + reason);
}

void TMusicEditForm::btnOKClick() {
    StopPreview();
    // With no file named, OK turns music off instead of keeping it on with nothing to play.
    if (btnFileName.empty())
        Track.UseMusic = false;
    Close(ModalResult::OK);
}

void TMusicEditForm::btnCancelClick() {
    StopPreview();
    // The values saved by the constructor are restored, undoing every earlier change to the track.
    Track.SrcFileName = OldSrcFileName;
    Track.UseMusic = OldUseMusic;
    Close(ModalResult::Cancel);
}

nlohmann::json TMusicEditForm::Controls() const {
    // The control names here must match the ones the constructor registers handlers for. The
    // read-only edit has a button that raises the "btnFileName" click.
    return nlohmann::json::array({
        {{"name", "lbTitle"}, {"type", ui_control::Title}, {"caption", "Add Music"}},
        {{"name", "cbxUseMusic"}, {"type", ui_control::Check}, {"caption", "Use Music"}, {"checked", cbxUseMusic}},
        {{"name", "lbMusicFile"}, {"type", ui_control::Label}, {"caption", "Music File:"}},
        {{"name", "btnFileName"},
         {"type", ui_control::Edit},
         {"readOnly", true},
         {"text", btnFileName},
         {"enabled", btnFileNameEnabled},
         {"button", "btnFileName"}},
        {{"name", "BtnPlay"}, {"type", ui_control::Button}, {"caption", "Play"}, {"enabled", BtnPlayEnabled}},
        {{"name", "btnStop"}, {"type", ui_control::Button}, {"caption", "Stop"}, {"enabled", btnStopEnabled}},
        {{"name", "mp3Player"}, {"type", ui_control::Audio}, {"visible", false}},
        {{"name", "btnOK"}, {"type", ui_control::Button}, {"caption", "OK"}, {"default", true}},
        {{"name", "btnCancel"}, {"type", ui_control::Button}, {"caption", "Cancel"}},
        {{"name", "btnClose"}, {"type", ui_control::Close}},
    });
}

nlohmann::json TMusicEditForm::Describe() const {
    // Only the width is added to the base description; everything else comes from HostForm.
    nlohmann::json description = HostForm::Describe();
    description["width"] = 440;
    return description;
}

} // namespace lw
