// Where the image library's warnings go: into the application log, a limited number per period
// (a damaged file can make it warn once per row), never to the standard error stream, which
// nobody may be reading (a full pipe would stop a worker thread in the middle of a write).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace lw {

// Lets through at most `perPeriod` lines in each period and counts the rest; the first line
// let through after a period with dropped lines is preceded by a note of how many were dropped.
class TLineThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const std::string& line)>;

    TLineThrottle(std::size_t perPeriod, Clock::duration period, Writer write);
    void Write(const std::string& line, Clock::time_point now = Clock::now());

private:
    std::mutex mutex_;
    const std::size_t perPeriod_;
    const Clock::duration period_;
    Writer write_;
    Clock::time_point periodStart_{};
    std::size_t written_ = 0;
    std::size_t dropped_ = 0;
};

// Sends the image library's messages (and other GLib messages of the process) through a
// TLineThrottle to the log as "[Host]: libvips: ...": 20 lines per 10 seconds. Called by StartVips.
void RouteVipsMessagesToLog();

} // namespace lw
