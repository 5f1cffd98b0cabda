// The host's message loop: a thread-safe queue of tasks plus one-shot timers, run by one thread
// (the main thread). It takes the place of the window message loop of a desktop program.
//
// Rules:
// - One loop per thread. The thread that constructs a loop owns it; only that thread runs it
//   (Run, PumpUntil). MessageLoop::Current() is the loop owned by the calling thread, if any.
// - Any thread may Post a task or start a timer. Tasks run in the order they were posted; a timer
//   fires on the first turn of the loop at or after its due time. Due timers run before queued tasks.
// - Send runs a task on the loop's thread and waits for it: from the loop's own thread it runs
//   inline; from another thread it blocks until the loop has run it, and rethrows what it threw.
//   If the loop quits or is destroyed before running it, Send throws LoopEnded.
// - PumpUntil runs a nested loop (modal forms, waiting for a background job) until a condition
//   holds; queued tasks and timers keep running meanwhile. The condition is checked after every
//   task, so it must only change on the loop's thread (background work posts its results).
// - Timers started as Nesting::Bounded (the page's requests, which may open modal forms) are not
//   started by a loop nested kMaxRequestNesting deep or more: they wait, in their order, until a
//   shallower loop takes them, so a page that floods requests cannot nest loops without end.
// - Quit ends Run and every nested PumpUntil; tasks still queued are discarded.
// - An exception escaping a posted task or timer goes to the error reporter (the main window shows
//   it in a message box) and the loop goes on with the next task.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace lw {

class MessageLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using Clock = std::chrono::steady_clock;
    using ErrorReporter = std::function<void(const std::string& message)>;

    enum class Nesting { Free, Bounded };
    static constexpr int kMaxRequestNesting = 32;

    struct LoopEnded : std::runtime_error {
        LoopEnded() : std::runtime_error("The message loop has ended") {}
    };

    MessageLoop();
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // The loop owned by the calling thread, or nullptr.
    static MessageLoop* Current();

    void Post(Task task);
    void Send(const Task& task);
    TimerId StartTimer(std::chrono::milliseconds delay, Task task, Nesting nesting = Nesting::Free);
    void CancelTimer(TimerId id);

    // Runs until Quit.
    void Run();
    // Runs tasks until `done()` holds (returns true) or the loop quits (returns false).
    bool PumpUntil(const std::function<bool()>& done);
    // Runs what is due now and returns without waiting (tests use it to settle the queue).
    void RunPending();
    void Quit();

    bool IsLoopThread() const { return std::this_thread::get_id() == owner_; }
    bool HasQuit() const;
    int NestingDepth() const { return nesting_; }
    void SetErrorReporter(ErrorReporter reporter);

private:
    bool TakeNext(std::unique_lock<std::mutex>& lock, Task& task, bool wait);
    void RunTask(Task& task);

    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    struct Timer {
        Task task;
        Nesting nesting;
    };
    std::map<std::pair<Clock::time_point, TimerId>, Timer> timers_;
    std::deque<Task> held_; // bounded timers that came due in a loop nested too deep
    TimerId nextTimer_ = 1;
    bool quit_ = false;
    int nesting_ = 0;
    ErrorReporter reporter_;
};

} // namespace lw
