// libcurl, wrapped once: the library's start-up, one transfer handle and one multi handle that
// another thread may wake. Errors become std::runtime_error carrying libcurl's own text.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <string>

namespace lw {

// Starts libcurl once per process (the first call; later calls do nothing). Throws when it fails.
void StartCurl();

// One transfer (CURL*), cleaned up with the object.
class CurlEasy {
public:
    CurlEasy();
    CURL* Get() const { return handle_.get(); }

    // Sets one option; throws naming the option when libcurl refuses it.
    template <typename Value>
    void Set(CURLoption option, Value value, const char* name) {
        Check(curl_easy_setopt(handle_.get(), option, value), name);
    }

private:
    static void Check(CURLcode code, const char* what);
    struct Cleanup {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };
    std::unique_ptr<CURL, Cleanup> handle_;
};

// A multi handle that runs one transfer at a time and can be woken from another thread, so that
// an abort ends a waiting transfer at once.
class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Runs `easy` to its end, or until `stop()` holds (checked after every wake-up, at least once
    // a second). Returns the transfer's result; CURLE_ABORTED_BY_CALLBACK when stopped.
    CURLcode Perform(CurlEasy& easy, const std::function<bool()>& stop);

    // Any thread: ends the current wait of Perform, which then checks its stop condition.
    void Wake();

private:
    CURLcode Finished();
    static void CheckMulti(CURLMcode code, const char* what);

    CURLM* multi_;
};

} // namespace lw
