// A small pool of worker threads for decoding and reducing page files: jobs run on both cores,
// and their outcomes are collected in the order the jobs were given.
//
// Rules: one thread (the owner: the one that made the pool) submits, collects and cancels; the
// workers never touch anything but their job. A job's exception is kept and rethrown when its
// outcome is collected. Destroying the pool drops the jobs not yet started and waits for the
// running ones.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace lw {

// Two workers where there are two cores or more: one image per thread is the fastest way here.
int DefaultImportThreads();
// The name every worker thread carries (seen in /proc/PID/task/*/comm).
inline constexpr const char* kImportThreadName = "lw-pages";

class ImportPool {
public:
    using Job = std::function<void()>;

    // `onJobDone` runs on the worker thread right after each job has finished (successfully or
    // not); a host waiting in its message loop uses it to wake that loop up.
    explicit ImportPool(int threads = DefaultImportThreads(), std::function<void()> onJobDone = {});
    ~ImportPool();
    ImportPool(const ImportPool&) = delete;
    ImportPool& operator=(const ImportPool&) = delete;

    // Queues a job and returns its ticket: 0 for the first job, then 1, 2, ...
    std::size_t Submit(Job job);
    std::size_t Submitted() const { return outcomes_.size(); }
    // True once the job has finished.
    bool IsDone(std::size_t ticket) const;
    // Waits for the job (blocking this thread) and rethrows its exception, if any. Each ticket
    // is collected once. A job dropped by CancelPending throws std::future_error.
    void Collect(std::size_t ticket);
    // Drops the jobs no worker has started yet; the running ones finish.
    void CancelPending();

private:
    void Work();

    std::function<void()> onJobDone_;
    std::vector<std::future<void>> outcomes_; // owner thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace lw
