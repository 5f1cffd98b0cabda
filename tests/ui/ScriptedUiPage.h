// A scripted stand-in for the editor page's /ui side: records the host's messages and answers
// each form it opens with the next scripted answer, as a user would.
#pragma once

#include "server/Channel.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw::test {

class ScriptedUiPage : public Channel::Peer {
public:
    // One scripted answer: the form kind expected and what to do with the form's id.
    struct Answer {
        std::string kind;
        std::function<void(ScriptedUiPage& page, int formId, const nlohmann::json& form)> act;
    };

    explicit ScriptedUiPage(Channel& channel) : channel_(channel) {}

    void SendText(std::string text) override {
        received.push_back(nlohmann::json::parse(text));
        const nlohmann::json& message = received.back();
        if (message["type"] != "form.open" || message["form"]["kind"] == "progress")
            return;
        opened.push_back(message["form"]);
        if (answers.empty()) {
            unexpected.push_back(message["form"].value("kind", "?") + ": " + message["form"].value("text", ""));
            Event(message["id"], "cancel", "click"); // leave the dialog as a user would
            return;
        }
        Answer answer = std::move(answers.front());
        answers.pop_front();
        if (answer.kind != message["form"]["kind"])
            unexpected.push_back("expected a " + answer.kind + ", got " + message["form"]["kind"].get<std::string>());
        answer.act(*this, message["id"], message["form"]);
    }
    void Close(std::string) override { channel_.Detach(this); }

    void Event(int formId, const std::string& control, const std::string& event,
               const nlohmann::json& value = nullptr) {
        nlohmann::json message = {{"type", "form.event"}, {"id", formId}, {"control", control}, {"event", event}};
        if (!value.is_null())
            message["value"] = value;
        channel_.Deliver(message.dump());
    }

    // Common answers.
    static Answer Click(const std::string& kind, const std::string& button) {
        return {kind, [button](ScriptedUiPage& page, int id, const nlohmann::json&) { page.Event(id, button, "click"); }};
    }
    static Answer ChooseFile(const std::string& kind, const std::string& folder, const std::string& name) {
        return {kind, [folder, name](ScriptedUiPage& page, int id, const nlohmann::json&) {
                    page.Event(id, "btnOK", "click", {{"folder", folder}, {"names", {name}}, {"filter", 1}});
                }};
    }

    // The "main.state" messages received, last one last.
    std::vector<nlohmann::json> States() const {
        std::vector<nlohmann::json> states;
        for (const nlohmann::json& message : received)
            if (message["type"] == "main.state")
                states.push_back(message);
        return states;
    }

    std::deque<Answer> answers;
    std::vector<nlohmann::json> received;
    std::vector<nlohmann::json> opened; // the forms the host opened, in order
    std::vector<std::string> unexpected;

private:
    Channel& channel_;
};

} // namespace lw::test
