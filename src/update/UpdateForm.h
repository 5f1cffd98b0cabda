// TUpdateForm, the "Update Center": shows the running version, downloads update.ini and the news
// of the latest version from the update server, shows the news, and offers "Download Now" when
// the latest version is newer. The downloads run on a thread of their own, so the dialog and the
// editor keep answering while they wait; the results come back to the loop as a posted call.
#pragma once

#include "ui/HostForm.h"
#include "update/Download.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lw {

inline constexpr const char* kUpdateFailed = "Failed to download updated information.";
inline constexpr const char* kUpdateConnecting = "Downloading updated information, please wait...";

struct UpdateSetup {
    std::string server;                      // the update server's address, no trailing '/'
    std::string downloadPage;                // opened by "Download Now"
    std::filesystem::path localFolder;       // gets update.ini and "what is new.xml"
    std::string currentVersion;              // "major.minor.release" of the running program
    DownloadLimits limits;
    std::size_t maxNewsBytes = 512u << 10;   // the most of the news the dialog shows
    std::function<void(const std::string& address)> openUrl;
};

class TUpdateForm : public HostForm {
public:
    TUpdateForm(UiChannel& ui, UpdateSetup setup); // runs FormCreate
    ~TUpdateForm() override;                         // runs FormDestroy

    void FormCreate();
    // Before the dialog shows: the running version, and the check started on the loop's next turn,
    // when the dialog is already on the page.
    void FormShow();
    void FormDestroy();
    void btnOKClick() { Close(ModalResult::OK); }
    void btnCloseClick() { Close(ModalResult::Cancel); }
    void lblDownloadNowClick();

    // Starts the downloads of the queue on their own thread.
    void CheckForUpdate();
    // On the loop when the downloads are done: the news, the latest version, the link or the
    // failure message. `downloaded` tells for each queued document whether it came.
    void DownloadsDone(const std::vector<bool>& downloaded);

    // The download queue: URLs[i] goes to LocalFiles[i].
    std::vector<std::string> URLs;
    std::vector<std::filesystem::path> LocalFiles;

    // What the dialog shows.
    const std::string& CurrentVersionText() const { return lblCurVerNum_; }
    const std::string& LatestVersionText() const { return lblNowVerNum_; }
    const std::string& ConnectingText() const { return lblConnecting_; }
    const std::string& ActivePage() const { return activePage_; }
    const std::string& NewsText() const { return mmVerInfo_; }
    bool DownloadNowVisible() const { return lblDownloadNowVisible_; }
    bool Failed() const { return failed_; }
    bool IsChecking() const { return worker_.joinable() && !finished_; }
    // The downloads are over and their results shown.
    bool Finished() const { return finished_; }

protected:
    nlohmann::json Describe() const override;
    std::string Summary() const override { return Caption(); }

private:
    void SendChanges(nlohmann::json changes);
    void ShowNews();
    void StopDownloads();

    UpdateSetup setup_;
    std::string lblCurVerNum_;
    std::string lblNowVerNum_;
    std::string lblConnecting_ = kUpdateConnecting;
    std::string activePage_ = "tsConnecting";
    std::string mmVerInfo_;
    bool newsCut_ = false;
    bool lblDownloadNowVisible_ = false;
    bool finished_ = false;
    bool failed_ = false;
    std::uint64_t timer_ = 0;
    std::shared_ptr<DownloadSession> session_;
    std::thread worker_;
    // Posted results find the form through this; it expires when the form goes.
    std::shared_ptr<TUpdateForm*> alive_;
};

// The running program's setup: the addresses from URL.cfg in the program folder, the local copies
// in the writable folder, the program's short version.
UpdateSetup ProgramUpdateSetup(std::function<void(const std::string& address)> openUrl);

// miUpdateClick: the update dialog, shown modally and freed.
void ShowUpdateForm(UiChannel& ui, UpdateSetup setup);

} // namespace lw
