// The /ui socket as the host's forms see it: JSON messages between the host and the editor page,
// which renders host forms (message boxes first) in a modal layer and sends back control events.
//
// Messages, host to page:
//   {"type":"form.open","id":N,"form":{"kind":K,"caption":C,"controls":[...],...}}
//   {"type":"form.update","id":N,"changes":{...}}
//   {"type":"form.close","id":N,"result":"ok"|"cancel"|"yes"|"no"|"none"}
// page to host:
//   {"type":"form.event","id":N,"control":NAME,"event":EVENT[,"value":V]}
//   any other "type" goes to the handler set for it with SetHandler.
// Everything here runs on the main thread.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace lw {

class Channel;
class HostForm;
class MessageLoop;

class UiChannel {
public:
    using MessageHandler = std::function<void(const nlohmann::json& message)>;

    // Takes over the channel's events; both must outlive nothing here but each other.
    UiChannel(Channel& channel, MessageLoop& loop);
    ~UiChannel();
    UiChannel(const UiChannel&) = delete;
    UiChannel& operator=(const UiChannel&) = delete;

    bool IsConnected() const;
    MessageLoop& Loop() const { return loop_; }

    // Sends one message; false when no page is connected.
    bool Send(const nlohmann::json& message);

    // The handler of page messages of one "type" (not "form.event").
    void SetHandler(const std::string& type, MessageHandler handler);
    // Called when a page connects to /ui (after a reload too).
    std::function<void()> OnPageConnected;

    // Forms register while they are open on the page; events for them are routed by id.
    int AttachForm(HostForm& form);
    void DetachForm(int id);

private:
    void OnMessage(const std::string& text);
    void OnDisconnected();
    void RouteFormEvent(const nlohmann::json& message);

    Channel& channel_;
    MessageLoop& loop_;
    std::map<int, HostForm*> forms_;
    int nextFormId_ = 1;
    std::map<std::string, MessageHandler> handlers_;
};

} // namespace lw
