// The /ui socket for host forms: JSON in and out, form events routed by form id, open forms
// cancelled when the page goes away.
#include "ui/UiChannel.h"

#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "server/Channel.h"
#include "ui/HostForm.h"
#include "ui/UiVocabulary.h"

#include <vector>

namespace lw {

namespace {

// Refused messages are only logged; nothing is sent back to the page.
void LogRefusal(const std::string& why) { AppLog().WriteLine("[Host]: refused a /ui message: " + why); }

} // namespace

// These assignments replace whatever callbacks the channel had. OnPageConnected is read at each
// connection, so it may be set after construction.
UiChannel::UiChannel(Channel& channel, MessageLoop& loop) : channel_(channel), loop_(loop) {
    channel_.OnMessage = [this](const std::string& text) { OnMessage(text); };
    channel_.OnDisconnected = [this] { OnDisconnected(); };
    channel_.OnConnected = [this] {
        if (OnPageConnected)
            OnPageConnected();
    };
}

// Clearing the callbacks keeps the channel from calling into this object once it is gone.
UiChannel::~UiChannel() {
    channel_.OnMessage = nullptr;
    channel_.OnDisconnected = nullptr;
    channel_.OnConnected = nullptr;
}

bool UiChannel::IsConnected() const { return channel_.IsConnected(); }

bool UiChannel::Send(const nlohmann::json& message) {
    // Compact JSON; with the replace handler, invalid UTF-8 in a string becomes a replacement
    // character instead of throwing.
    return channel_.Send(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void UiChannel::SetHandler(const std::string& type, MessageHandler handler) { handlers_[type] = std::move(handler); }

// Ids start at 1 and only grow, so 0, which HostForm uses for "not showing", never names a form,
// and an id is not reused while the program runs.
int UiChannel::AttachForm(HostForm& form) {
    const int id = nextFormId_++;
    forms_[id] = &form;
    return id;
}

void UiChannel::DetachForm(int id) { forms_.erase(id); }

// Text that is not JSON, not an object or without a string "type" is refused.
void UiChannel::OnMessage(const std::string& text) {
    nlohmann::json message;
    try {
        message = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        LogRefusal(std::string("not JSON: ") + error.what());
        return;
    }
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string()) {
        LogRefusal("no \"type\"");
        return;
    }
    const std::string type = message["type"].get<std::string>();
    // Form events are routed before the handler table is searched, so a handler set for
    // "form.event" is never called.
    if (type == ui_message::FormEvent) {
        RouteFormEvent(message);
        return;
    }
    const auto handler = handlers_.find(type);
    if (handler == handlers_.end()) {
        LogRefusal("unknown type '" + type + "'");
        return;
    }
    handler->second(message);
}

void UiChannel::RouteFormEvent(const nlohmann::json& message) {
    const auto id = message.find("id");
    const auto control = message.find("control");
    const auto event = message.find("event");
    if (id == message.end() || !id->is_number_integer() || control == message.end() || !control->is_string() ||
        event == message.end() || !event->is_string()) {
        LogRefusal("form.event needs \"id\", \"control\" and \"event\"");
        return;
    }
    // The id must belong to a form attached now; ids of closed forms are gone from the table.
    const auto form = forms_.find(id->get<int>());
    if (form == forms_.end()) {
        // A late click on a form the host has already closed.
        AppLog().WriteLine("[Host]: event for form " + std::to_string(id->get<int>()) + " that is no longer open");
        return;
    }
    // A missing "value" reaches the handler as JSON null.
    const auto value = message.find("value");
    form->second->HandleEvent(control->get<std::string>(), event->get<std::string>(),
                              value == message.end() ? nlohmann::json() : *value);
}

// The pointers are copied first so a PageLost that detaches its form does not change the map
// during the walk. Forms stay attached; each ShowModal detaches its own form when its pump ends.
void UiChannel::OnDisconnected() {
    std::vector<HostForm*> open;
    for (const auto& [id, form] : forms_)
        open.push_back(form);
    for (HostForm* form : open)
        form->PageLost();
}

} // namespace lw
