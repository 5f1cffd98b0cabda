// One instance per desktop: the lock in a runtime folder of the test's own, the hand-over of a
// command line that waits until it has been handled, a lock left by a process that was killed,
// and the joining of arguments split by the shell.
#include "platform/SingleInstance.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lw {
namespace {

// The arguments are joined with one space each and the result is trimmed at both ends. For
// example, " padded " and "x" join to " padded  x", which becomes "padded  x", keeping the inner
// double space. Two empty arguments join to " ", which trims to "".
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

// The lock is refused to a second holder in the same folder, even within one process, and is
// released when its holder is destroyed. After the inner scope ends, a new lock is first again.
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

// The handler blocks until `release` is set. The test can therefore see that the sender has not
// returned while the handler is still running, which shows the sender waits for handling and not
// merely for delivery.
TEST(SingleInstance, HandOverWaitsUntilTheRunningInstanceHasHandledIt) {
    const auto folder = test::FreshFolder("platform/SingleInstance.HandOver");
    TInstanceLock first(folder);
    ASSERT_TRUE(first.IsFirst());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> handled;
    bool release = false;
    // The handler runs on a thread other than the test's, since the test thread must later set
    // `release` for it to finish.
    first.Listen([&](const std::string& text) {
        std::unique_lock lock(mutex);
        handled.push_back(text);
        changed.notify_all();
        // This wait releases `mutex`, so the test thread can take it and inspect `handled`.
        changed.wait(lock, [&] { return release; }); // the open flow is still running
    });
    std::atomic<bool> returned = false;
    std::thread second([&] {
        EXPECT_TRUE(HandOverToRunningInstance("/books/My Book.lwr", folder));
        returned = true;
    });
    {
        std::unique_lock lock(mutex);
        // Once the text is recorded, `returned` must still be false, because the handler has not
        // finished.
        changed.wait(lock, [&] { return !handled.empty(); });
        EXPECT_FALSE(returned); // still waiting for the running instance
        release = true;
        changed.notify_all();
    }
    second.join();
    EXPECT_TRUE(returned);
    // An empty command line is delivered as an empty string. The handled texts arrive in the order
    // they were sent.
    EXPECT_TRUE(HandOverToRunningInstance("", folder)); // a start without arguments
    EXPECT_EQ(handled, (std::vector<std::string>{"/books/My Book.lwr", ""}));
}

TEST(SingleInstance, NoRunningInstanceAnswersFalse) {
    const auto folder = test::FreshFolder("platform/SingleInstance.NoInstance");
    // There is no lock holder in the fresh folder, so no listener answers and the hand-over
    // reports false.
    EXPECT_FALSE(HandOverToRunningInstance("x.lwr", folder, 0));
}

// A child process takes the lock and listens, then pauses until SIGKILL. No destructor runs, so
// the lock and socket files are left behind.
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
        // The result of write is ignored here. The parent's read blocks until this byte arrives,
        // so the parent tests only after the child holds the lock.
        [[maybe_unused]] auto written = ::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, '1');
    // While the child lives, a lock in the parent is refused, so the lock holds across processes.
    EXPECT_FALSE(TInstanceLock(folder).IsFirst());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The lock file and the socket file are still there; the next start is the first again.
    EXPECT_TRUE(std::filesystem::exists(folder / "leafwright.lock"));
    EXPECT_TRUE(std::filesystem::exists(folder / "leafwright.sock"));
    // The leftover files do not block a new start. The new holder becomes first, and its listener
    // receives a hand-over over the socket path.
    TInstanceLock next(folder);
    ASSERT_TRUE(next.IsFirst());
    std::string got;
    next.Listen([&](const std::string& text) { got = text; });
    // `got` can be read right after this call without extra synchronisation, because the hand-over
    // returns only after the handler has run.
    EXPECT_TRUE(HandOverToRunningInstance("after.lwr", folder));
    EXPECT_EQ(got, "after.lwr");
}

} // namespace
} // namespace lw

namespace lw {
namespace {

// The XDG folder is used only when it is a private folder of the user. Otherwise the fallback is
// used, provided it is missing or a private folder the user owns. Any other fallback throws
// runtime_error with the message "the runtime folder '<path>' " followed by the problem.
TEST(RuntimeFolder, OnlyTheUsersOwnPrivateFolderIsUsed) {
    const auto root = test::FreshFolder("platform/RuntimeFolder");
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
        std::string problem; // empty: used
    };
    // folderWithMode returns a `make` function that creates the folder and sets the given mode.
    const auto folderWithMode = [](mode_t mode) {
        return [mode](const std::filesystem::path& p) {
            std::filesystem::create_directory(p);
            ::chmod(p.c_str(), mode);
        };
    };
    const std::vector<Case> cases = {
        {"private", folderWithMode(0700), ""},
        {"missing", [](const std::filesystem::path&) {}, ""},
        {"open", folderWithMode(0755), "is open to other users (mode 0755)"},
        {"group", folderWithMode(0770), "is open to other users (mode 0770)"},
        {"link", [&](const std::filesystem::path& p) {
             std::filesystem::create_directory(root / "target");
             ::chmod((root / "target").c_str(), 0700);
             std::filesystem::create_directory_symlink(root / "target", p);
         }, "is a symbolic link"},
        {"file", [](const std::filesystem::path& p) { test::WriteText(p, "x"); }, "is not a folder"},
        {"foreign", [](const std::filesystem::path& p) {
             std::filesystem::create_directory(p);
             ::chmod(p.c_str(), 0700);
             // Only root can hand the folder to uid 65534. For other users this row stays a
             // private folder of their own, which is why its expected problem is empty then.
             if (::geteuid() == 0)
                 [[maybe_unused]] const int changed = ::chown(p.c_str(), 65534, 65534);
         }, ::geteuid() == 0 ? "belongs to another user (uid 65534)" : ""},
    };
    for (const Case& c : cases) {
        const auto fallback = root / c.name;
        c.make(fallback);
        const auto own = root / ("xdg-" + c.name);
        std::filesystem::create_directory(own);
        ::chmod(own.c_str(), 0755); // an XDG folder open to others is passed over too
        if (c.problem.empty()) {
            EXPECT_EQ(ChooseRuntimeFolder(own.c_str(), fallback), fallback) << c.name;
            EXPECT_EQ(PrivateFolderProblem(fallback), "") << c.name;
        } else {
            try {
                ChooseRuntimeFolder(own.c_str(), fallback);
                ADD_FAILURE() << c.name << ": used";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(error.what(), "the runtime folder '" + fallback.string() + "' " + c.problem) << c.name;
            }
        }
        ::chmod(own.c_str(), 0700);
        // Once the XDG folder is 0700, it is chosen whatever state the fallback is in.
        EXPECT_EQ(ChooseRuntimeFolder(own.c_str(), fallback), own) << c.name << ": a private XDG folder is used";
        // A relative XDG value is ignored. root/private was created as a 0700 folder by the first
        // row, so it is valid on every pass.
        EXPECT_EQ(ChooseRuntimeFolder("relative", root / "private"), root / "private");
    }
}

TEST(SingleInstance, RelativePathsAreMadeAbsoluteByTheSecondStart) {
    const std::pair<std::string, std::string> cases[] = {
        {"book.lwr", "/home/a/books/book.lwr"},
        {"sub/My Book.lwr", "/home/a/books/sub/My Book.lwr"},
        {"../x.lwr", "/home/a/books/../x.lwr"},
        {"/abs/book.lwr", "/abs/book.lwr"},
        {"", ""},
    };
    // A relative path is joined to the given working folder without normalising, so "../" is kept.
    // Absolute and empty paths pass through unchanged.
    for (const auto& [given, handed] : cases)
        EXPECT_EQ(AbsoluteHandOver(given, "/home/a/books"), handed) << given;
}

// Connects to the instance socket in `folder` as a raw client.
int ConnectRaw(const std::filesystem::path& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / "leafwright.sock").string();
    // The terminating NUL is copied too; connect is then given the whole structure size.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On a failed connect the socket is closed and -1 is returned, so callers check only for a
    // negative value.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(SingleInstance, ASlowSenderIsDroppedAndANulIsRefused) {
    const auto folder = test::FreshFolder("platform/SingleInstance.Hostile");
    TInstanceLock first(folder);
    ASSERT_TRUE(first.IsFirst());
    std::mutex mutex;
    std::vector<std::string> handled;
    first.Listen([&](const std::string& text) {
        std::lock_guard lock(mutex);
        handled.push_back(text);
    });

    // A path with a NUL in it is not cut short and opened: it is refused, unanswered.
    const int nul = ConnectRaw(folder);
    ASSERT_GE(nul, 0);
    // The 13 bytes are "/a.lwr" (6), a NUL (1) and "/b.lwr" (6). shutdown(SHUT_WR) then marks the
    // end of the message.
    ASSERT_EQ(::send(nul, "/a.lwr\0/b.lwr", 13, MSG_NOSIGNAL), 13);
    ::shutdown(nul, SHUT_WR);
    char answer = 0;
    // recv returning 0 means the instance closed the connection without sending any byte back.
    EXPECT_EQ(::recv(nul, &answer, 1, 0), 0);
    ::close(nul);

    // A sender that trickles one byte every two seconds holds up the real start only for the
    // time limit of one connection.
    const int slow = ConnectRaw(folder);
    ASSERT_GE(slow, 0);
    std::atomic<bool> stop = false;
    // The thread sends up to 15 bytes, one every 2 s (20 ticks of 100 ms), about 30 s in all.
    // `stop` is checked each tick so the join below returns promptly.
    std::thread trickle([&] {
        for (int i = 0; i < 15 && !stop; ++i) {
            if (::send(slow, "x", 1, MSG_NOSIGNAL) != 1)
                break;
            for (int tick = 0; tick < 20 && !stop; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    auto real = std::async(std::launch::async, [&] { return HandOverToRunningInstance("/books/real.lwr", folder); });
    // kHandOverSeconds bounds one connection. The 5 s added is slack for the real hand-over
    // itself.
    const auto status = real.wait_for(std::chrono::seconds(kHandOverSeconds + 5));
    stop = true;
    trickle.join();
    ::close(slow);
    ASSERT_EQ(status, std::future_status::ready) << "the real start is still held up";
    EXPECT_TRUE(real.get());
    std::lock_guard lock(mutex);
    // Neither the NUL-bearing message nor the trickled bytes reached the handler; only the real
    // path did.
    EXPECT_EQ(handled, (std::vector<std::string>{"/books/real.lwr"}));
}

} // namespace
} // namespace lw
