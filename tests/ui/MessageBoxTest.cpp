// Message boxes over the /ui channel with a scripted page standing in for the editor: the modal
// round trip, button sets and default buttons, no page, a page that goes away mid-dialog, nested
// boxes, and page messages that make no sense.
#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "server/Channel.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace lw {
namespace {

using nlohmann::json;

// The page: records what the host sends and answers through the channel, as a browser would.
class ScriptedPage : public Channel::Peer {
public:
    // Keeps a reference to the channel, so the channel must outlive the page; the fixture's shared
    // channel does.
    explicit ScriptedPage(Channel& channel) : channel_(channel) {}

    // Records every host message as parsed JSON, then lets the test's react hook answer it. The
    // hook runs inside the host's send, so a click or GoAway happens while the host is still
    // opening the box.
    void SendText(std::string text) override {
        received.push_back(json::parse(text));
        if (react)
            react(received.back());
    }
    // Closing from the host side detaches the page, just as GoAway does.
    void Close(std::string) override { channel_.Detach(this); }

    void Reply(const json& message) { channel_.Deliver(message.dump()); }
    void ReplyRaw(const std::string& text) { channel_.Deliver(text); }
    // A button press as the box reads it: a form.event that names the form id and the button's
    // control name, with event "click".
    void Click(int formId, const std::string& control) {
        Reply({{"type", "form.event"}, {"id", formId}, {"control", control}, {"event", "click"}});
    }
    void GoAway() { channel_.Detach(this); }

    std::vector<json> received;
    std::function<void(const json&)> react;

private:
    Channel& channel_;
};

// Members are built in declaration order: the loop before the channel whose task lambda posts to
// it, and both before the UiChannel built from them.
struct UiFixture {
    UiFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder per test, for example LW_TEST_TMP/ui/MessageBox.RoundTripThroughThePage, so
        // no test reads another test's log.
        folder = std::filesystem::path(LW_TEST_TMP) / "ui" / (std::string(info->test_suite_name()) + "." + info->name());
        // Clearing the folder first keeps a log from an earlier run from satisfying the text
        // searches below.
        std::filesystem::remove_all(folder);
        StartAppLog(folder / "Log");
    }

    std::shared_ptr<ScriptedPage> ConnectPage() {
        auto page = std::make_shared<ScriptedPage>(*channel);
        channel->Attach(page);
        // Runs what the attach queued on the loop, so the host sees a connected page before the
        // test shows a box.
        loop.RunPending();
        return page;
    }

    // Reads the first log file whole, so the tests can search it for the lines they expect.
    std::string Log() const {
        std::ifstream in(folder / "Log" / "log1.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    MessageLoop loop;
    // Channel tasks are only posted, so they run when the loop runs, for example while a box waits
    // for its answer.
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
};

TEST(MessageBox, RoundTripThroughThePage) {
    UiFixture f;
    auto page = f.ConnectPage();
    // Clicks "no" on the box as soon as its form.open arrives.
    page->react = [&](const json& message) {
        if (message["type"] == "form.open")
            page->Click(message["id"], "no");
    };
    EXPECT_EQ(ShowMessageBox(f.ui, "Save the changes to \"Book 1\"?", kMainCaption, MsgButtons::YesNoCancel,
                             MsgIcon::Question),
              ModalResult::No);
    // Exactly two messages, the form.open and the form.close, because nothing is sent when the
    // page connects.
    ASSERT_EQ(page->received.size(), 2u);
    const json& open = page->received[0];
    EXPECT_EQ(open["type"], "form.open");
    EXPECT_EQ(open["form"]["kind"], "messageBox");
    EXPECT_EQ(open["form"]["caption"], "Infomation");
    EXPECT_EQ(open["form"]["text"], "Save the changes to \"Book 1\"?");
    EXPECT_EQ(open["form"]["icon"], "question");
    // No default was asked for, so the first button, yes, is the default.
    const json expectedButtons = json::parse(R"([
        {"type":"button","name":"yes","caption":"Yes","default":true},
        {"type":"button","name":"no","caption":"No","default":false},
        {"type":"button","name":"cancel","caption":"Cancel","default":false}])");
    EXPECT_EQ(open["form"]["controls"], expectedButtons);
    // The host closes the form under the same id, with the clicked button's name as the result.
    EXPECT_EQ(page->received[1], json({{"type", "form.close"}, {"id", open["id"]}, {"result", "no"}}));
}

TEST(MessageBox, ButtonSetsAndDefaultButtons) {
    struct Case {
        MsgButtons buttons;
        std::optional<ModalResult> asked;
        ModalResult expectedDefault;
        std::vector<std::string> names;
    };
    // Without an asked default the first button is the default; an asked default replaces it when
    // that button is in the set.
    const Case cases[] = {
        {MsgButtons::OK, std::nullopt, ModalResult::OK, {"ok"}},
        {MsgButtons::OKCancel, std::nullopt, ModalResult::OK, {"ok", "cancel"}},
        {MsgButtons::OKCancel, ModalResult::Cancel, ModalResult::Cancel, {"ok", "cancel"}},
        {MsgButtons::YesNo, std::nullopt, ModalResult::Yes, {"yes", "no"}},
        {MsgButtons::YesNo, ModalResult::No, ModalResult::No, {"yes", "no"}},
        {MsgButtons::YesNoCancel, std::nullopt, ModalResult::Yes, {"yes", "no", "cancel"}},
    };
    UiFixture f;
    auto page = f.ConnectPage();
    for (const Case& c : cases) {
        // One box is shown once for each of its buttons, so a MessageBox can be shown again after
        // it returns.
        MessageBox box(f.ui, "text", "caption", c.buttons, MsgIcon::None, c.asked);
        EXPECT_EQ(box.DefaultButton(), c.expectedDefault);
        for (const std::string& name : c.names) {
            // Set again before each ShowModal so the click names this round's button; c and name
            // are captured by reference and stay valid for the whole call.
            page->react = [&](const json& message) {
                if (message["type"] == "form.open") {
                    std::vector<std::string> shown;
                    for (const json& control : message["form"]["controls"])
                        shown.push_back(control["name"]);
                    EXPECT_EQ(shown, c.names);
                    page->Click(message["id"], name);
                }
            };
            // The result's name equals the clicked control's name: clicking "cancel" gives a
            // result whose name is "cancel".
            EXPECT_EQ(std::string(ModalResultName(box.ShowModal())), name);
        }
    }
    // A default that is not in the button set, here OK for YesNo, is refused with
    // std::invalid_argument when the box is built.
    EXPECT_THROW(MessageBox(f.ui, "t", "c", MsgButtons::YesNo, MsgIcon::None, ModalResult::OK), std::invalid_argument);
}

TEST(MessageBox, WithoutAPageItIsLoggedAndAnswersItsDefault) {
    UiFixture f;
    // No page is attached. OKCancel with no asked default answers OK, and the next box answers the
    // No it was given.
    EXPECT_EQ(ShowMessageBox(f.ui, "The file is gone.", kMainCaption, MsgButtons::OKCancel, MsgIcon::Warning),
              ModalResult::OK);
    EXPECT_EQ(ShowMessageBox(f.ui, "Replace it?", kMainCaption, MsgButtons::YesNo, MsgIcon::Question, ModalResult::No),
              ModalResult::No);
    // The log line names the form kind, then the caption and text joined by ": ", then the answer.
    EXPECT_NE(f.Log().find("no editor page to show the messageBox 'Infomation: The file is gone.'; answered ok"),
              std::string::npos)
        << f.Log();
}

TEST(MessageBox, APageThatGoesAwayMidDialogCancelsIt) {
    UiFixture f;
    auto page = f.ConnectPage();
    // The page detaches while the host is still sending form.open. The box ends with Cancel, and
    // the UiChannel then reports no connection.
    page->react = [&](const json& message) {
        if (message["type"] == "form.open")
            page->GoAway();
    };
    EXPECT_EQ(ShowMessageBox(f.ui, "Publish?", kMainCaption, MsgButtons::YesNo, MsgIcon::Question), ModalResult::Cancel);
    EXPECT_FALSE(f.ui.IsConnected());
}

TEST(MessageBox, QueuedWorkRunsWhileABoxIsOpenAndBoxesNest) {
    UiFixture f;
    auto page = f.ConnectPage();
    std::vector<std::string> order;
    int opened = 0;
    page->react = [&](const json& message) {
        if (message["type"] != "form.open")
            return;
        ++opened;
        // The first form.open is the outer box and the second is the inner one.
        if (opened == 1) {
            // While the first box is up, a queued request opens a second one.
            f.loop.Post([&] {
                order.push_back("inner " + std::string(ModalResultName(
                                               ShowMessageBox(f.ui, "inner", kMainCaption, MsgButtons::OKCancel))));
            });
        } else {
            // The inner box is cancelled at once. The outer click is posted, so it arrives only
            // after the inner box has closed; received.front() is the outer box's form.open.
            page->Click(message["id"], "cancel");
            f.loop.Post([&, outer = page->received.front()["id"].get<int>()] { page->Click(outer, "ok"); });
        }
    };
    order.push_back("outer " + std::string(ModalResultName(ShowMessageBox(f.ui, "outer"))));
    // The outer ShowMessageBox returns only after the inner one, so the inner result is recorded
    // first.
    EXPECT_EQ(order, (std::vector<std::string>{"inner cancel", "outer ok"}));
}

TEST(MessageBox, NonsenseFromThePageIsIgnored) {
    UiFixture f;
    auto page = f.ConnectPage();
    page->react = [&](const json& message) {
        if (message["type"] != "form.open")
            return;
        const int id = message["id"];
        // Text that is not JSON, then JSON that is not an object: both are refused and the box
        // stays open.
        page->ReplyRaw("{not json");
        page->ReplyRaw("[1,2]");
        // A form.event whose id is a string.
        page->Reply({{"type", "form.event"}, {"id", "one"}});
        page->Reply({{"type", "no.such.type"}});
        page->Click(id + 100, "ok");           // a form that is not open
        page->Click(id, "maybe");              // a control the box does not have
        // A control the box has, but an event other than click: the box stays open.
        page->Reply({{"type", "form.event"}, {"id", id}, {"control", "ok"}, {"event", "hover"}});
        // Only this click ends the box, with OK.
        page->Click(id, "ok");
    };
    EXPECT_EQ(ShowMessageBox(f.ui, "text"), ModalResult::OK);
    const std::string log = f.Log();
    EXPECT_NE(log.find("refused a /ui message: not JSON"), std::string::npos) << log;
    EXPECT_NE(log.find("refused a /ui message: unknown type 'no.such.type'"), std::string::npos) << log;
    EXPECT_NE(log.find("no longer open"), std::string::npos) << log;
    EXPECT_NE(log.find("messageBox: no handler for 'maybe' click"), std::string::npos) << log;
}

TEST(MessageBox, EndingTheLoopEndsTheBoxWithCancel) {
    UiFixture f;
    auto page = f.ConnectPage();
    page->react = [&](const json& message) {
        // The Quit is posted from inside the open box, so it runs during the box's wait. The box
        // then ends with Cancel, although Cancel is not among its YesNo buttons.
        if (message["type"] == "form.open")
            f.loop.Post([&] { f.loop.Quit(); });
    };
    EXPECT_EQ(ShowMessageBox(f.ui, "text", kMainCaption, MsgButtons::YesNo), ModalResult::Cancel);
}

} // namespace
} // namespace lw
