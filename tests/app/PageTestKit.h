// A main window's project and page commands with a scripted page on both channels, for the
// tests of adding photos, file choices and page-list edits.
#pragma once

#include "app/MainForm.h"
#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "ui/ScriptedUiPage.h"
#include "bridge/EditorBridge.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/ScriptedFlashControl.h"
#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "platform/SafeFile.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw::test {

// The scripted /ui page, with one more hook: `onProgressOpen` runs when the host opens its
// progress window (the moment between the dialog and the import).
class PageTestUiPage : public ScriptedUiPage {
public:
    using ScriptedUiPage::ScriptedUiPage;
    // The message is recorded through the base class first, so received.back() is this message
    // when the hook looks at it.
    void SendText(std::string text) override {
        ScriptedUiPage::SendText(std::move(text));
        const nlohmann::json& message = received.back();
        // Only a form.open of kind progress fires the hook. It fires only if one is set, and every
        // other message just passes through.
        if (message["type"] == "form.open" && message["form"]["kind"] == "progress" && onProgressOpen)
            onProgressOpen();
    }
    // The percentages the progress window showed, in order.
    std::vector<int> Percents() const {
        // Collects every form.update that carries a percent, in the order received, from whichever
        // form it updates.
        std::vector<int> percents;
        for (const nlohmann::json& message : received) {
            if (message["type"] == "form.update" && message["changes"].contains("percent"))
                percents.push_back(message["changes"]["percent"]);
        }
        return percents;
    }
    std::vector<std::string> ProgressTexts() const {
        // Walks the messages the same way as Percents, for the text field. An update carrying both
        // fields adds to both lists.
        std::vector<std::string> texts;
        for (const nlohmann::json& message : received) {
            if (message["type"] == "form.update" && message["changes"].contains("text"))
                texts.push_back(message["changes"]["text"]);
        }
        return texts;
    }
    // A chosen set of files in one folder, as the open dialog's OK sends it.
    static Answer ChooseFiles(const std::string& folder, std::vector<std::string> names) {
        // Answers an openDialog by clicking btnOK with the folder, the names and filter 1. The
        // folder and names are captured by value, so the answer outlives the caller's arguments.
        return {"openDialog", [folder, names](ScriptedUiPage& page, int id, const nlohmann::json&) {
                    page.Event(id, "btnOK", "click", {{"formId", id}, {"folder", folder}, {"names", names}, {"filter", 1}});
                }};
    }

    // Empty by default; then SendText only records.
    std::function<void()> onProgressOpen;
};

class PageCommandsFixture : public ::testing::Test {
protected:
    PageCommandsFixture() {
        // Each test gets its own folder, named suite.test under LW_TEST_TMP/app, so tests share no
        // files. The folder is wiped first so leftovers from an earlier run cannot change results.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::path(LW_TEST_TMP) / "app" /
                 (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder);
        for (const char* made : {"program/res/Other", "docs", "pics", "pictures"})
            std::filesystem::create_directories(folder / made);
        // The blank picture is copied from the source tree into the program's resource folder.
        std::filesystem::copy_file(std::filesystem::path(LW_SOURCE_DIR) / "res/Other/CVN-blank.png",
                                   folder / "program/res/Other/CVN-blank.png");
        StartAppLog(folder / "Log");
        // The page is attached, and the loop runs what the attach posted, before any commands are
        // built.
        page = std::make_shared<PageTestUiPage>(*channel);
        channel->Attach(page);
        loop.RunPending();
        // Every report from the editor bridge is kept in reported, where the tests can check it.
        editor.SetReporter([this](const std::string& message) { reported.push_back(message); });
        auto projectCommands = std::make_unique<TProjectCommands>(
            editor, ui,
            ProjectCommandsSetup{.programFolder = folder / "program",
                                 .tempFolder = Temp(),
                                 .documentsFolder = folder / "docs",
                                 .configFile = folder / "path.cfg",
                                 .configFolders = {folder / "program", folder / "pictures", folder / "docs"},
                                 .commandLineProject = std::nullopt,
                                 .quit = {},
                                 .openUrl = {}});
        // Raw pointers are taken before ownership moves into the window. They stay valid as long
        // as form, which is a member of the fixture.
        commands = projectCommands.get();
        form.SetCommands(std::move(projectCommands));
        // The page commands are built on the project commands, so the project commands must exist
        // first.
        auto pageCommands = std::make_unique<TPageCommands>(*commands, editor, ui,
                                                            PageCommandsSetup{folder / "program", Temp()});
        pages = pageCommands.get();
        form.SetPages(std::move(pageCommands));
        // The page commands are attached first, then the window is created and shown, as at
        // start-up.
        pages->Attach();
        commands->FormCreate();
        commands->FormShow();
    }

    std::filesystem::path Temp() const { return folder / "program" / "Temp"; }

    // Runs one editor request through the main window's request table.
    void Request(const std::string& name, const std::vector<std::string>& args = {}) {
        TFlashParamMerger merger(name);
        for (const std::string& arg : args)
            merger.AddString(arg);
        // The request must be in the window's table. The ASSERT only returns from this helper, so
        // the calling test goes on after a failed dispatch.
        ASSERT_TRUE(DispatchRequest(form, merger.GetXML(), MainFormRequests()));
    }

    // The argument lists of the requests the host sent to the editor under `name`.
    std::vector<std::vector<std::string>> Sent(std::string_view name) const {
        // Parses every message sent so far and keeps, oldest first, the parameters of those whose
        // function name matches.
        std::vector<std::vector<std::string>> found;
        for (const std::string& text : control.sent) {
            TFlashParamParser parsed(text);
            if (parsed.FunctionName() == name)
                found.push_back(parsed.Params());
        }
        return found;
    }

    std::string LogText() const { return ReadWholeFile(AppLog().FileName()); }
    // Reads photoInfo from the newest state the page received.
    std::string PhotoInfo() const { return page->States().back()["photoInfo"]; }
    TProject& Project() { return commands->Project(); }

    std::filesystem::path folder;
    MessageLoop loop;
    // The channel posts its tasks to loop, so loop is declared before it and outlives it.
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    ScriptedFlashControl control;
    // The window is given the shared app folder, not the per-test folder.
    TMainForm form{loop, control, std::filesystem::path(LW_TEST_TMP) / "app"};
    // Binds to the window's bridge, so it must be declared after form.
    EditorBridge& editor = form.Editor();
    std::shared_ptr<PageTestUiPage> page;
    TProjectCommands* commands = nullptr; // owned by the window
    TPageCommands* pages = nullptr;       // owned by the window
    std::vector<std::string> reported;
};

} // namespace lw::test
