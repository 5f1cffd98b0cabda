// The editor channel's fscommands (handled at once) and sending: the exact request, a page that
// is not connected, a request without a name.
#include "bridge/EditorBridge.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/ScriptedFlashControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using lw::EditorBridge;
using lw::MessageLoop;
using lw::PageListChange;
using lw::test::ScriptedFlashControl;

namespace {

// Fixture that collects reports, log lines and page-list changes, so fscommands can be checked as
// soon as the control delivers them, without pumping the loop.
class EditorChannel : public ::testing::Test {
protected:
    EditorChannel() {
        bridge.SetReporter([this](const std::string& message) { reported.push_back(message); });
        bridge.SetLogWriter([this](const std::string& line) { logged.push_back(line); });
        bridge.SetPageListHandler([this](const PageListChange& change) { changes.push_back(change); });
    }

    // Declared before the bridge, which takes references to the loop and the control.
    MessageLoop loop;
    ScriptedFlashControl control;
    EditorBridge bridge{loop, control};
    std::vector<std::string> reported;
    std::vector<std::string> logged;
    std::vector<PageListChange> changes;
};

} // namespace

TEST_F(EditorChannel, LogCommandIsWrittenAtOnce) {
    // The text is written unchanged, including non-ASCII characters, without waiting for the loop.
    control.Command("log", "[Editor]: pages tab opened · 写真");
    EXPECT_EQ(logged, (std::vector<std::string>{"[Editor]: pages tab opened · 写真"}));
}

// The arguments are split on "###": action, index, then data. The cases expect a run of separators
// to count as one, a trailing separator to give empty data, and the later fields to be rejoined
// with single "###", so "sortChange######5###x" gives sortChange, 5 and x.
TEST_F(EditorChannel, PageListCommandReachesTheHandlerAtOnce) {
    struct Case {
        std::string args;
        std::string action;
        int index;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"remove###3###", "remove", 3, ""},
        {"add###0###<BookPage Name=\"a&amp;b\"/>", "add", 0, "<BookPage Name=\"a&amp;b\"/>"},
        {"sortChange######5###x", "sortChange", 5, "x"},
        {"add###-1###one###two", "add", -1, "one###two"},
        {"sortChange###0###<P/>######<Q/>###<R/>", "sortChange", 0, "<P/>###<Q/>###<R/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        changes.clear();
        control.Command("pvItemChange", c.args);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].action, c.action);
        EXPECT_EQ(changes[0].index, c.index);
        EXPECT_EQ(changes[0].data, c.data);
    }
    EXPECT_TRUE(reported.empty());
}

// Fewer than three fields or an index that is not an integer is reported in the same wording as
// bad requests, and the handler is never called.
TEST_F(EditorChannel, PageListCommandThatCannotBeReadIsReported) {
    struct Case {
        std::string args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"remove###3", "request 'pvItemChange': argument 2 is missing (the request has 2)"},
        {"remove", "request 'pvItemChange': argument 1 is missing (the request has 1)"},
        {"", "request 'pvItemChange': argument 1 is missing (the request has 1)"},
        {"add###three###x", "request 'pvItemChange': argument 1 is not an integer: 'three'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        reported.clear();
        control.Command("pvItemChange", c.args);
        EXPECT_EQ(reported, (std::vector<std::string>{c.message}));
    }
    EXPECT_TRUE(changes.empty());
}

// fscommand names are matched exactly; anything else, including other letter cases, is ignored
// without a report.
TEST_F(EditorChannel, OtherCommandsAreIgnored) {
    control.Command("Log", "x");
    control.Command("quit", "");
    control.Command("PVITEMCHANGE", "remove###3###");
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(reported.empty());
}

// Each call sends one invoke element: text is escaped (& becomes &amp;), a bool becomes <true/>
// and an integer becomes <number>.
TEST_F(EditorChannel, SendToEditorBuildsOneRequest) {
    EXPECT_TRUE(bridge.SendToEditor("d2f_UpdateMusicFile", std::string("/music/a & b.mp3"), true));
    EXPECT_TRUE(bridge.SendToEditor("d2f_respMainBtnClick", 2));
    EXPECT_EQ(control.sent,
              (std::vector<std::string>{
                  "<invoke name=\"d2f_UpdateMusicFile\" returntype=\"xml\"><arguments><string>/music/a &amp; b.mp3"
                  "</string><true/></arguments></invoke>",
                  "<invoke name=\"d2f_respMainBtnClick\" returntype=\"xml\"><arguments><number>2</number></arguments></invoke>"}));
}

// With no page connected, nothing is sent and the drop is only logged, not reported.
TEST_F(EditorChannel, WithNoPageConnectedTheRequestIsDroppedWithALogLine) {
    control.connected = false;
    EXPECT_FALSE(bridge.SendToEditor("d2f_LoadProject", "<Project/>"));
    EXPECT_TRUE(control.sent.empty());
    EXPECT_EQ(logged, (std::vector<std::string>{"[Host]: no editor page connected, request 'd2f_LoadProject' dropped"}));
    EXPECT_TRUE(reported.empty());
}

TEST_F(EditorChannel, ARequestWithoutANameIsRefusedWithAMessage) {
    // An empty name sends nothing and reports the fixed message instead.
    EXPECT_FALSE(bridge.SendToEditor("", "x", 1, false));
    EXPECT_TRUE(control.sent.empty());
    EXPECT_EQ(reported, (std::vector<std::string>{std::string(lw::kNoSpaceNameMessage)}));
    EXPECT_EQ(reported[0], "No support space name function.");
}

// A page that floods requests which each open a modal form and never answers the forms: the
// loops nest no deeper than the bound, the rest wait in the queue, and once the forms close every
// request runs, in order.
TEST_F(EditorChannel, RequestsThatOpenModalFormsNestNoDeeperThanTheBound) {
    constexpr int kRequests = 2000;
    bool answered = false;
    int deepest = 0;
    std::vector<std::string> ran;
    // Each request records itself and then runs a nested loop that waits for an answer, as a modal
    // form would.
    bridge.SetRequestRunner([&](const std::string& request) {
        ran.push_back(request);
        deepest = std::max(deepest, loop.NestingDepth());
        // Ends only when the timer below sets answered.
        loop.PumpUntil([&] { return answered; }); // a message box the page never answers
    });
    // All 2000 requests are queued before the loop runs at all.
    for (int i = 0; i < kRequests; ++i)
        control.Receive("request " + std::to_string(i));
    std::size_t ranBeforeAnswer = 0;
    // The count taken here must be below 2000, because the nesting bound keeps the rest waiting in
    // the queue.
    loop.StartTimer(std::chrono::milliseconds(300), [&] { // the page answers at last
        ranBeforeAnswer = ran.size();
        answered = true;
    });
    loop.PumpUntil([&] { return ran.size() == static_cast<std::size_t>(kRequests); });
    // However many requests were waiting, the nested loops never went deeper than
    // kMaxRequestNesting.
    EXPECT_LE(deepest, MessageLoop::kMaxRequestNesting);
    EXPECT_LT(ranBeforeAnswer, static_cast<std::size_t>(kRequests)) << "the rest wait in the queue";
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kRequests));
    // After the answer, every request has run exactly once, in the order received.
    for (int i = 0; i < kRequests; ++i)
        ASSERT_EQ(ran[i], "request " + std::to_string(i));
    EXPECT_TRUE(reported.empty());
}
