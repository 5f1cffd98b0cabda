// The message loop: ordering, timers, Send from another thread, nested pumping, quitting.
#include "loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using lw::MessageLoop;

TEST(MessageLoop, PostedTasksRunInOrderOnLaterTurns) {
    MessageLoop loop;
    std::vector<int> seen;
    loop.Post([&] {
        seen.push_back(1);
        // Posting from inside a running task queues the new task behind task 2, yet the same
        // RunPending call still reaches it, as the expected 1, 2, 3 shows.
        loop.Post([&] { seen.push_back(3); });
    });
    loop.Post([&] { seen.push_back(2); });
    EXPECT_TRUE(seen.empty());
    loop.RunPending();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(MessageLoop, SendFromAnotherThreadWaitsAndRethrows) {
    MessageLoop loop;
    int value = 0;
    bool done = false;
    std::thread worker([&] {
        // Send from the worker blocks until the main thread, pumping inside PumpUntil, runs the
        // task, and an exception thrown in the task is rethrown on the worker.
        loop.Send([&] { value = 42; });
        EXPECT_THROW(loop.Send([] { throw std::runtime_error("boom"); }), std::runtime_error);
        // This posted task ends the pump: PumpUntil returns true once done turns true.
        loop.Post([&] { done = true; });
    });
    EXPECT_TRUE(loop.PumpUntil([&] { return done; }));
    worker.join();
    EXPECT_EQ(value, 42);
}

TEST(MessageLoop, SendOnItsOwnThreadRunsInline) {
    MessageLoop loop;
    int value = 0;
    // On the loop's own thread Send runs the task before it returns, with no pumping.
    loop.Send([&] { value = 7; });
    EXPECT_EQ(value, 7);
}

TEST(MessageLoop, NestedPumpKeepsRunningQueuedTasksAndTimers) {
    MessageLoop loop;
    std::vector<std::string> seen;
    bool modalDone = false;
    loop.Post([&] {
        seen.push_back("modal opens");
        loop.StartTimer(5ms, [&] {
            seen.push_back("timer");
            // The timer fires inside the task's own PumpUntil, one level inside Run, so the depth
            // is 2.
            EXPECT_EQ(loop.NestingDepth(), 2);
            modalDone = true;
        });
        EXPECT_TRUE(loop.PumpUntil([&] { return modalDone; }));
        seen.push_back("modal closed");
        loop.Quit();
    });
    // This request was queued before the nested pump began, and it still runs inside that pump,
    // ahead of the 5 ms timer.
    loop.Post([&] { seen.push_back("second request"); });
    loop.Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"modal opens", "second request", "timer", "modal closed"}));
}

TEST(MessageLoop, QuitReleasesAWaitingSender) {
    MessageLoop loop;
    std::atomic<bool> threw = false;
    std::atomic<bool> sending = false;
    std::thread worker([&] {
        sending = true;
        try {
            loop.Send([] {});
        } catch (const MessageLoop::LoopEnded&) {
            threw = true;
        }
    });
    while (!sending)
        std::this_thread::yield();
    // Gives the worker time to be blocked inside Send, so Quit has a waiting sender to release
    // with LoopEnded.
    std::this_thread::sleep_for(20ms);
    loop.Quit();
    worker.join();
    EXPECT_TRUE(threw);
    // After Quit, PumpUntil returns false at once instead of waiting on a predicate that never
    // turns true.
    EXPECT_FALSE(loop.PumpUntil([] { return false; }));
}

// A stop signal quits from its own thread while the loop sleeps until its next timer (a recovery
// copy's minute, say): the loop ends and never reads the timer Quit removed.
TEST(MessageLoop, QuitFromAnotherThreadWhileWaitingForATimerEndsTheLoop) {
    MessageLoop loop;
    bool fired = false;
    // Sixty seconds is far beyond the 50 ms before Quit, so the loop must wake early for the timer
    // to stay unfired.
    loop.StartTimer(60s, [&] { fired = true; });
    std::thread quitter([&] {
        std::this_thread::sleep_for(50ms);
        loop.Quit();
    });
    loop.Run();
    quitter.join();
    EXPECT_FALSE(fired);
}

TEST(MessageLoop, ErrorsInTasksAreReportedAndTheLoopGoesOn) {
    MessageLoop loop;
    std::string reported;
    bool after = false;
    // A posted task's exception reaches the reporter as its what() text, and the next task still
    // runs in the same RunPending call.
    loop.SetErrorReporter([&](const std::string& m) { reported = m; });
    loop.Post([] { throw std::runtime_error("bad request"); });
    loop.Post([&] { after = true; });
    loop.RunPending();
    EXPECT_EQ(reported, "bad request");
    EXPECT_TRUE(after);
}

TEST(MessageLoop, CancelledTimerNeverFires) {
    MessageLoop loop;
    bool fired = false, other = false;
    auto id = loop.StartTimer(1ms, [&] { fired = true; });
    loop.StartTimer(3ms, [&] { other = true; });
    // The 3 ms timer marks a moment when the cancelled 1 ms timer would long have been due.
    loop.CancelTimer(id);
    loop.PumpUntil([&] { return other; });
    EXPECT_FALSE(fired);
}
