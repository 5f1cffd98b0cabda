// libcurl's start-up and handles, with its errors turned into exceptions.
#include "update/Curl.h"

#include <mutex>
#include <stdexcept>

namespace lw {

// If curl_global_init fails, the lambda throws, std::call_once leaves the flag unset and passes
// the exception to this caller, so the next call tries the start-up again.
void StartCurl() {
    static std::once_flag started;
    std::call_once(started, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK)
            throw std::runtime_error(std::string("libcurl could not start: ") + curl_easy_strerror(code));
    });
}

// A null handle from curl_easy_init throws here, so a built CurlEasy always holds a handle that
// Set and Get can use.
CurlEasy::CurlEasy() : handle_(curl_easy_init()) {
    if (!handle_)
        throw std::runtime_error("libcurl could not make a transfer handle");
}

void CurlEasy::Check(CURLcode code, const char* what) {
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("libcurl refused ") + what + ": " + curl_easy_strerror(code));
}

CurlMulti::CurlMulti() : multi_(curl_multi_init()) {
    if (multi_ == nullptr)
        throw std::runtime_error("libcurl could not make a multi handle");
}

CurlMulti::~CurlMulti() { curl_multi_cleanup(multi_); }

void CurlMulti::Wake() { curl_multi_wakeup(multi_); }

// The stop test runs before every curl_multi_perform, so a stop asked before the call returns at
// once without any transfer. Each turn then waits in curl_multi_poll for at most 1000 ms, or less
// when Wake is called.
CURLcode CurlMulti::Perform(CurlEasy& easy, const std::function<bool()>& stop) {
    CheckMulti(curl_multi_add_handle(multi_, easy.Get()), "curl_multi_add_handle");
    // The transfer leaves the multi handle however the loop ends.
    struct Added {
        CURLM* multi;
        CURL* easy;
        ~Added() { curl_multi_remove_handle(multi, easy); }
    } added{multi_, easy.Get()};
    for (;;) {
        if (stop())
            return CURLE_ABORTED_BY_CALLBACK;
        int running = 0;
        CheckMulti(curl_multi_perform(multi_, &running), "curl_multi_perform");
        if (running == 0)
            return Finished();
        CheckMulti(curl_multi_poll(multi_, nullptr, 0, 1000, nullptr), "curl_multi_poll");
    }
}

// Only one easy handle is added at a time, so the first CURLMSG_DONE message holds the result of
// that transfer; with no such message the result is CURLE_OK.
CURLcode CurlMulti::Finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE)
            return message->data.result;
    return CURLE_OK;
}

void CurlMulti::CheckMulti(CURLMcode code, const char* what) {
    if (code != CURLM_OK)
        throw std::runtime_error(std::string("libcurl: ") + what + ": " + curl_multi_strerror(code));
}

} // namespace lw
