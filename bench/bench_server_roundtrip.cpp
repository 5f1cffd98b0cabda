// Round trip of one editor request through the real server: a WebSocket client sends an invoke
// frame, the main thread decodes it and answers with a d2f_ request through CallFunction, and the
// client reads the answer. Reports the median and the 99th percentile over 10,000 requests.
#include "bridge/FlashParamHandler.h"
#include "log/CvnLog.h"
#include "server/Channel.h"
#include "server/Server.h"
#include "server/SocketFlashControl.h"

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The host's main thread: runs what the server posts, one task at a time.
class MainThread {
public:
    // The thread starts in the initializer list; thread_ is declared last, so mutex_, wake_ and
    // tasks_ already exist when Run first touches them.
    MainThread() : thread_([this] { Run(); }) {}
    ~MainThread() {
        // An empty task is the stop mark: Run returns when it pops it, after every task posted
        // before it has run, so join does not hang.
        Post(nullptr);
        thread_.join();
    }
    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                // The predicate covers spurious wake-ups and a notify that came before the wait
                // began.
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            if (!task)
                return;
            // The task runs outside the lock, so it can Post further tasks without deadlocking.
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::thread thread_;
};

void BM_RequestRoundTrip(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "lw-bench-server";
    std::filesystem::create_directories(folder / "web" / "editor");
    MainThread main;
    // Every task the server posts runs on this one main thread, in order, the way the host's
    // message loop runs them.
    lw::Server server({.programFolder = folder}, [&main](lw::Server::Task task) { main.Post(std::move(task)); });
    lw::SocketFlashControl control(server.OpenChannel(lw::kEditorChannel));
    // Each request is answered with one d2f_ call carrying the request's first parameter, or an
    // empty string when it has none.
    control.OnFlashCall = [&control](const std::string& request) {
        lw::TFlashParamParser parser(request);
        lw::TFlashParamMerger answer("d2f_respFlipShowData");
        answer.AddString(parser.Params().empty() ? std::string() : parser.Params().front());
        control.CallFunction(answer.GetXML());
    };
    server.Start();

    net::io_context io;
    beast::websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect({net::ip::make_address_v4("127.0.0.1"), server.Port()});
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.Port());
    ws.set_option(beast::websocket::stream_base::decorator(
        [&origin](beast::websocket::request_type& request) { request.set(beast::http::field::origin, origin); }));
    // The path names the editor movie and carries the server's token; the decorator above adds the
    // matching Origin header.
    ws.handshake("127.0.0.1:" + std::to_string(server.Port()), "/bridge?movie=editor&token=" + server.Token());
    ws.text(true);

    const std::string request = "<invoke name=\"f2d_reqFlipShowData\" returntype=\"xml\"><arguments>"
                                "<string>/home/user/Documents/Book/page 1.jpg</string></arguments></invoke>";
    std::vector<double> micros;
    // max_iterations is the 10000 set by Iterations, so push_back never reallocates inside the
    // timed loop.
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    beast::flat_buffer buffer;
    for (auto _ : state) {
        // Each sample spans one write and its read, so the percentiles describe single round trips
        // rather than the loop's average.
        const auto start = std::chrono::steady_clock::now();
        ws.write(net::buffer(request));
        ws.read(buffer);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // Emptying the buffer lets the next read hold only the next answer.
        buffer.consume(buffer.size());
    }
    std::sort(micros.begin(), micros.end());
    // Indices into the sorted samples: with 10000 of them, p50 is element 5000 and p99 is element
    // 9900.
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    ws.close(beast::websocket::close_code::normal);
    server.Stop();
}
BENCHMARK(BM_RequestRoundTrip)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
