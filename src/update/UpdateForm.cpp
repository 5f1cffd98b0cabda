// The update dialog: its queue, the downloads on their own thread, and what it shows afterwards.
#include "update/UpdateForm.h"

#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "loop/TimerEx.h"
#include "platform/Paths.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"
#include "update/UpdateInfo.h"

#include <algorithm>
#include <system_error>

namespace lw {

namespace {

// How much of a refused version text goes into the log.
constexpr std::size_t kLoggedVersionChars = 80;

} // namespace

// alive_ holds a pointer to this form. The timer and posted callbacks keep only weak_ptrs to it,
// so once FormDestroy resets it they find nothing and do nothing.
TUpdateForm::TUpdateForm(UiChannel& ui, UpdateSetup setup)
    : HostForm(ui, "update", "Update Center"), setup_(std::move(setup)),
      alive_(std::make_shared<TUpdateForm*>(this)) {
    On("btnOK", "click", [this](const nlohmann::json&) { btnOKClick(); });
    On("btnClose", "click", [this](const nlohmann::json&) { btnCloseClick(); });
    On("lblDownloadNow", "click", [this](const nlohmann::json&) { lblDownloadNowClick(); });
    FormCreate();
}

TUpdateForm::~TUpdateForm() { FormDestroy(); }

// Index 0 is update.ini and index 1 is the news, in the same order in both lists. The server has
// no trailing '/', and each path starts with one.
void TUpdateForm::FormCreate() {
    URLs = {setup_.server + std::string(kUpdateIniPath), setup_.server + std::string(kNewsPath)};
    LocalFiles = {setup_.localFolder / kUpdateIniFile, setup_.localFolder / kNewsFile};
}

// timer_ keeps the timer's id, so FormDestroy can cancel the check if the form goes before the
// timer fires.
void TUpdateForm::FormShow() {
    lblCurVerNum_ = setup_.currentVersion;
    std::weak_ptr<TUpdateForm*> form = alive_;
    timer_ = TTimerEx::Start(Ui().Loop(), "", [form](std::string) {
        if (const auto alive = form.lock())
            (*alive)->CheckForUpdate();
    });
}

// The order matters. Cancelling the timer keeps a new check from starting, StopDownloads ends and
// joins the worker, and resetting alive_ last turns a result already posted to the loop into a
// no-op.
void TUpdateForm::FormDestroy() {
    if (timer_ != 0)
        Ui().Loop().CancelTimer(timer_);
    StopDownloads();
    alive_.reset();
}

// Stop wakes the waiting transfer and makes later items fail without starting, so the join does
// not wait out the time limits.
void TUpdateForm::StopDownloads() {
    if (session_)
        session_->Stop();
    if (worker_.joinable())
        worker_.join();
}

void TUpdateForm::CheckForUpdate() {
    // The timer has fired, so there is nothing left to cancel. worker_ stays joinable after its
    // thread ends, until it is joined, so a second call returns at the next line.
    timer_ = 0;
    if (worker_.joinable())
        return; // one check per opening
    std::vector<DownloadItem> queue;
    // Only pairs present in both lists are queued. Both lists are emptied, so their contents are
    // used once.
    for (std::size_t i = 0; i < std::min(URLs.size(), LocalFiles.size()); ++i)
        queue.push_back({URLs[i], LocalFiles[i]});
    URLs.clear();
    LocalFiles.clear();
    // DownloadSession starts libcurl and builds a multi handle, and either may throw. The check
    // then ends at once on this thread, with every item counted as failed.
    try {
        session_ = std::make_shared<DownloadSession>();
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: update check: ") + error.what());
        DownloadsDone(std::vector<bool>(queue.size(), false));
        return;
    }
    // The loop outlives the worker: the form joins it before it goes.
    MessageLoop* loop = &Ui().Loop();
    std::weak_ptr<TUpdateForm*> form = alive_;
    // The thread owns its copies of the session pointer, the queue and the limits. It only posts
    // the results, so DownloadsDone runs on the loop's thread and never on the worker.
    worker_ = std::thread([session = session_, queue = std::move(queue), limits = setup_.limits, loop, form] {
        std::vector<bool> downloaded = DownloadAll(*session, queue, limits);
        loop->Post([form, downloaded = std::move(downloaded)] {
            if (const auto alive = form.lock())
                (*alive)->DownloadsDone(downloaded);
        });
    });
}

void TUpdateForm::DownloadsDone(const std::vector<bool>& downloaded) {
    finished_ = true;
    bool failed = std::find(downloaded.begin(), downloaded.end(), false) != downloaded.end();
    // Older news left by an earlier check is shown even when this download failed.
    const std::filesystem::path news = setup_.localFolder / kNewsFile;
    std::error_code error;
    // When the news file is missing or cannot be checked, the check counts as failed even if every
    // download worked.
    if (std::filesystem::is_regular_file(news, error)) {
        const auto [text, cut] = ReadNewsText(news, setup_.maxNewsBytes);
        activePage_ = "tsVerInfo";
        mmVerInfo_ = text;
        newsCut_ = cut;
    } else {
        failed = true;
    }
    if (!failed) {
        // The version is compared only when nothing failed. Current "2.0.10" against latest "2.1"
        // gives 2, so the link shows; "2.1.0" against "2.1" gives 0, so it stays hidden.
        const std::string latest = ReadIniString(setup_.localFolder / kUpdateIniFile, "Leafwright", "Version", "");
        try {
            lblDownloadNowVisible_ = CompareVersions(lblCurVerNum_, latest) == 2;
            lblNowVerNum_ = latest;
        } catch (const std::invalid_argument&) {
            AppLog().WriteLine("[Host]: update check: update.ini names no version: \"" +
                               latest.substr(0, kLoggedVersionChars) + "\"");
            failed = true;
        }
    }
    failed_ = failed;
    if (failed)
        lblConnecting_ = kUpdateFailed;
    // The whole description goes to the page before the modal message box, so the page already
    // shows the failed state behind the box.
    SendChanges(Describe());
    if (failed)
        ShowMessageBox(Ui(), kUpdateFailed, kMainCaption, MsgButtons::OK, MsgIcon::Warning);
}

void TUpdateForm::lblDownloadNowClick() {
    // The test on openUrl keeps an empty std::function from being called, which would throw
    // std::bad_function_call.
    if (lblDownloadNowVisible_ && setup_.openUrl)
        setup_.openUrl(setup_.downloadPage);
}

nlohmann::json TUpdateForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["lblCurVer"] = "You current version:";
    description["lblCurVerNum"] = lblCurVerNum_;
    description["lblNowVer"] = "The lastest version:";
    description["lblNowVerNum"] = lblNowVerNum_;
    description["lblDownloadNow"] = {{"caption", "Download Now"}, {"visible", lblDownloadNowVisible_}};
    description["activePage"] = activePage_;
    description["lblConnecting"] = lblConnecting_;
    description["mmVerInfo"] = mmVerInfo_;
    description["newsCut"] = newsCut_;
    description["btnOK"] = "OK";
    description["checking"] = !finished_;
    description["failed"] = failed_;
    return description;
}

// While the form is not showing, nothing is sent, but the fields keep the state that Describe
// reports.
void TUpdateForm::SendChanges(nlohmann::json changes) {
    if (IsShowing())
        Ui().Send({{"type", ui_message::FormUpdate}, {"id", Id()}, {"changes", std::move(changes)}});
}

UpdateSetup ProgramUpdateSetup(std::function<void(const std::string& address)> openUrl) {
    const UpdateAddresses addresses = ReadUpdateAddresses(ProgramFolder() / "URL.cfg");
    return {.server = addresses.server,
            .downloadPage = addresses.downloadPage,
            .localFolder = WritableFolder(),
            .currentVersion = GetFileVersionText(true),
            .openUrl = std::move(openUrl)};
}

// FormShow runs before ShowModal so that the timer is set. When ShowModal returns, the destructor
// stops the downloads and joins the worker before the form is freed.
void ShowUpdateForm(UiChannel& ui, UpdateSetup setup) {
    TUpdateForm form(ui, std::move(setup));
    form.FormShow();
    form.ShowModal();
}

} // namespace lw
