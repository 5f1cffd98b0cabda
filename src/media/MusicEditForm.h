// The music dialog: switches the book's music on or off, chooses its MP3 file and previews it
// through the page's audio element. Every change goes to the track at once; Cancel puts it back.
#pragma once

#include "ui/HostForm.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lw {

class TAudio;
class TConfig;

inline constexpr std::string_view kMusicFileFilter = "Support file(*.mp3;)|*.mp3";

class TMusicEditForm : public HostForm {
public:
    // Keeps `track`'s file and flag as they are now, for Cancel.
    TMusicEditForm(UiChannel& ui, TAudio& track, TConfig& config);
    ~TMusicEditForm() override;

    void FormShow();
    void cbxUseMusicClick(bool checked);
    void btnFileNameButtonClick();
    void BtnPlayClick();
    void btnStopClick();
    void btnOKClick();
    void btnCancelClick();
    // The page's audio element could not play the file: `reason` is the browser's text. Puts the
    // buttons back as before Play and throws it, for the application's error report.
    void mp3PlayerError(const std::string& reason);

    // The file the preview plays, empty when the player is closed (the media route serves it).
    const std::filesystem::path& PreviewFile() const { return PreviewPath; }
    // Told the preview's file each time it opens or closes (empty when closed).
    std::function<void(const std::filesystem::path& file)> OnPreviewChange;

    bool cbxUseMusic = false;
    std::string btnFileName; // the read-only file field
    bool btnFileNameEnabled = false;
    bool BtnPlayEnabled = false;
    bool btnStopEnabled = false;

protected:
    nlohmann::json Controls() const override;
    nlohmann::json Describe() const override;

private:
    void ShowState();
    void StopPreview();
    void SetPreview(std::filesystem::path file);

    TAudio& Track;
    TConfig& Config;
    std::string OldSrcFileName;
    bool OldUseMusic;
    std::filesystem::path PreviewPath;
};

} // namespace lw
