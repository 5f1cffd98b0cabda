// The background publish job: one TExportThread at a time runs the worker on its own thread and
// reports to the main window only through its message loop (progress sent and waited for; finish
// and failure posted). Cancel is cooperative: the worker checks the terminate request.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace lw {

class MessageLoop;
class TProject;

// The job's stages in its progress notifications.
enum class TExportStage { Image = 1, Audio = 2, Build = 3 };

// The main window's side of the job's notifications. Every call runs on the loop's thread.
class TExportWindow {
public:
    explicit TExportWindow(MessageLoop& loop) : loop_(loop) {}
    virtual ~TExportWindow() = default;
    TExportWindow(const TExportWindow&) = delete;
    TExportWindow& operator=(const TExportWindow&) = delete;

    MessageLoop& Loop() const { return loop_; }
    // Posted notifications for a window that has gone are dropped.
    std::weak_ptr<int> Alive() const { return alive_; }

    virtual void ExportProgress(int stage, int value) = 0;
    virtual void ExportError(const std::string& text) = 0;
    virtual void ExportFinish(bool preview, int exportTypeIndex) = 0;

private:
    MessageLoop& loop_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// One publish job's description.
struct TExportFlag {
    TExportWindow* WindowHandle = nullptr; // receives every notification of the job
    std::string ExportType;                // a publish type key
    bool IsPreview = false;
};

// Where the job reads the installation files and writes its scratch files.
struct TPublishPlaces {
    std::filesystem::path programFolder; // flmres.dat, res/Other/html.res, res/Other/Player.swf
    std::filesystem::path tempFolder;    // Player.swf prepared for this book, LWR_Preview.swf
};

// The cancel exception's message: any exception with exactly this message counts as a cancel.
inline constexpr const char* kUserCancel = "User Cancel";
inline constexpr const char* kCancelText = "Build failed because user cancel published.";
inline constexpr const char* kFailurePrefix = "Failed to publish, because ";

class TExportThread {
public:
    // Created suspended: Resume starts the thread.
    TExportThread(TProject& project, TExportFlag flag, TPublishPlaces places);
    // Asks the thread to terminate and waits for it to end (pumping the window's loop when called
    // on its thread, so a job waiting in a progress notification is served).
    ~TExportThread();
    TExportThread(const TExportThread&) = delete;
    TExportThread& operator=(const TExportThread&) = delete;

    void Resume();
    void Terminate() { terminate_.store(true); }
    bool Terminated() const { return terminate_.load(); }
    bool Ended() const { return ended_.load(); }
    // Waits until the thread has ended; see the destructor.
    void WaitFor();

    const TExportFlag& Flag() const { return Flag_; }
    // "Success" or the message of the exception that ended the job; read it after WaitFor.
    const std::string& ResultText() const { return ResultText_; }

private:
    void Execute();
    void Notify();

    TProject& Project_;
    TExportFlag Flag_;
    TPublishPlaces Places_;
    std::string ResultText_;
    std::atomic<bool> terminate_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// The current job (at most one per process). All three run on the main thread.
// Frees a previous job first (waiting for it), then creates and starts a new one.
TExportThread* StartExport(TProject& project, const TExportFlag& flag, const TPublishPlaces& places);
// Sets the current job's terminate request, if there is a job.
void CancelExport();
// Frees `job` if it is still the current one; returns when its thread has ended.
void ReleaseExport(TExportThread* job);
// The current job, or nullptr.
TExportThread* CurrentExport();

} // namespace lw
