// Worker threads taking jobs from one queue; outcomes travel back through futures.
#include "media/ImportPool.h"

#include "media/VipsImage.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

namespace lw {

// hardware_concurrency may report 0 when it cannot tell; the clamp turns that into one worker and
// caps larger machines at two.
int DefaultImportThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 2u));
}

// Every worker starts at once and runs Work until the destructor stops it, so a pool always has
// all its threads.
ImportPool::ImportPool(int threads, std::function<void()> onJobDone)
    : onJobDone_(std::move(onJobDone)) {
    if (threads < 1)
        throw std::invalid_argument("an import pool needs at least one thread, not " +
                                    std::to_string(threads));
    workers_.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

// The queue is cleared under the lock so no worker starts another job. The broadcast comes after
// the lock is released, and join waits for the jobs already running.
ImportPool::~ImportPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

// The future must be taken before the task is moved into the queue. Pushing it first also makes
// the ticket valid before any worker can finish the job. The ticket is the future's index, so
// tickets count up from 0.
std::size_t ImportPool::Submit(Job job) {
    std::packaged_task<void()> task(std::move(job));
    outcomes_.push_back(task.get_future());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return outcomes_.size() - 1;
}

// A future that is no longer valid was already collected, so it counts as done. A zero wait only
// polls and never blocks the owner.
bool ImportPool::IsDone(std::size_t ticket) const {
    const std::future<void>& outcome = outcomes_.at(ticket);
    return !outcome.valid() ||
           outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// at() throws std::out_of_range for a ticket never given. get() leaves the future invalid, which
// is how a second Collect of the same ticket is caught.
void ImportPool::Collect(std::size_t ticket) {
    std::future<void>& outcome = outcomes_.at(ticket);
    if (!outcome.valid())
        throw std::logic_error("import job " + std::to_string(ticket) + " was already collected");
    outcome.get();
}

// Cancelling does not set stopping_, so the workers keep waiting for later submissions.
void ImportPool::CancelPending() {
    std::lock_guard lock(mutex_);
    queue_.clear(); // their futures now report a broken promise
}

void ImportPool::Work() {
    // The thread name is set once, before the first job.
    pthread_setname_np(pthread_self(), kImportThreadName); // how tests tell a worker still running
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            // The loop ends only on an empty queue. Once stopping_ is set that is always the case,
            // because the destructor cleared the queue under the same lock.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // The task runs outside the lock, so other workers and Submit are not held up while it
        // decodes.
        task(); // the job's exception is stored in its future
        // The callback runs after the future is ready, so a host woken by it finds IsDone true for
        // that job.
        if (onJobDone_)
            onJobDone_();
    }
    // EndVipsThread is reached only when the thread leaves its loop, after its last job.
    EndVipsThread();
}

} // namespace lw
