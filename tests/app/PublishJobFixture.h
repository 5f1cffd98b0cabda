// A publishing test bench for the main window's publish side: the publish bench with the
// editor's player control scripted, and the publish commands working on the bench's project.
#pragma once

#include "app/MainForm.h"
#include "app/PublishCommands.h"
#include "bridge/EditorBridge.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/ScriptedFlashControl.h"
#include "publish/PublishBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lw::test {

class PublishJobTest : public PublishBench {
public:
    PublishJobTest() {
        auto made = std::make_unique<TPublishCommands>(
            editor, ui,
            PublishSetup{.programFolder = program,
                         .tempFolder = temp,
                         .documentsFolder = folder / "docs",
                         .project = [this]() -> TProject& { return project; },
                         .isModified = [this] { return modified; },
                         .setModified = [this](bool value) { modified = value; },
                         .showInExplorer = [this](const std::string& path) { explorer.push_back(path); },
                         .runMail = [this](const std::vector<std::string>& command) {
                             mailCommands.push_back(command);
                             return mailStatus;
                         }});
        commands = made.get();
        form.SetPublish(std::move(made));
    }

    // Runs one editor request through the main window's request table.
    void Request(const std::string& name, const std::vector<std::string>& args = {}) {
        TFlashParamMerger merger(name);
        for (const std::string& arg : args)
            merger.AddString(arg);
        ASSERT_TRUE(DispatchRequest(form, merger.GetXML(), MainFormRequests()));
        // The finishing step is deferred by a 1 ms one-shot timer: timers run in the order they
        // fall due, so it has run once this later one fires.
        bool settled = false;
        loop.StartTimer(std::chrono::milliseconds(20), [&settled] { settled = true; });
        loop.PumpUntil([&settled] { return settled; });
    }

    // The requests the host sent to the editor: name and first argument ("true"/"false" for a Boolean).
    std::vector<std::pair<std::string, std::string>> Sent() const {
        std::vector<std::pair<std::string, std::string>> sent;
        for (const std::string& text : control.sent) {
            TFlashParamParser parsed(text);
            std::string first = parsed.Params().empty() ? "" : parsed.Params()[0];
            if (text.find("<arguments><true/>") != std::string::npos)
                first = "true";
            if (text.find("<arguments><false/>") != std::string::npos)
                first = "false";
            sent.emplace_back(parsed.FunctionName(), first);
        }
        return sent;
    }

    ScriptedFlashControl control;
    TMainForm form{loop, control, program};
    EditorBridge& editor = form.Editor();
    bool modified = true;
    std::vector<std::string> explorer;
    std::vector<std::vector<std::string>> mailCommands;
    int mailStatus = 0;
    TPublishCommands* commands = nullptr; // owned by the window
};

} // namespace lw::test
