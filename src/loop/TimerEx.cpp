// The one-shot timer of deferred calls: owned by its pending loop timer, freed by its first tick.
#include "loop/TimerEx.h"

#include <memory>

namespace lw {

TTimerEx::TTimerEx(Key, std::string payload, std::chrono::milliseconds interval, OnTimerHandler onTimer)
    : payload_(std::move(payload)), interval_(interval), onTimer_(std::move(onTimer)) {}

MessageLoop::TimerId TTimerEx::Start(MessageLoop& loop, std::string payload, OnTimerHandler onTimer,
                                     std::chrono::milliseconds interval, MessageLoop::Nesting nesting) {
    // The loop's task must be copyable (std::function), so it holds the timer through a
    // shared_ptr that nothing else shares: the task alone owns it.
    auto timer = std::make_shared<TTimerEx>(Key{}, std::move(payload), interval, std::move(onTimer));
    return loop.StartTimer(interval, [timer]() mutable {
        std::string payload = std::move(timer->payload_);
        OnTimerHandler onTimer = std::move(timer->onTimer_);
        timer.reset(); // the tick frees its timer before the handler runs
        if (onTimer)
            onTimer(std::move(payload));
    }, nesting);
}

} // namespace lw
