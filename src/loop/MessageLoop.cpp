// The host's message loop: task queue, one-shot timers, nested pumping and cross-thread Send.
#include "loop/MessageLoop.h"

#include <future>
#include <iostream>
#include <memory>

namespace lw {

namespace {
// Each thread has its own slot, so Current returns the loop built on the calling thread. The
// constructor fills the slot, and the destructor empties it only if it still points at this loop.
thread_local MessageLoop* currentLoop = nullptr;
}

// The constructing thread becomes the owner. IsLoopThread compares against this id, so only this
// thread may pump the loop.
MessageLoop::MessageLoop() : owner_(std::this_thread::get_id()) {
    // A second loop on the same thread throws before the slot is overwritten, so the first loop
    // stays registered.
    if (currentLoop != nullptr)
        throw std::logic_error("MessageLoop: this thread already has a loop");
    currentLoop = this;
}

MessageLoop::~MessageLoop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        tasks_.clear();   // releases the waiters of Send with LoopEnded
        timers_.clear();
        // Bounded timers held back by a deep loop are dropped along with the queue and the pending
        // timers.
        held_.clear();
    }
    if (currentLoop == this)
        currentLoop = nullptr;
}

MessageLoop* MessageLoop::Current() { return currentLoop; }

void MessageLoop::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (quit_)
            return; // discarded, like a message posted to a window that is gone
        tasks_.push_back(std::move(task));
    }
    // Notifying after the lock is released means the woken loop thread does not block straight
    // away on the mutex.
    wake_.notify_all();
}

void MessageLoop::Send(const Task& task) {
    // Send runs the task inline on the loop's own thread, because waiting there on the loop's own
    // queue would never return.
    if (IsLoopThread()) {
        task();
        return;
    }
    // The promise lives in the queued task: if the task is discarded unrun, the future reports
    // a broken promise, which we turn into LoopEnded.
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();
    {
        std::lock_guard lock(mutex_);
        if (quit_)
            throw LoopEnded();
        // The task is captured by reference. The sender stays blocked on `result` until this
        // lambda has either run or been destroyed, so the reference is never used after Send
        // returns.
        tasks_.push_back([done = std::move(done), &task] {
            try {
                task();
                done->set_value();
            } catch (...) {
                // The exception is stored in the promise, and result.get rethrows it on the
                // sending thread.
                done->set_exception(std::current_exception());
            }
        });
    }
    wake_.notify_all();
    try {
        result.get();
    } catch (const std::future_error&) {
        throw LoopEnded();
    }
}

MessageLoop::TimerId MessageLoop::StartTimer(std::chrono::milliseconds delay, Task task, Nesting nesting) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        // An id is used up even when the loop has quit, so ids stay unique. The id returned then
        // names no timer, and CancelTimer on it does nothing.
        id = nextTimer_++;
        if (quit_)
            return id;
        // The key pairs the due time with the id, so timers due at the same instant stay distinct
        // and fire in start order. For example, ids 4 and 5 both due at T sort as (T,4) then
        // (T,5).
        timers_.emplace(std::make_pair(Clock::now() + delay, id), Timer{std::move(task), nesting});
    }
    wake_.notify_all();
    return id;
}

void MessageLoop::CancelTimer(TimerId id) {
    std::lock_guard lock(mutex_);
    // The map is ordered by due time, not by id, so finding an id takes a linear scan. An id that
    // has already fired or was cancelled finds nothing.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

bool MessageLoop::TakeNext(std::unique_lock<std::mutex>& lock, Task& task, bool wait) {
    // Depth is read once per call. nesting_ only changes on the loop thread, which is the thread
    // running this call.
    const bool deep = nesting_ >= kMaxRequestNesting;
    for (;;) {
        if (quit_)
            return false;
        // Held timers go first once the loop is shallow enough, in the order they were held, ahead
        // of newly due timers and queued tasks.
        if (!deep && !held_.empty()) {
            task = std::move(held_.front());
            held_.pop_front();
            return true;
        }
        auto now = Clock::now();
        // This drains every due timer in key order. At depth 32 or more, a due Bounded timer moves
        // to held_ and the scan goes on, while a Free timer is returned to run.
        while (!timers_.empty() && timers_.begin()->first.first <= now) {
            Timer timer = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
            if (deep && timer.nesting == Nesting::Bounded) {
                held_.push_back(std::move(timer.task));
                continue;
            }
            task = std::move(timer.task);
            return true;
        }
        // Queued tasks are taken only when no timer is due, which is how due timers come to run
        // before posted tasks.
        if (!tasks_.empty()) {
            task = std::move(tasks_.front());
            tasks_.pop_front();
            return true;
        }
        // RunPending passes false and stops here once nothing is due.
        if (!wait)
            return false;
        if (timers_.empty()) {
            // The wait releases the lock. After any wake, spurious ones included, the loop
            // re-checks quit_, held_, timers and tasks from the top.
            wake_.wait(lock);
        } else {
            // A copy: the wait reads the deadline again after it wakes, when another thread may
            // have removed that timer (Quit clears them all).
            const auto deadline = timers_.begin()->first.first;
            wake_.wait_until(lock, deadline);
        }
    }
}

void MessageLoop::RunTask(Task& task) {
    try {
        // Only exceptions derived from std::exception are caught here; any other exception leaves
        // the pump.
        task();
    } catch (const std::exception& e) {
        // The reporter is copied under the lock and called outside it. A reporter may therefore
        // call SetErrorReporter or Post without blocking on the non-recursive mutex.
        ErrorReporter reporter;
        {
            std::lock_guard lock(mutex_);
            reporter = reporter_;
        }
        if (reporter)
            reporter(e.what());
        else
            std::cerr << "Unhandled error: " << e.what() << std::endl;
    }
}

void MessageLoop::Run() {
    // The condition never holds, so Run returns only once TakeNext sees quit_.
    PumpUntil([] { return false; });
}

bool MessageLoop::PumpUntil(const std::function<bool()>& done) {
    if (!IsLoopThread())
        throw std::logic_error("MessageLoop: pumped from a thread that does not own it");
    // Leave restores the depth on every exit, including an exception thrown by done() or by a
    // task.
    ++nesting_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{nesting_};
    for (;;) {
        // The condition is tested before the first task too, so one that already holds returns
        // without running anything.
        if (done())
            return true;
        Task task;
        {
            // The lock covers only the take and is released before RunTask. Tasks can then Post or
            // start timers, which lock mutex_ themselves.
            std::unique_lock lock(mutex_);
            if (!TakeNext(lock, task, true))
                return false;
        }
        RunTask(task);
    }
}

// RunPending does not raise nesting_, so the Bounded check in TakeNext uses the depth of whoever
// calls it.
void MessageLoop::RunPending() {
    if (!IsLoopThread())
        throw std::logic_error("MessageLoop: pumped from a thread that does not own it");
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            if (!TakeNext(lock, task, false))
                return;
        }
        RunTask(task);
    }
}

void MessageLoop::Quit() {
    std::deque<Task> discarded;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // Swapping moves the tasks out under the lock. They are destroyed after unlock, which
        // breaks the promises of pending Sends and wakes their senders with LoopEnded.
        discarded.swap(tasks_);
        timers_.clear();
        held_.clear();
    }
    // The owning thread wakes in TakeNext, sees quit_, and returns false, unwinding Run and every
    // nested PumpUntil.
    wake_.notify_all();
    // `discarded` is destroyed here, outside the lock: pending Sends wake with LoopEnded.
}

bool MessageLoop::HasQuit() const {
    std::lock_guard lock(mutex_);
    return quit_;
}

void MessageLoop::SetErrorReporter(ErrorReporter reporter) {
    std::lock_guard lock(mutex_);
    reporter_ = std::move(reporter);
}

} // namespace lw
