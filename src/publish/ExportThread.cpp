// The publish job's thread: runs the worker, turns its end into one finish or failure
// notification, and the process-wide current job.
#include "publish/ExportThread.h"

#include "app/MessageLoop.h"
#include "log/CvnLog.h"
#include "publish/ExportFlash.h"
#include "publish/ExportTypes.h"

#include <exception>
#include <stdexcept>

namespace lw {

namespace {

std::unique_ptr<TExportThread> currentJob; // the process-wide current job

} // namespace

TExportThread::TExportThread(TProject& project, TExportFlag flag, TPublishPlaces places)
    : Project_(project), Flag_(std::move(flag)), Places_(std::move(places)) {}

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
    try {
        TExportFlash worker(Project_, this, Flag_, Places_);
        worker.ProcessMedia();
        if (Terminated())
            throw std::runtime_error(kUserCancel);
        worker.Build();
        ResultText_ = "Success";
        AppLog().WriteLine("[host]:Export Success.");
    } catch (const std::exception& error) {
        ResultText_ = error.what();
        if (ResultText_ == "Success") // an exception must never read as success
            ResultText_ = "Success (an error with this text)";
    }
    Notify();
    ended_.store(true);
    // Wakes a WaitFor pumping the loop: it checks `ended_` after this task.
    if (Flag_.WindowHandle != nullptr)
        Flag_.WindowHandle->Loop().Post([] {});
}

void TExportThread::Notify() {
    TExportWindow* window = Flag_.WindowHandle;
    if (ResultText_ == "Success") {
        if (window == nullptr)
            return;
        const bool preview = Flag_.IsPreview;
        const int index = ExportTypeOf(Flag_.ExportType).index;
        window->Loop().Post([alive = window->Alive(), window, preview, index] {
            if (!alive.expired())
                window->ExportFinish(preview, index);
        });
        return;
    }
    std::string text;
    if (ResultText_ == kUserCancel) {
        text = kCancelText;
        AppLog().WriteLine(std::string("[host]:Err Msg:") + kUserCancel);
    } else {
        text = kFailurePrefix + ResultText_;
        AppLog().WriteLine("[host]:Err Msg:" + ResultText_);
    }
    if (window == nullptr)
        return;
    window->Loop().Post([alive = window->Alive(), window, text = std::move(text)] {
        if (!alive.expired())
            window->ExportError(text);
    });
}

TExportThread* StartExport(TProject& project, const TExportFlag& flag, const TPublishPlaces& places) {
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
