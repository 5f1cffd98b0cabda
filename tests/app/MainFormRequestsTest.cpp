// The main window's own requests through the real request table: the player data answer, the
// editor's log lines, names that differ only in letter case.
#include "app/FuncNameConst.h"
#include "app/MainForm.h"
#include "app/ScriptedFlashControl.h"
#include "bridge/FlashParamHandler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using lw::MessageLoop;
using lw::TMainForm;
using lw::test::Request;
using lw::test::ScriptedFlashControl;

namespace {

class MainFormRequests : public ::testing::Test {
protected:
    MainFormRequests() {
        form.Editor().SetReporter([this](const std::string& message) { reported.push_back(message); });
        form.Editor().SetLogWriter([this](const std::string& line) { logged.push_back(line); });
    }

    // Delivers the requests as one frame, then a marker request, and runs the loop until the
    // marker has been logged: everything before it has run by then.
    void Deliver(const std::vector<std::string>& requests) {
        for (const std::string& request : requests)
            control.Receive(request);
        control.Receive(Request("flashLog2Host", {"marker"}));
        bool timedOut = false;
        auto watchdog = loop.StartTimer(60s, [&] { timedOut = true; });
        loop.PumpUntil([&] { return timedOut || (!logged.empty() && logged.back() == "marker"); });
        loop.CancelTimer(watchdog);
        ASSERT_FALSE(timedOut);
        logged.pop_back();
    }

    MessageLoop loop;
    ScriptedFlashControl control;
    const std::filesystem::path programFolder = std::filesystem::path(LW_TEST_TMP) / "MainFormRequests é";
    TMainForm form{loop, control, programFolder};
    std::vector<std::string> reported;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(MainFormRequests, PlayerDataRequestIsLoggedAndAnsweredWithThePathOfThePlayerData) {
    Deliver({Request("f2d_reqFlipShowData", {"ignored"})});
    EXPECT_EQ(logged, (std::vector<std::string>{"[Host]: load Main data completed"}));
    ASSERT_EQ(control.sent.size(), 1u);
    lw::TFlashParamParser answer(control.sent[0]);
    EXPECT_EQ(answer.FunctionName(), lw::fn::d2f_respFlipShowData);
    EXPECT_EQ(answer.Params(), (std::vector<std::string>{(programFolder / "flmres.dat").string()}));
    EXPECT_TRUE(reported.empty());
}

TEST_F(MainFormRequests, EditorLogLinesGoToTheLog) {
    Deliver({Request("flashLog2Host", {"[Editor]: ready &amp; waiting"})});
    EXPECT_EQ(logged, (std::vector<std::string>{"[Editor]: ready & waiting"}));
}

TEST_F(MainFormRequests, EditorLogLineWithoutTextIsABadRequest) {
    Deliver({Request("flashLog2Host")});
    EXPECT_EQ(reported, (std::vector<std::string>{"request 'flashLog2Host': argument 0 is missing (the request has 0)"}));
}

TEST_F(MainFormRequests, NamesDifferingInLetterCaseAreIgnored) {
    Deliver({Request("F2D_REQFLIPSHOWDATA"), Request("f2d_ReqFlipShowData"), Request("FlashLog2Host", {"x"})});
    EXPECT_TRUE(control.sent.empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(reported.empty());
}
