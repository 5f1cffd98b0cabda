// A scripted stand-in for the editor page's player control: records what the host sends and
// delivers requests and fscommands as the page would.
#pragma once

#include "bridge/FlashControl.h"

#include <string>
#include <vector>

namespace lw::test {

class ScriptedFlashControl : public FlashControl {
public:
    bool CallFunction(const std::string& request) override {
        if (!connected)
            return false;
        sent.push_back(request);
        return true;
    }
    bool IsConnected() const override { return connected; }

    // A text frame from the page.
    void Receive(const std::string& request) {
        if (OnFlashCall)
            OnFlashCall(request);
    }
    // An fscommand frame from the page.
    void Command(const std::string& command, const std::string& args) {
        if (OnFSCommand)
            OnFSCommand(command, args);
    }

    bool connected = true;
    std::vector<std::string> sent;
};

inline std::string Request(const std::string& name, const std::vector<std::string>& strings = {}) {
    std::string xml = "<invoke name=\"" + name + "\" returntype=\"xml\"><arguments>";
    for (const std::string& s : strings)
        xml += "<string>" + s + "</string>";
    return xml + "</arguments></invoke>";
}

} // namespace lw::test
