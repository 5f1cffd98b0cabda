// The main window's own requests through the real request table: the player data answer, the
// editor's log lines, names that differ only in letter case.
#include "app/MainForm.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/FuncNameConst.h"
#include "bridge/ScriptedFlashControl.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using lw::MessageLoop;
using lw::TMainForm;
using lw::test::Request;
using lw::test::ScriptedFlashControl;

namespace {

// Fixture that builds a main form on its own message loop and scripted control. The loop, control
// and folder are declared before the form so they exist when the form is built from them. The
// reporter and log writer are installed in the constructor body, after every member, including
// both vectors, has been constructed.
class MainFormRequests : public ::testing::Test {
protected:
    MainFormRequests() {
        // Bad requests land in reported and log lines in logged, so each test can check both
        // separately.
        form.Editor().SetReporter([this](const std::string& message) { reported.push_back(message); });
        form.Editor().SetLogWriter([this](const std::string& line) { logged.push_back(line); });
    }

    // Delivers the requests as one frame, then a marker request, and runs the loop until the
    // marker has been logged: everything before it has run by then.
    void Deliver(const std::vector<std::string>& requests) {
        for (const std::string& request : requests)
            control.Receive(request);
        // The marker goes through the same log handler as the tests' own lines, so its arrival in
        // logged shows the frame has been handled.
        control.Receive(Request("flashLog2Host", {"marker"}));
        bool timedOut = false;
        // If the marker is never logged, the 60-second watchdog ends the pump and the assertion
        // below fails instead of the test hanging.
        auto watchdog = loop.StartTimer(60s, [&] { timedOut = true; });
        loop.PumpUntil([&] { return timedOut || (!logged.empty() && logged.back() == "marker"); });
        // The timer captures the local timedOut by reference, so it is cancelled before that
        // variable goes out of scope.
        loop.CancelTimer(watchdog);
        ASSERT_FALSE(timedOut);
        // Drops the marker so that tests compare logged only with the lines their own requests
        // produced.
        logged.pop_back();
    }

    MessageLoop loop;
    ScriptedFlashControl control;
    // The non-ASCII character puts a path into the form that the player-data answer must carry
    // back unchanged.
    const std::filesystem::path programFolder = std::filesystem::path(LW_TEST_TMP) / "MainFormRequests é";
    TMainForm form{loop, control, programFolder};
    std::vector<std::string> reported;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(MainFormRequests, PlayerDataRequestIsLoggedAndAnsweredWithThePathOfThePlayerData) {
    // The table lists no argument kinds for this request, so the extra argument draws no report
    // (reported stays empty).
    Deliver({Request("f2d_reqFlipShowData", {"ignored"})});
    EXPECT_EQ(logged, (std::vector<std::string>{"[Host]: load Main data completed"}));
    ASSERT_EQ(control.sent.size(), 1u);
    lw::TFlashParamParser answer(control.sent[0]);
    EXPECT_EQ(answer.FunctionName(), lw::fn::d2f_respFlipShowData);
    // The answer's single parameter is the program folder joined with flmres.dat.
    EXPECT_EQ(answer.Params(), (std::vector<std::string>{(programFolder / "flmres.dat").string()}));
    EXPECT_TRUE(reported.empty());
}

TEST_F(MainFormRequests, EditorLogLinesGoToTheLog) {
    // The text arrives entity-escaped and is logged with &amp; turned back into &.
    Deliver({Request("flashLog2Host", {"[Editor]: ready &amp; waiting"})});
    EXPECT_EQ(logged, (std::vector<std::string>{"[Editor]: ready & waiting"}));
}

TEST_F(MainFormRequests, EditorLogLineWithoutTextIsABadRequest) {
    // flashLog2Host needs one Text argument, so sending none reports argument 0 missing out of 0
    // given.
    Deliver({Request("flashLog2Host")});
    EXPECT_EQ(reported, (std::vector<std::string>{"request 'flashLog2Host': argument 0 is missing (the request has 0)"}));
}

TEST_F(MainFormRequests, NamesDifferingInLetterCaseAreIgnored) {
    // Name lookup is case-sensitive. None of these spellings match a row, so nothing is sent,
    // logged or reported.
    Deliver({Request("F2D_REQFLIPSHOWDATA"), Request("f2d_ReqFlipShowData"), Request("FlashLog2Host", {"x"})});
    EXPECT_TRUE(control.sent.empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(reported.empty());
}

// Every row of the one table, with the kinds of its arguments as the vocabulary gives them.
TEST(MainFormRequestTable, EachRequestHasItsArgumentKinds) {
    using lw::ArgKind;
    using Kinds = std::vector<ArgKind>;
    // f2d_onImgResized takes ten Int32 arguments.
    const Kinds ten(10, ArgKind::Int32);
    const std::vector<std::pair<std::string_view, Kinds>> expected{
        {"f2d_reqFlipShowData", {}},
        {"flashLog2Host", {ArgKind::Text}},
        {"f2d_SWFInitEnd", {}},
        {"f2d_MainBtnClick", {ArgKind::Int32}},
        {"f2d_projectChange", {}},
        {"f2d_FileMenuItemClick", {ArgKind::Text}},
        {"f2d_HelpMenuItemClick", {ArgKind::Text}},
        {"f2d_BtnAddPhotoFileClick", {}},
        {"f2d_BtnBlankPhotoClick", {}},
        {"f2d_BtnAddDocumentClick", {}},
        {"f2d_AddPhotoFirst", {}},
        {"f2d_FileDialogClick", {ArgKind::Text, ArgKind::Text}},
        {"f2d_PhotoListChange", {ArgKind::Text, ArgKind::Int32, ArgKind::Text}},
        {"f2d_onImgResized", ten},
        {"f2d_Export", {ArgKind::Text}},
        {"f2d_Preview", {}},
        // The appearance requests read and convert their whole argument list themselves.
        {"f2d_loadStyleFile", {ArgKind::All}},
        {"f2d_SWFBackgroundChange", {ArgKind::All}},
        {"f2d_StyleColorChange", {ArgKind::All}},
        {"f2d_UseBg", {ArgKind::All}},
        {"f2d_UseThumbChange", {ArgKind::All}},
        {"f2d_UseTitle", {ArgKind::All}},
        {"f2d_TitleTextChange", {ArgKind::All}},
        {"f2d_PageTextChange", {ArgKind::All}},
        {"f2d_TextAdd", {ArgKind::All}},
        {"f2d_TextMoved", {ArgKind::All}},
        {"f2d_TextChanged", {ArgKind::All}},
        {"f2d_SceneEffectChange", {ArgKind::All}},
        {"f2d_btnSettingsClick", {}},
        {"f2d_btnBookAdvSettingClick", {}},
        {"f2d_MusicEditClick", {}},
        {"f2d_ShowThumbForm", {ArgKind::Text}},
        {"f2d_CtrlButtonChange", {ArgKind::All}},
        {"f2d_UseCtrlBg", {ArgKind::All}},
        {"f2d_TextDelete", {ArgKind::All}},
        {"f2d_AddLogoClick", {}},
        {"f2d_onLogoResized", Kinds(5, ArgKind::Int32)},
    };
    const auto table = lw::MainFormRequests();
    // The sizes are checked first so the loop never indexes past the shorter list. Rows are
    // compared by position, so the order matters too.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].name, expected[i].first);
        // Each row's kinds are copied into a vector to compare with the expected list; the
        // streamed name identifies a failing row.
        EXPECT_EQ(Kinds(table[i].kinds.begin(), table[i].kinds.end()), expected[i].second) << expected[i].first;
    }
}
