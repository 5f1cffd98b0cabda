// What a flood can make the server hold or do: frames waiting for a main thread that does not keep
// up stay bounded, and connections beyond the file limit make the server wait, not spin.
#include "ServerTestKit.h"

#include "server/Channel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace lw {
namespace {

using namespace std::chrono_literals;
using testkit::ServerFixture;
using testkit::SocketClient;

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(ServerLimits, FramesWaitingForABusyMainThreadStayBounded) {
    ServerFixture f;
    Channel& channel = f.server->OpenChannel(kUiChannel);
    std::size_t delivered = 0;
    channel.OnMessage = [&](const std::string&) { ++delivered; };
    SocketClient client;
    ASSERT_EQ(client.Connect(f.Port(), f.WithToken("/ui"), f.Authority(), f.Origin()), 101);
    ASSERT_TRUE(f.queue.RunUntil([&] { return channel.IsConnected(); }));

    constexpr std::size_t kFrames = 48;
    const std::string frame(1u << 20, 'x');
    std::atomic<std::size_t> sent{0};
    std::thread page([&] {
        for (std::size_t i = 0; i < kFrames; ++i) {
            client.SendText(frame);
            ++sent;
        }
    });
    // The main thread is busy: nothing is taken. The page keeps sending meanwhile.
    std::size_t mostQueued = 0;
    for (int i = 0; i < 40 && sent < kFrames; ++i) {
        std::this_thread::sleep_for(25ms);
        mostQueued = std::max(mostQueued, f.queue.Pending());
    }
    std::this_thread::sleep_for(200ms);
    mostQueued = std::max(mostQueued, f.queue.Pending());
    EXPECT_LE(mostQueued, Channel::kMaxQueuedBytes / frame.size() + 2);
    EXPECT_LT(sent.load(), kFrames) << "the page waits for the host to read";

    // The main thread catches up: the socket reads on and no frame is lost.
    EXPECT_TRUE(f.queue.RunUntil([&] { return delivered == kFrames; }));
    page.join();
    EXPECT_EQ(delivered, kFrames);
}

TEST(ServerLimits, ConnectionsBeyondTheFileLimitMakeTheServerWaitNotSpin) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer's type check needs a descriptor of its own to look at an object;
    // with none left it reports every virtual call as a bad type. Run by the plain build.
    GTEST_SKIP() << "runs out of file descriptors, which the sanitizers' own checks need";
#endif
    ServerFixture f;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = OpenDescriptors() + 40;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    // Idle connections without a token until no descriptor is left: the kernel completes them in
    // the listen queue, the server cannot accept them.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(f.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        idle.push_back(fd);
    }
    std::this_thread::sleep_for(200ms);
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(1s);
    const double busy = ProcessCpuSeconds() - before;

    for (const int fd : idle)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_GE(idle.size(), 20u);
    EXPECT_LT(busy, 0.3) << "CPU seconds the process used in one idle second";

    // Once descriptors are free again the editor is served as before.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(testkit::Ask(f.Port(), {.target = f.WithToken("/")}).status, 200);
    std::ifstream in(f.root / "Log" / "log1.txt");
    std::stringstream log;
    log << in.rdbuf();
    // (The line about the failing accepts is lost: the log itself had no descriptor to write with.)
    EXPECT_NE(log.str().find("accepting connections again"), std::string::npos) << log.str();
}

} // namespace
} // namespace lw
