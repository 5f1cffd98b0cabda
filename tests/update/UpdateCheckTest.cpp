// The update check against a real HTTP server on 127.0.0.1 started by the test: newer, same and
// older versions, the news shown raw, servers that fail, stall or send too much, the local copies,
// the dialog answering clicks while it waits, and the pieces (versions, ini, addresses, news).
#include "loop/MessageLoop.h"
#include "ui/ScriptedUiPage.h"
#include "log/CvnLog.h"
#include "platform/TestFolders.h"
#include "server/Channel.h"
#include "ui/UiChannel.h"
#include "update/Download.h"
#include "update/TestHttpServer.h"
#include "update/UpdateForm.h"
#include "update/UpdateInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace lw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ScriptedUiPage;
using test::TestHttpServer;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The paths the check fetches from the server. The news path's %20 ends up as spaces in the local
// copy's name, "what is new.xml".
constexpr const char* kIniPath = "/download/leafwrightupdate/update.ini";
constexpr const char* kNewsPath = "/download/leafwrightupdate/what%20is%20new.xml";

// The scripted page, reading the news when the check is done and then pressing OK.
class UpdatePage : public ScriptedUiPage {
public:
    using ScriptedUiPage::ScriptedUiPage;
    // The base class records the message and plays any scripted answer first. A form.update whose
    // changes say checking is false means the results are in, so the page presses btnOK. An update
    // that does not mention checking counts as still checking.
    void SendText(std::string text) override {
        ScriptedUiPage::SendText(std::move(text));
        const json& message = received.back();
        if (message["type"] == "form.update" && message["changes"].value("checking", true) == false)
            Event(message["id"], "btnOK", "click");
    }
};

// Each test gets a fresh folder and log, a live HTTP server, and an UpdatePage attached to the UI
// channel before the test body runs.
class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = test::FreshFolder(std::string("update/") + info->name());
        StartAppLog(folder / "Log");
        page = std::make_shared<UpdatePage>(*channel);
        channel->Attach(page);
        // Runs what the attach queued, so the UiChannel sees the page as connected.
        loop.RunPending();
    }

    // Limits are 2 s to connect, 4 s in all, and 12 MiB (12 << 20 = 12582912 bytes) per document.
    // openUrl records each address instead of opening it.
    UpdateSetup Setup(const std::string& current = "2.0.0") {
        return {.server = server.Address(),
                .downloadPage = "https://example.org/get",
                .localFolder = folder,
                .currentVersion = current,
                .limits = {.connectTime = 2s, .totalTime = 4s, .maxBytes = 12u << 20},
                .openUrl = [this](const std::string& address) { opened.push_back(address); }};
    }

    // Serve("2.0.1") answers the ini with "[...]\r\nVersion=2.0.1\r\n" and the news with the given
    // text.
    void Serve(const std::string& version, const std::string& news = "news") {
        server.Set(kIniPath, {.body = "[Leafwright]\r\nVersion=" + version + "\r\n"});
        server.Set(kNewsPath, {.body = news});
    }

    // Runs one check to its end without a page form (the dialog's logic alone): FormShow, then
    // the loop until the results are in.
    void RunCheck(TUpdateForm& form) {
        // FormShow starts the check, and PumpUntil runs the loop until the form reports it has
        // finished. The ASSERT fails the test if the pump gives up first.
        form.FormShow();
        ASSERT_TRUE(loop.PumpUntil([&] { return form.Finished(); }));
    }

    std::string LogText() const { return test::ReadText(AppLog().FileName()); }

    fs::path folder;
    TestHttpServer server;
    MessageLoop loop;
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    std::shared_ptr<UpdatePage> page;
    std::vector<std::string> opened;
};

TEST_F(UpdateCheckTest, TheLinkShowsOnlyForANewerVersion) {
    struct Case {
        const char* current;
        const char* latest;
        bool link;
    };
    // A shorter version counts its missing parts as zero, so "2.0" equals 2.0.0. " 3 " is trimmed
    // to "3", which is newer.
    const Case cases[] = {
        {"2.0.0", "2.0.0", false}, {"2.0.0", "2.0.1", true},  {"2.0.0", "1.9.9", false},
        {"2.1.0", "2.0.10", false}, // 2.0.10 is older than 2.1.0, whatever its digits say
        {"2.0.9", "2.0.10", true},  {"2.0.0", "2.0", false},   {"2.0.0", " 3 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.latest);
        Serve(c.latest);
        TUpdateForm form(ui, Setup(c.current));
        RunCheck(form);
        EXPECT_FALSE(form.Failed());
        EXPECT_EQ(form.CurrentVersionText(), c.current);
        // The latest version is shown trimmed.
        EXPECT_EQ(form.LatestVersionText(), std::string(c.latest) == " 3 " ? "3" : c.latest);
        EXPECT_EQ(form.DownloadNowVisible(), c.link);
        EXPECT_EQ(form.ActivePage(), "tsVerInfo");
        EXPECT_EQ(form.ConnectingText(), kUpdateConnecting);
        // The click opens the download page only when the link is shown, that is, only for a newer
        // version.
        form.lblDownloadNowClick();
        EXPECT_EQ(opened.size(), c.link ? 1u : 0u);
        opened.clear();
    }
    // A successful check opens no message box.
    EXPECT_TRUE(page->opened.empty()); // no message box
}

TEST_F(UpdateCheckTest, TheDialogShowsConnectingFirstThenTheNewsAndClosesWithOK) {
    Serve("2.0.1", "<news>\r\n  <item>Faster &amp; <b>better</b></item>\r\n</news>\r\n");
    bool sawConnecting = false;
    // The first scripted answer sees the form as it opens: the connecting page, checking true, an
    // empty latest version and a hidden link. This answer does nothing, so the dialog waits until
    // UpdatePage presses btnOK.
    page->answers.push_back({"update", [&](ScriptedUiPage&, int, const json& form) {
                                 sawConnecting = form["activePage"] == "tsConnecting" &&
                                                 form["lblConnecting"] == kUpdateConnecting &&
                                                 form["checking"] == true;
                                 EXPECT_EQ(form["caption"], "Update Center");
                                 EXPECT_EQ(form["lblCurVer"], "You current version:");
                                 EXPECT_EQ(form["lblCurVerNum"], "2.0.0");
                                 EXPECT_EQ(form["lblNowVer"], "The lastest version:");
                                 EXPECT_EQ(form["lblNowVerNum"], "");
                                 EXPECT_EQ(form["lblDownloadNow"]["caption"], "Download Now");
                                 EXPECT_FALSE(form["lblDownloadNow"]["visible"].get<bool>());
                                 EXPECT_EQ(form["btnOK"], "OK");
                             }});
    // When the results are shown, the user reads them and presses OK (UpdatePage).
    std::vector<json> shown;
    // ShowUpdateForm returns only after OK is clicked. openUrl is cleared here, and nothing in
    // this test clicks the link.
    ShowUpdateForm(ui, [&] {
        UpdateSetup setup = Setup();
        setup.openUrl = nullptr;
        return setup;
    }());
    for (const json& message : page->received)
        if (message["type"] == "form.update")
            shown.push_back(message["changes"]);
    ASSERT_TRUE(sawConnecting);
    // All results arrive in a single form.update.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["activePage"], "tsVerInfo");
    // CR LF becomes LF; markup and entities are shown as they are.
    EXPECT_EQ(shown[0]["mmVerInfo"], "<news>\n  <item>Faster &amp; <b>better</b></item>\n</news>\n");
    EXPECT_EQ(shown[0]["lblNowVerNum"], "2.0.1");
    EXPECT_TRUE(shown[0]["lblDownloadNow"]["visible"].get<bool>());
    EXPECT_FALSE(shown[0]["checking"].get<bool>());
    EXPECT_EQ(page->unexpected.size(), 0u);
    // The local copy of the ini keeps the server's bytes, CR LF included.
    EXPECT_EQ(test::ReadText(folder / "update.ini"), "[Leafwright]\r\nVersion=2.0.1\r\n");
}

TEST_F(UpdateCheckTest, TheLocalCopiesAreWrittenAndASecondOpeningDownloadsAgain) {
    Serve("2.0.1", "first news");
    {
        // The first form is destroyed before the second one is opened.
        TUpdateForm form(ui, Setup());
        RunCheck(form);
        EXPECT_EQ(form.NewsText(), "first news");
    }
    EXPECT_EQ(test::ReadText(folder / "update.ini"), "[Leafwright]\r\nVersion=2.0.1\r\n");
    EXPECT_EQ(test::ReadText(folder / "what is new.xml"), "first news");
    Serve("2.0.2", "second news");
    TUpdateForm again(ui, Setup());
    RunCheck(again);
    EXPECT_EQ(again.NewsText(), "second news");
    EXPECT_EQ(again.LatestVersionText(), "2.0.2");
    EXPECT_EQ(test::ReadText(folder / "what is new.xml"), "second news");
    // Each opening fetched both documents again; nothing was served from the local copies.
    EXPECT_EQ(server.Requests(kIniPath), 2);
    EXPECT_EQ(server.Requests(kNewsPath), 2);
}

// Each failing server ends in the failure text and its message box; the version stays empty.
TEST_F(UpdateCheckTest, FailuresEndInTheFailureMessage) {
    struct Case {
        const char* name;
        TestHttpServer::Response ini;
        TestHttpServer::Response news;
    };
    // LF-only lines and a version newer than 2.0.0, so any failure in a case that uses it comes
    // from the other document.
    const std::string goodIni = "[Leafwright]\nVersion=9.0.0\n";
    // The two 100 MiB news cases exceed Setup's 12 MiB limit; the second sends no Content-Length,
    // so its size only shows while reading. The 302 points to a non-HTTP address.
    const std::vector<Case> cases = {
        {"news 404", {.body = goodIni}, {.status = 404}},
        {"ini 500", {.status = 500, .body = "oops"}, {.body = "news"}},
        {"no Version key", {.body = "[Leafwright]\nRelease=9\n"}, {.body = "news"}},
        {"not an ini file", {.body = "<html><body>Moved</body></html>"}, {.body = "news"}},
        {"version with letters", {.body = "[Leafwright]\nVersion=2.0.1-beta\n"}, {.body = "news"}},
        {"empty version", {.body = "[Leafwright]\nVersion=\n"}, {.body = "news"}},
        {"100 MB news, length given", {.body = goodIni}, {.streamBytes = 100u << 20}},
        {"100 MB news, no length", {.body = goodIni}, {.streamBytes = 100u << 20, .declareLength = false}},
        {"redirect to a file", {.status = 302, .location = "file:///etc/passwd"}, {.body = "news"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the copies first means the check at the end of the loop sees only this case's
        // files.
        fs::remove(folder / "update.ini");
        fs::remove(folder / "what is new.xml");
        server.Set(kIniPath, c.ini);
        server.Set(kNewsPath, c.news);
        // Each case must open exactly one message box, with the failure text; it is clicked OK,
        // and the answers queue is then empty.
        page->answers.push_back({"messageBox", [](ScriptedUiPage& p, int id, const json& box) {
                                     EXPECT_EQ(box["text"], kUpdateFailed);
                                     p.Event(id, "ok", "click");
                                 }});
        TUpdateForm form(ui, Setup());
        RunCheck(form);
        EXPECT_TRUE(form.Failed());
        EXPECT_EQ(form.ConnectingText(), kUpdateFailed);
        EXPECT_EQ(form.LatestVersionText(), "");
        EXPECT_FALSE(form.DownloadNowVisible());
        EXPECT_TRUE(page->answers.empty());
        EXPECT_TRUE(page->unexpected.empty());
        // A document that was refused leaves no copy behind, not even a part of it.
        if (c.news.status != 200 || c.news.streamBytes > 0) {
            EXPECT_FALSE(fs::exists(folder / "what is new.xml"));
        }
    }
    // At least one of the oversized cases logged that a document was larger than the limit.
    EXPECT_NE(LogText().find("larger than"), std::string::npos);
}

TEST_F(UpdateCheckTest, OlderNewsIsStillShownWhenTheDownloadFails) {
    // A news copy from an earlier check is already in the folder.
    test::WriteText(folder / "what is new.xml", "older news");
    server.Set(kIniPath, {.status = 404});
    server.Set(kNewsPath, {.status = 404});
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    TUpdateForm form(ui, Setup());
    RunCheck(form);
    EXPECT_TRUE(form.Failed());
    // Even after a failure the version page is shown, with the older news.
    EXPECT_EQ(form.ActivePage(), "tsVerInfo");
    EXPECT_EQ(form.NewsText(), "older news");
}

TEST_F(UpdateCheckTest, AStalledServerEndsInTheFailureWithinTheLimit) {
    server.Set(kIniPath, {.stall = true});
    server.Set(kNewsPath, {.stall = true});
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    UpdateSetup setup = Setup();
    // The documents never answer, so only the 1.5 s total limit can end the check.
    setup.limits.totalTime = 1500ms;
    TUpdateForm form(ui, setup);
    const auto start = Clock::now();
    RunCheck(form);
    const auto took = Clock::now() - start;
    EXPECT_TRUE(form.Failed());
    // Both documents together within the one limit (and the margin of a busy machine).
    EXPECT_LT(took, 1500ms + 8s);
    // The lower bound shows the check waited out the limit rather than failing early.
    EXPECT_GE(took, 1400ms);
    EXPECT_NE(LogText().find("timed out"), std::string::npos);
}

TEST_F(UpdateCheckTest, TheDialogAnswersClicksWhileTheDownloadsWait) {
    server.Set(kIniPath, {.stall = true});
    server.Set(kNewsPath, {.stall = true});
    UpdateSetup setup = Setup();
    // 120 s is far beyond the 60 s bound below, so an early end must come from the click and not
    // from the limit.
    setup.limits.totalTime = 120s;
    // The user presses OK at once, while the first download waits on the stalled server; the
    // dialog closes, and the waiting download ends with it.
    page->answers.push_back(ScriptedUiPage::Click("update", "btnOK"));
    const auto start = Clock::now();
    ShowUpdateForm(ui, setup);
    EXPECT_LT(Clock::now() - start, 60s);
    EXPECT_TRUE(page->unexpected.empty());
    // The close button (Cancel) is answered too, and a click reaches the loop during the wait.
    int ticks = 0;
    // The second answer starts a 300 ms loop timer that clicks btnClose. ticks == 1 shows that the
    // timer ran during the dialog's wait, and ran once.
    page->answers.push_back({"update", [&](ScriptedUiPage& p, int id, const json&) {
                                 loop.StartTimer(300ms, [&p, id, &ticks] {
                                     ++ticks;
                                     p.Event(id, "btnClose", "click");
                                 });
                             }});
    ShowUpdateForm(ui, setup);
    EXPECT_EQ(ticks, 1);
    // The download had begun before the dialog closed.
    EXPECT_GE(server.Requests(kIniPath), 1);
}

TEST_F(UpdateCheckTest, TenMegabytesOfNewsAreShownCutAtALineEnd) {
    std::string news;
    while (news.size() < (10u << 20))
        news += "line " + std::to_string(news.size()) + " <tag> caf\xC3\xA9" "\n";
    Serve("2.0.0", news);
    UpdateSetup setup = Setup();
    setup.maxNewsBytes = 64u << 10;
    TUpdateForm form(ui, setup);
    RunCheck(form);
    EXPECT_FALSE(form.Failed());
    // The local copy keeps all 10 MiB; only the shown text is cut.
    EXPECT_EQ(test::ReadText(folder / "what is new.xml").size(), news.size());
    ASSERT_LE(form.NewsText().size(), 64u << 10);
    // Cut close to the 64 KiB limit, not far short of it.
    EXPECT_GT(form.NewsText().size(), 60u << 10);
    EXPECT_EQ(news.compare(0, form.NewsText().size(), form.NewsText()), 0);
    // The shown text is an exact prefix of the news, and the byte just after it is the newline
    // that ended its last line.
    EXPECT_EQ(news[form.NewsText().size()], '\n');
}

TEST(UpdateVersions, CompareVersions) {
    struct Case {
        const char* current;
        const char* latest;
        int result;
    };
    const Case cases[] = {
        {"2.0.0", "2.0.0", 0},  {"2.0.0", "2.0.1", 2},    {"2.0.0", "1.9.9", 1},   {"2.1.0", "2.0.10", 1},
        {"2.0.9", "2.0.10", 2}, {"2.1", "2.1.0.0", 0},    {"2..1", "2.1", 0},      {"02.001", "2.1", 0},
        {"1.0.0", "10", 2},     {"9.9.9.9", "10.0", 2},   {"1.0.0", "123456789012345678", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.current, c.latest), c.result) << c.current << " vs " << c.latest;
    for (const char* bad : {"", " ", ".", "2.0.1-beta", "v2", "2,0", "1234567890123456789", "-1"})
        EXPECT_THROW(CompareVersions("1.0.0", bad), std::invalid_argument) << bad;
}

TEST(UpdateInfoFiles, IniAddressesAndNews) {
    const fs::path folder = test::FreshFolder("update/UpdateInfoFiles");
    // A missing file gives the default.
    EXPECT_EQ(ReadIniString(folder / "none.ini", "Leafwright", "Version", "x"), "x");
    test::WriteText(folder / "update.ini", "[Other]\nVersion=1\n[leafwright]\nversion = 2.0.1 \n");
    // Section and key match regardless of case, and the value is trimmed.
    EXPECT_EQ(ReadIniString(folder / "update.ini", "Leafwright", "Version", ""), "2.0.1");
    EXPECT_EQ(ReadIniString(folder / "update.ini", "Leafwright", "Missing", "d"), "d");

    // A missing URL.cfg gives the default addresses.
    const UpdateAddresses defaults = ReadUpdateAddresses(folder / "URL.cfg");
    EXPECT_EQ(defaults.server, kDefaultUpdateServer);
    EXPECT_EQ(defaults.downloadPage, kDefaultDownloadPage);
    test::WriteText(folder / "URL.cfg", "[CorvaneURL]\nHomePage=https://h/\nUpdateServer=http://127.0.0.1:8080//\n"
                                        "DownloadPage=\n");
    const UpdateAddresses read = ReadUpdateAddresses(folder / "URL.cfg");
    // Trailing slashes are dropped from the server address, and an empty DownloadPage falls back
    // to the default.
    EXPECT_EQ(read.server, "http://127.0.0.1:8080");
    EXPECT_EQ(read.downloadPage, kDefaultDownloadPage);

    test::WriteText(folder / "news.xml", "a\r\nb\rc\n<d>");
    // CR LF and a lone CR both become LF.
    EXPECT_EQ(ReadNewsText(folder / "news.xml", 100).text, "a\nb\nc\n<d>");
    EXPECT_FALSE(ReadNewsText(folder / "news.xml", 100).cut);
    // With a 6-byte limit only "a\nb" is kept, and cut is set.
    const NewsText cut = ReadNewsText(folder / "news.xml", 6);
    EXPECT_EQ(cut.text, "a\nb");
    EXPECT_TRUE(cut.cut);
    test::WriteText(folder / "one line.xml", "caf\xC3\xA9" "caf\xC3\xA9");
    // "café" is 5 bytes, so a 5-byte limit keeps one; with 4, é's two bytes do not fit and "caf"
    // is kept.
    EXPECT_EQ(ReadNewsText(folder / "one line.xml", 5).text, "caf\xC3\xA9");
    EXPECT_EQ(ReadNewsText(folder / "one line.xml", 4).text, "caf"); // never half a character
    // A missing file gives empty text.
    EXPECT_EQ(ReadNewsText(folder / "missing.xml", 10).text, "");
}

TEST(UpdateDownload, RedirectsAndUnreachableServers) {
    TestHttpServer server;
    server.Set("/moved", {.status = 302, .location = server.Address() + "/here"});
    server.Set("/here", {.body = "arrived"});
    DownloadSession session;
    const DownloadLimits limits{.connectTime = 2s, .totalTime = 5s};
    const auto deadline = Clock::now() + limits.totalTime;
    // The 302 is followed to /here on the same server.
    EXPECT_EQ(FetchUrl(session, server.Address() + "/moved", limits, deadline), "arrived");
    // A non-HTTP scheme, a closed port, a deadline already passed, and a stopped session each end
    // in DownloadError.
    EXPECT_THROW(FetchUrl(session, "ftp://127.0.0.1/x", limits, deadline), DownloadError);
    EXPECT_THROW(FetchUrl(session, "http://127.0.0.1:1/closed", limits, deadline), DownloadError);
    EXPECT_THROW(FetchUrl(session, server.Address() + "/here", limits, Clock::now() - 1s), DownloadError);
    session.Stop();
    EXPECT_THROW(FetchUrl(session, server.Address() + "/here", limits, deadline), DownloadError);
}

} // namespace
} // namespace lw
