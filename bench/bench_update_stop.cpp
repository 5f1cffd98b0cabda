// How fast closing the Update Center ends a download that waits on a stalled server: the time
// from DownloadSession::Stop to the end of the download's thread (the dialog waits that long).
// The server is a listening socket that never accepts: the connection is made, no answer comes.
#include "update/Download.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A loopback port that takes connections and never answers; its address.
std::string StalledServer() {
    static const std::string address = [] {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where);
        ::listen(listener, 1024);
        socklen_t length = sizeof where;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length);
        return "http://127.0.0.1:" + std::to_string(ntohs(where.sin_port)) + "/update.ini";
    }();
    return address;
}

void BM_StopAWaitingDownload(benchmark::State& state) {
    const lw::DownloadLimits limits{.connectTime = 10s, .totalTime = 60s};
    for (auto _ : state) {
        state.PauseTiming();
        lw::DownloadSession session;
        std::thread download([&] {
            try {
                lw::FetchUrl(session, StalledServer(), limits, std::chrono::steady_clock::now() + limits.totalTime);
            } catch (const lw::DownloadError&) {
            }
        });
        std::this_thread::sleep_for(20ms); // connected, waiting for the answer
        state.ResumeTiming();
        session.Stop();
        download.join();
    }
}
BENCHMARK(BM_StopAWaitingDownload)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
