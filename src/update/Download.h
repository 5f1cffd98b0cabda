// Downloading the update documents: one URL to one local file with libcurl, bounded in time and
// size, stoppable from another thread; and the whole queue, which a failure does not stop.
#pragma once

#include "update/Curl.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {

struct DownloadLimits {
    // Reaching the server, per document.
    std::chrono::milliseconds connectTime{10'000};
    // Everything, for the whole queue together: a stalled server ends the check within this.
    std::chrono::milliseconds totalTime{30'000};
    // The largest document taken.
    std::size_t maxBytes = 16u << 20;
};

// Why one download failed: the URL and the reason.
struct DownloadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What several downloads share: the multi handle and the stop request another thread may make.
class DownloadSession {
public:
    DownloadSession();
    // Any thread: the running download ends at once and later ones fail without starting.
    void Stop();
    bool Stopped() const { return stopped_; }
    CurlMulti& Multi() { return multi_; }

private:
    CurlMulti multi_;
    std::atomic<bool> stopped_ = false;
};

using DownloadDeadline = std::chrono::steady_clock::time_point;

// The body of `url` (http or https only, at most 5 redirects among those), when the server
// answers 2xx within the limits. Throws DownloadError naming the URL and the reason: no
// connection, an HTTP error status, a body over `maxBytes`, the deadline passed, stopped.
std::string FetchUrl(DownloadSession& session, const std::string& url, const DownloadLimits& limits,
                     DownloadDeadline deadline);

// Downloads `url` into `localFile` (replaced only by a complete download). True when it worked;
// false for any failure, which is logged.
bool DownloadFile(DownloadSession& session, const std::string& url, const std::filesystem::path& localFile,
                  const DownloadLimits& limits, DownloadDeadline deadline);

struct DownloadItem {
    std::string url;
    std::filesystem::path localFile;
};

// Downloads every item in order (a failure does not stop the rest), all within
// `limits.totalTime` from now. Returns whether each one worked.
std::vector<bool> DownloadAll(DownloadSession& session, const std::vector<DownloadItem>& queue,
                              const DownloadLimits& limits);

} // namespace lw
