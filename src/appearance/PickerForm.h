// The resource pickers (TThumbForm, TSwfBgForm, TControlBarForm): a host form with the shared
// dialog chrome whose client area is a picker page on its own socket. The page asks for the
// folder's files ("f2d_SWFInitEnd", answered with "d2f_SendFilePath2Flash") and reports each
// click ("f2d_SelectItem"), which is applied at once; OK keeps the last pick, Cancel puts the
// remembered file back. TPickers opens them, one socket each.
#pragma once

#include "appearance/PickerTargets.h"
#include "ui/HostForm.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class Channel;
class EditorBridge;
class Server;
class SocketFlashControl;
class TProject;

class TPickerForm : public HostForm {
public:
    // A pick: the file, and for control bars the bar's name.
    using SelectCallback = std::function<void(const std::string& file, const std::string& name)>;

    // `pickerId`: the N of the page's socket /bridge?movie=picker&id=N (`channel`).
    TPickerForm(UiChannel& ui, Channel& channel, int pickerId, const PickerTarget& target,
                std::filesystem::path programFolder, SelectCallback onSelect);
    ~TPickerForm() override;

    const PickerTarget& Target() const { return target_; }

    void btnOKClick() { Close(ModalResult::OK); }
    void btnCancelClick() { Close(ModalResult::Cancel); }
    // The title bar's close button: OK in TSwfBgForm, Cancel in the others.
    void CloseButtonClick();
    // A click on the title bar image without moving: Cancel in TThumbForm, nothing elsewhere.
    void TitleImageClick();

    // A request of the picker page (an invoke text).
    void OnPickerCall(const std::string& request);

protected:
    nlohmann::json Describe() const override;

private:
    void SendFileList();

    const PickerTarget& target_;
    std::filesystem::path programFolder_;
    int pickerId_;
    SelectCallback onSelect_;
    std::unique_ptr<SocketFlashControl> control_;
    std::set<std::string> listed_; // the files sent to the page: the only ones a pick may name
};

// Opens pickers for the main window, each on a socket channel of its own.
class TPickers {
public:
    TPickers(UiChannel& ui, Server& server, std::filesystem::path programFolder);

    // "f2d_ShowThumbForm": opens the picker of `key` modally on `project`, telling `editor` about
    // every pick; returns the modal result, or nothing when the key opens no picker.
    std::optional<ModalResult> Show(std::string_view key, TProject& project, EditorBridge& editor);

private:
    UiChannel& ui_;
    Server& server_;
    std::filesystem::path programFolder_;
    int nextId_ = 1;
};

} // namespace lw
