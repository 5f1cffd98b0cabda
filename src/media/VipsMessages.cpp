// The image library's messages into the log: a GLib log handler behind a line throttle.
#include "media/VipsMessages.h"

#include "log/CvnLog.h"

#include <glib.h>

namespace lw {

// Stores the limits and the writer; nothing is written until Write is called.
TLineThrottle::TLineThrottle(std::size_t perPeriod, Clock::duration period, Writer write)
    : perPeriod_(perPeriod), period_(period), write_(std::move(write)) {}

void TLineThrottle::Write(const std::string& line, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Only the very first line finds both counts at zero, since every later line raises one of
    // them; it starts the first period at its own time instead of at the clock's zero point.
    if (written_ == 0 && dropped_ == 0)
        periodStart_ = now;
    if (now - periodStart_ >= period_) {
        // With 20 per 10 seconds and 25 lines in the first period, 20 are written and 5 counted;
        // the first line at or after 10 seconds writes "5 more messages like these were not
        // logged" before itself.
        if (dropped_ > 0)
            write_(std::to_string(dropped_) + " more messages like these were not logged");
        periodStart_ = now;
        written_ = 0;
        dropped_ = 0;
    }
    if (written_ >= perPeriod_) {
        ++dropped_;
        return;
    }
    ++written_;
    write_(line);
}

namespace {

void LogGlibMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    // Info and debug messages are dropped before the throttle, so they never use up the 20-line
    // allowance.
    if ((level & (G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG)) != 0)
        return; // chatter, not problems
    // A function-local static, built on the first message and shared by every thread that logs;
    // the mutex inside Write orders them.
    static TLineThrottle throttle(20, std::chrono::seconds(10), [](const std::string& line) {
        AppLog().WriteLine("[Host]: libvips: " + line);
    });
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // Messages from other domains, which arrive through the default handler, carry their domain
    // name in front.
    if (domain && std::string(domain) != "VIPS")
        text = std::string(domain) + ": " + text;
    throttle.Write(text);
}

} // namespace

void RouteVipsMessagesToLog() {
    // Fatal errors keep GLib's own handling (they end the process).
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    g_log_set_handler("VIPS", levels, LogGlibMessage, nullptr);
    // The default handler catches every other domain's messages too, so they also go through the
    // same throttle.
    g_log_set_default_handler(LogGlibMessage, nullptr);
}

} // namespace lw
