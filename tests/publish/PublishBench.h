// A publishing bench: a program folder with a player movie, a book engine, an HTML template and
// the icon; a small photo book; a scripted /ui page that answers the forms as a user would.
#pragma once

#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "media/FlashMovie.h"
#include "media/ImageTestFiles.h"
#include "model/Project.h"
#include "publish/PayloadTrailer.h"
#include "server/Channel.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lw::test {

// The page's /ui side: records the host's messages and acts on each opened form through the
// handler set for its kind (a form of a kind without handler is cancelled and noted).
class PublishPage : public Channel::Peer {
public:
    using FormAction = std::function<void(PublishPage& page, int id, const nlohmann::json& form)>;

    // The page keeps a reference to the channel, which must outlive it.
    explicit PublishPage(Channel& channel) : channel_(channel) {}

    // Every message is kept in received, and onMessage sees each one before the handling below.
    void SendText(std::string text) override {
        received.push_back(nlohmann::json::parse(text));
        // Held by value because handlers run below may lead to more messages being appended to
        // received, which can move its elements.
        const nlohmann::json message = received.back();
        const std::string type = message.value("type", "");
        if (onMessage)
            onMessage(*this, message);
        // Progress messages go only to progress and onProgress, never to the form handling.
        if (type == "publish.progress") {
            progress.push_back(message);
            if (onProgress)
                onProgress(*this, message);
            return;
        }
        if (type != "form.open")
            return;
        const nlohmann::json& form = message["form"];
        const std::string kind = form.value("kind", "");
        if (kind == "progress")
            return; // a progress window is not modal: nothing to answer
        // Each modal form is recorded in opened before it is answered; MessageTexts and Kinds read
        // this list.
        opened.push_back(form);
        if (kind == "publish") {
            // The publish form is left unanswered; its id is kept so CancelPublish can click its
            // cancel button later.
            publishFormId = message["id"];
            return;
        }
        const auto action = actions.find(kind);
        // With no queued answer the form is noted in unexpected and dismissed so the host is not
        // left waiting: a message box gets a click on its first control (name defaulting to "ok"),
        // any other form a btnCancel click.
        if (action == actions.end() || action->second.empty()) {
            unexpected.push_back(kind + ": " + form.value("text", ""));
            const bool box = kind == "messageBox" && !form["controls"].empty();
            Event(message["id"], box ? form["controls"][0].value("name", "ok") : std::string("btnCancel"), "click");
            return;
        }
        // The answer is taken off the queue before it runs, so one answer serves one form and the
        // handler may queue further answers for the same kind.
        FormAction act = action->second.front();
        action->second.erase(action->second.begin());
        act(*this, message["id"], form);
    }
    // Closing detaches the page from the channel.
    void Close(std::string) override { channel_.Detach(this); }

    void Event(int formId, const std::string& control, const std::string& event,
               const nlohmann::json& value = nullptr) {
        // value is sent only when given; the null default leaves it out.
        nlohmann::json message = {{"type", "form.event"}, {"id", formId}, {"control", control}, {"event", event}};
        if (!value.is_null())
            message["value"] = value;
        channel_.Deliver(message.dump());
    }

    // Queues an answer for the next form of `kind`.
    void Answer(const std::string& kind, FormAction act) { actions[kind].push_back(std::move(act)); }
    void AnswerClick(const std::string& kind, const std::string& control, nlohmann::json value = nullptr) {
        // control and value are captured by copy, so the answer stays valid after this call
        // returns.
        Answer(kind, [control, value](PublishPage& page, int id, const nlohmann::json&) {
            page.Event(id, control, "click", value);
        });
    }
    // The output dialog answered with a folder and a name.
    void AnswerOutput(const std::string& folder, const std::string& name, bool autoRun = false) {
        AnswerClick("output", "btnPublish", {{"tFilePath", folder}, {"tFileName", name}, {"cbxAutoRunFile", autoRun}});
    }
    // Uses the id of the last publish form opened; before one opens, publishFormId is 0.
    void CancelPublish() { Event(publishFormId, "btnCancel", "click"); }

    // Texts of the message boxes shown, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const nlohmann::json& form : opened)
            if (form.value("kind", "") == "messageBox")
                texts.push_back(form.value("text", ""));
        return texts;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const nlohmann::json& form : opened)
            kinds.push_back(form.value("kind", ""));
        return kinds;
    }

    // received holds every message, opened the modal forms, progress the publish.progress
    // messages.
    std::vector<nlohmann::json> received, opened, progress;
    std::vector<std::string> unexpected;
    // One queue of answers for each form kind, used front first.
    std::map<std::string, std::vector<FormAction>> actions;
    std::function<void(PublishPage& page, const nlohmann::json& progress)> onProgress;
    std::function<void(PublishPage& page, const nlohmann::json& message)> onMessage;
    int publishFormId = 0;

private:
    Channel& channel_;
};

class PublishBench : public ::testing::Test {
public:
    PublishBench() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder, named after its suite and test, under
        // LW_TEST_TMP/publish-job.
        folder = std::filesystem::path(LW_TEST_TMP) / "publish-job" /
                 (std::string(info->test_suite_name()) + "." + info->name());
        // Wiped first because a failed test leaves its folder behind.
        std::filesystem::remove_all(folder);
        for (const char* sub : {"program/res/Other", "program/skin/PublishSkin/Main", "program/Temp", "docs", "books",
                                "out"})
            std::filesystem::create_directories(folder / sub);
        StartAppLog(folder / "Log");
        program = folder / "program";
        temp = program / "Temp";
        // The player's stage is 900 x 600 pixels given in twips, 20 to the pixel.
        TFlashMovie player(TSwfRect{0, 0, 900 * 20, 600 * 20}, 24.0);
        player.SetVersion(10);
        player.ShowFrame();
        player.SaveToFile(program / "res/Other/Player.swf");
        WriteBytes(folder / "empty", "");
        // The engine file is an empty file plus a payload and its trailer, the form that
        // ReadPayload accepts.
        AppendPayload(folder / "empty", "/* the book engine */", program / "flmres.dat");
        // The HTML template's width and height match the player's 900 x 600 stage.
        WriteBytes(program / "res/Other/html.res",
                   "<html><head><title>FlipBookTitle</title></head>\n"
                   "<body data-package=\"VidoRada.swf\" data-width=\"900\" data-height=\"600\"></body></html>\n");
        std::filesystem::copy_file(std::filesystem::path(LW_SOURCE_DIR) / "skin/PublishSkin/Main/ico.ico",
                                   program / "skin/PublishSkin/Main/ico.ico");
        page = std::make_shared<PublishPage>(*channel);
        channel->Attach(page);
        // Runs the tasks already posted to the loop, such as any from the attach, before a test
        // begins.
        loop.RunPending();
    }

    ~PublishBench() override {
        // The folder is kept after a failure so it can be inspected.
        if (!HasFailure())
            std::filesystem::remove_all(folder);
    }

    // A book of `pages` photo pages (1200 x 900 JPEGs with working copies in Temp/), saved.
    void MakeBook(int pages, bool music = false) {
        // Audios are cleared but pages are not, so a second call adds pages after the existing
        // ones.
        project.Audios->Clear();
        if (music)
            project.Audios->Add();
        for (int i = 1; i <= pages; ++i) {
            const std::string name = "page" + std::to_string(i);
            // Each page has its source JPEG in books and a working copy in Temp, used as both its
            // resized and its modified file.
            WriteImage(folder / "books" / (name + ".jpg"), 1200, 900, Format::Jpeg);
            TBookPage* bookPage = project.BookPages->Add();
            bookPage->Photo->SrcFileName = (folder / "books" / (name + ".jpg")).string();
            bookPage->Photo->ResizeFileName = (temp / (name + "_work.jpg")).string();
            bookPage->Photo->ModifiedFileName = bookPage->Photo->ResizeFileName;
            // overwrite_existing lets the copy replace a working file left by an earlier call.
            std::filesystem::copy_file(bookPage->Photo->SrcFileName, bookPage->Photo->ResizeFileName,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // The file name Holiday is what the output dialog proposes as the package name.
        project.SaveToFile(folder / "books" / "Holiday.lwr");
    }

    // The log's messages (without their time stamps) that start with "[host]:".
    std::vector<std::string> HostLog() const {
        std::ifstream in(folder / "Log" / "log1.txt");
        std::vector<std::string> lines;
        std::string line;
        // The first 22 characters of a log line are its time stamp; lines with nothing after it
        // are skipped.
        while (std::getline(in, line))
            if (line.size() > 22 && line.compare(22, 7, "[host]:") == 0)
                lines.push_back(line.substr(22));
        return lines;
    }

    std::filesystem::path folder, program, temp;
    MessageLoop loop;
    // loop is declared before channel, whose task poster posts into it, and ui after channel
    // because it is built from it; members are made in declaration order.
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    std::shared_ptr<PublishPage> page;
    // The project that MakeBook fills and that the tests pass to the dialog.
    TProject project;
};

} // namespace lw::test
