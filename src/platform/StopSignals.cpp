// The stop signals' waiting thread: sigwait on SIGINT and SIGTERM, and SIGUSR1 as its own wake-up
// at exit.
#include "platform/StopSignals.h"

#include <pthread.h>
#include <utility>

namespace lw {

TStopSignals::TStopSignals(std::function<void(int signal)> onSignal) : onSignal_(std::move(onSignal)) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, SIGUSR1); // our own wake-up at exit
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    thread_ = std::thread([this] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals_, &signal) != 0)
                continue;
            if (signal == SIGUSR1)
                return;
            onSignal_(signal);
        }
    });
}

TStopSignals::~TStopSignals() {
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
}

} // namespace lw
