// The background publish job: one TExportThread at a time runs the worker on its own thread, on its
// own deep copy of the project taken when the job is made, and reports to the main window only
// through its message loop (progress sent and waited for; the outcome posted). Cancel is
// cooperative: the worker checks the terminate request.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

namespace lw {

class MessageLoop;
class TProject;

// The job's stages in its progress notifications.
enum class TExportStage { Image = 1, Audio = 2, Build = 3 };

// The job ended with its book written. `project` is the job's own copy as it published it (the
// resource places and, for the loose-files target, the new page paths and project file), handed
// over to the loop with the outcome; `savedProject` is the project document the package embeds,
// for the project's own file (empty when no package was built).
struct TExportFinished {
    bool preview = false;
    int exportTypeIndex = 0;
    std::shared_ptr<TProject> project;
    std::string savedProject;
};
// The job ended with an error: the exception's message.
struct TExportFailed {
    std::string message;
};
// The job stopped at a cancel check.
struct TExportCancelled {};
using TExportOutcome = std::variant<TExportFinished, TExportFailed, TExportCancelled>;

// What the worker throws at a cancel check.
inline constexpr const char* kUserCancel = "User Cancel";
struct TExportCancel : std::runtime_error {
    TExportCancel() : std::runtime_error(kUserCancel) {}
};
// The user's texts of a job that did not finish.
inline constexpr const char* kCancelText = "Build failed because user cancel published.";
inline constexpr const char* kFailurePrefix = "Failed to publish, because ";
// What the user is told when a publish, or New or Open, is asked for while a book is being published.
inline constexpr const char* kAlreadyPublishingMessage = "A book is being published. Please wait until it is finished.";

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
    virtual void ExportEnded(TExportOutcome outcome) = 0;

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

class TExportThread {
public:
    // Created suspended: Resume starts the thread. Takes a deep copy of `project` (with its file
    // name and output file) on the calling thread; the job never touches `project` itself.
    TExportThread(const TProject& project, TExportFlag flag, TPublishPlaces places);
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

private:
    void Execute();
    void Notify(TExportOutcome outcome);

    std::shared_ptr<TProject> Project_; // the job's own copy
    TExportFlag Flag_;
    TPublishPlaces Places_;
    std::atomic<bool> terminate_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// The current job (at most one per process). All three run on the main thread.
// Frees a previous job first (waiting for it), then creates and starts a new one on a copy of
// `project`.
TExportThread* StartExport(const TProject& project, const TExportFlag& flag, const TPublishPlaces& places);
// Sets the current job's terminate request, if there is a job.
void CancelExport();
// Frees `job` if it is still the current one; returns when its thread has ended.
void ReleaseExport(TExportThread* job);
// The current job, or nullptr.
TExportThread* CurrentExport();

} // namespace lw
