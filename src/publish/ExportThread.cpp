// The publish job's thread: runs the worker on the job's copy of the project, turns its end into
// one typed outcome posted to the window, and the process-wide current job.
#include "publish/ExportThread.h"

#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "model/Project.h"
#include "publish/ExportFlash.h"
#include "publish/ExportTypes.h"

#include <exception>

namespace lw {

namespace {

std::unique_ptr<TExportThread> currentJob; // the process-wide current job

std::shared_ptr<TProject> CopyOf(const TProject& project) {
    auto copy = std::make_shared<TProject>();
    copy->Assign(project);
    copy->FileName = project.FileName;
    copy->OutputFile = project.OutputFile;
    return copy;
}

} // namespace

TExportThread::TExportThread(const TProject& project, TExportFlag flag, TPublishPlaces places)
    : Project_(CopyOf(project)), Flag_(std::move(flag)), Places_(std::move(places)) {}

TExportThread::~TExportThread() {
    Terminate();
    WaitFor();
}

void TExportThread::Resume() {
    if (!thread_.joinable() && !ended_.load())
        thread_ = std::thread([this] { Execute(); });
}

void TExportThread::WaitFor() {
    if (!thread_.joinable())
        return;
    MessageLoop* loop = Flag_.WindowHandle != nullptr ? &Flag_.WindowHandle->Loop() : nullptr;
    if (loop != nullptr && loop->IsLoopThread() && !loop->HasQuit())
        loop->PumpUntil([this] { return ended_.load(); });
    thread_.join();
}

void TExportThread::Execute() {
    TExportOutcome outcome;
    try {
        TExportFlash worker(*Project_, this, Flag_, Places_);
        worker.ProcessMedia();
        if (Terminated())
            throw TExportCancel();
        worker.Build();
        AppLog().WriteLine("[host]:Export Success.");
        // From here on the copy belongs to the outcome: the job does not touch it again.
        outcome = TExportFinished{.preview = Flag_.IsPreview,
                                  .exportTypeIndex = ExportTypeOf(Flag_.ExportType).index,
                                  .project = std::move(Project_),
                                  .savedProject = worker.SavedProject()};
    } catch (const TExportCancel&) {
        AppLog().WriteLine(std::string("[host]:Err Msg:") + kUserCancel);
        outcome = TExportCancelled{};
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[host]:Err Msg:") + error.what());
        outcome = TExportFailed{error.what()};
    }
    Notify(std::move(outcome));
    ended_.store(true);
    // Wakes a WaitFor pumping the loop: it checks `ended_` after this task.
    if (Flag_.WindowHandle != nullptr)
        Flag_.WindowHandle->Loop().Post([] {});
}

void TExportThread::Notify(TExportOutcome outcome) {
    TExportWindow* window = Flag_.WindowHandle;
    if (window == nullptr)
        return;
    window->Loop().Post([alive = window->Alive(), window, outcome = std::move(outcome)]() mutable {
        if (!alive.expired())
            window->ExportEnded(std::move(outcome));
    });
}

TExportThread* StartExport(const TProject& project, const TExportFlag& flag, const TPublishPlaces& places) {
    currentJob.reset();
    currentJob = std::make_unique<TExportThread>(project, flag, places);
    currentJob->Resume();
    return currentJob.get();
}

void CancelExport() {
    if (currentJob)
        currentJob->Terminate();
}

void ReleaseExport(TExportThread* job) {
    if (currentJob && currentJob.get() == job) {
        currentJob->WaitFor();
        currentJob.reset();
    }
}

TExportThread* CurrentExport() { return currentJob.get(); }

} // namespace lw
