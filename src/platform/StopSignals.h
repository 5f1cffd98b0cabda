// SIGINT and SIGTERM taken by one waiting thread instead of ending the process: the editor quits
// its loop, a command-line publish cancels its job. Children get the default mask back.
#pragma once

#include <csignal>
#include <functional>
#include <thread>

namespace lw {

class TStopSignals {
public:
    // Blocks SIGINT and SIGTERM in the calling thread (create this before any other thread, so
    // all inherit the mask) and calls `onSignal` on the waiting thread for each one received.
    explicit TStopSignals(std::function<void(int signal)> onSignal);
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    sigset_t signals_;
    std::function<void(int)> onSignal_;
    std::thread thread_;
};

} // namespace lw
