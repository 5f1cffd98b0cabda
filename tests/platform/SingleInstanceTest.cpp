// One instance per desktop: the lock in a runtime folder of the test's own, the hand-over of a
// command line that waits until it has been handled, a lock left by a process that was killed,
// and the joining of arguments split by the shell.
#include "platform/SingleInstance.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lw {
namespace {

TEST(SingleInstance, JoinsArgumentsWithSingleSpaces) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"/home/a/My"}, "/home/a/My"},
        {{"/home/a/My", "Book.lwr"}, "/home/a/My Book.lwr"},
        {{" padded ", "x"}, "padded  x"},
        {{"", ""}, ""},
    };
    for (const auto& [args, joined] : cases)
        EXPECT_EQ(JoinCommandLine(args), joined);
}

TEST(SingleInstance, SecondLockIsRefusedUntilTheFirstIsGone) {
    const auto folder = test::FreshFolder("platform/SingleInstance.SecondLock");
    {
        TInstanceLock first(folder);
        EXPECT_TRUE(first.IsFirst());
        TInstanceLock second(folder);
        EXPECT_FALSE(second.IsFirst());
    }
    TInstanceLock again(folder);
    EXPECT_TRUE(again.IsFirst());
}

TEST(SingleInstance, HandOverWaitsUntilTheRunningInstanceHasHandledIt) {
    const auto folder = test::FreshFolder("platform/SingleInstance.HandOver");
    TInstanceLock first(folder);
    ASSERT_TRUE(first.IsFirst());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> handled;
    bool release = false;
    first.Listen([&](const std::string& text) {
        std::unique_lock lock(mutex);
        handled.push_back(text);
        changed.notify_all();
        changed.wait(lock, [&] { return release; }); // the open flow is still running
    });
    std::atomic<bool> returned = false;
    std::thread second([&] {
        EXPECT_TRUE(HandOverToRunningInstance("/books/My Book.lwr", folder));
        returned = true;
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !handled.empty(); });
        EXPECT_FALSE(returned); // still waiting for the running instance
        release = true;
        changed.notify_all();
    }
    second.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(HandOverToRunningInstance("", folder)); // a start without arguments
    EXPECT_EQ(handled, (std::vector<std::string>{"/books/My Book.lwr", ""}));
}

TEST(SingleInstance, NoRunningInstanceAnswersFalse) {
    const auto folder = test::FreshFolder("platform/SingleInstance.NoInstance");
    EXPECT_FALSE(HandOverToRunningInstance("x.lwr", folder, 0));
}

TEST(SingleInstance, KilledInstanceLeavesNothingThatBlocks) {
    const auto folder = test::FreshFolder("platform/SingleInstance.Killed");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TInstanceLock lock(folder);
        lock.Listen([](const std::string&) {});
        const char byte = lock.IsFirst() ? '1' : '0';
        [[maybe_unused]] auto written = ::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, '1');
    EXPECT_FALSE(TInstanceLock(folder).IsFirst());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The lock file and the socket file are still there; the next start is the first again.
    EXPECT_TRUE(std::filesystem::exists(folder / "leafwright.lock"));
    EXPECT_TRUE(std::filesystem::exists(folder / "leafwright.sock"));
    TInstanceLock next(folder);
    ASSERT_TRUE(next.IsFirst());
    std::string got;
    next.Listen([&](const std::string& text) { got = text; });
    EXPECT_TRUE(HandOverToRunningInstance("after.lwr", folder));
    EXPECT_EQ(got, "after.lwr");
}

} // namespace
} // namespace lw
