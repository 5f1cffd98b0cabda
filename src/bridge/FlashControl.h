// The editor's player control (`swfContainer`) as the host sees it: one connection to a page.
// `CallFunction` sends one `invoke` request to the page; the page's requests arrive through
// `OnFlashCall` and its older fscommand channel through `OnFSCommand`, both on the main thread.
#pragma once

#include <functional>
#include <string>

namespace lw {

class FlashControl {
public:
    virtual ~FlashControl() = default;

    // Sends one request (an `invoke` element as text). Returns false when no page is connected;
    // the request is then dropped (the caller logs it).
    virtual bool CallFunction(const std::string& request) = 0;
    virtual bool IsConnected() const = 0;

    // Set by the owner (the main window or a picker); called on the main thread.
    std::function<void(const std::string& request)> OnFlashCall;
    std::function<void(const std::string& command, const std::string& args)> OnFSCommand;
};

} // namespace lw
