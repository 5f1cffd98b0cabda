// One document over HTTP into memory and then into its local file, and the download queue.
#include "update/Download.h"

#include "log/CvnLog.h"
#include "platform/SafeFile.h"

#include <algorithm>

namespace lw {

namespace {

using Clock = std::chrono::steady_clock;

// The body as it arrives, refused past the cap.
struct Body {
    std::string bytes;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

// libcurl's write callback. The test subtracts rather than adds because bytes never grows past
// maxBytes, so the difference cannot wrap. For example, with 100 bytes of room, a 200-byte chunk
// sets tooLarge and is refused.
std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const std::size_t length = size * count;
    if (length > body.maxBytes - body.bytes.size()) {
        body.tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    body.bytes.append(data, length);
    return length;
}

// Clamps to at least 1 ms, so a zero or negative time never reaches libcurl's time options, where
// 0 does not mean "no time".
long Milliseconds(std::chrono::milliseconds time) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, time.count()));
}

} // namespace

DownloadSession::DownloadSession() { StartCurl(); }

// The flag is set before the wake-up, so the Perform that wakes finds it set when it calls its
// stop test.
void DownloadSession::Stop() {
    stopped_ = true;
    multi_.Wake();
}

std::string FetchUrl(DownloadSession& session, const std::string& url, const DownloadLimits& limits,
                     DownloadDeadline deadline) {
    const auto fail = [&url](const std::string& why) { return DownloadError("\"" + url + "\": " + why); };
    if (session.Stopped())
        throw fail("stopped");
    // The time left is measured against the deadline shared by the whole queue, not a fresh limit
    // for each document.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        throw fail("no time left for this download");

    Body body{.maxBytes = limits.maxBytes};
    // Declared before easy, so the buffer outlives the handle that writes into it: locals are
    // destroyed in reverse order.
    char reason[CURL_ERROR_SIZE] = {};
    CurlEasy easy;
    easy.Set(CURLOPT_URL, url.c_str(), "the address");
    easy.Set(CURLOPT_PROTOCOLS_STR, "http,https", "the protocols");
    easy.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "the redirect protocols");
    easy.Set(CURLOPT_FOLLOWLOCATION, 1L, "following redirects");
    easy.Set(CURLOPT_MAXREDIRS, 5L, "the redirect limit");
    easy.Set(CURLOPT_FAILONERROR, 1L, "failing on HTTP errors");
    easy.Set(CURLOPT_NOSIGNAL, 1L, "no signals");
    easy.Set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(limits.connectTime, left)), "the connect time");
    easy.Set(CURLOPT_TIMEOUT_MS, Milliseconds(left), "the total time");
    // This refuses a body whose announced size is too large; TakeBody catches a body that grows
    // past the cap without announcing it.
    easy.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes), "the size limit");
    easy.Set(CURLOPT_WRITEFUNCTION, &TakeBody, "the body reader");
    easy.Set(CURLOPT_WRITEDATA, static_cast<void*>(&body), "the body");
    easy.Set(CURLOPT_ERRORBUFFER, reason, "the error buffer");
    easy.Set(CURLOPT_USERAGENT, "Leafwright/" LW_VERSION, "the user agent");

    const CURLcode code = session.Multi().Perform(easy, [&session] { return session.Stopped(); });
    if (code == CURLE_OK)
        return std::move(body.bytes);
    // A stopped transfer returns CURLE_ABORTED_BY_CALLBACK. Testing the flag first reports it as
    // "stopped" and not as a libcurl error.
    if (session.Stopped())
        throw fail("stopped");
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw fail("the document is larger than " + std::to_string(limits.maxBytes) + " bytes");
    // libcurl's own detailed message is preferred; the generic text for the code is used only when
    // the buffer stayed empty.
    throw fail(reason[0] != '\0' ? reason : curl_easy_strerror(code));
}

bool DownloadFile(DownloadSession& session, const std::string& url, const std::filesystem::path& localFile,
                  const DownloadLimits& limits, DownloadDeadline deadline) {
    try {
        // The file is written only after FetchUrl has returned the whole body. Any exception from
        // the fetch or the write becomes false and is logged.
        WriteFileSafely(localFile, FetchUrl(session, url, limits, deadline));
        return true;
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: update check: ") + error.what());
        return false;
    }
}

std::vector<bool> DownloadAll(DownloadSession& session, const std::vector<DownloadItem>& queue,
                              const DownloadLimits& limits) {
    // One deadline covers every item. With 30 s in all, a first download taking 25 s leaves 5 s
    // for the second, whose connect time becomes min(10 s, 5 s). Items after the deadline fail at
    // once.
    const DownloadDeadline deadline = Clock::now() + limits.totalTime;
    std::vector<bool> done;
    done.reserve(queue.size());
    for (const DownloadItem& item : queue)
        done.push_back(DownloadFile(session, item.url, item.localFile, limits, deadline));
    return done;
}

} // namespace lw
