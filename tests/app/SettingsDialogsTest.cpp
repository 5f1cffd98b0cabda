// The book settings, logo and music dialogs through the real request table and a scripted page: the
// photo-quality rounding, the radio mappings, Apply and its notification, the one-shot deferral,
// a size box that is not a whole number, the logo dialog's link, Browse, OK and Cancel rules and the
// logo placement, and the music dialog's Cancel, OK and empty track list.
#include "app/MainForm.h"
#include "ui/ScriptedUiPage.h"
#include "app/SettingsCommands.h"
#include "appearance/LogoForm.h"
#include "appearance/OutputSettingForm.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/FuncNameConst.h"
#include "bridge/ScriptedFlashControl.h"
#include "log/CvnLog.h"
#include "model/Config.h"
#include "model/Project.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace std::chrono_literals;
using namespace lw;
using lw::test::ScriptedUiPage;

namespace {

using Answer = ScriptedUiPage::Answer;

// Fixture that wires a main window to a scripted editor control and a scripted UI page. The
// channel runs its page traffic on the same loop. The settings commands work on this fixture's own
// project and config, and each call of setModified adds one to `modified`, so tests can count how
// often a dialog marked the project as changed.
class SettingsDialogs : public ::testing::Test {
protected:
    // Each test gets its own folder, suite.test under LW_TEST_TMP, wiped first so files from an
    // earlier run cannot leak in. The song.mp3 placeholder gives the music tests a real file,
    // whose contents are never read.
    SettingsDialogs() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::path(LW_TEST_TMP) / "app" / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "music");
        std::ofstream(folder / "music" / "song.mp3") << "not examined";
        StartAppLog(folder / "Log");
        page = std::make_shared<ScriptedUiPage>(*channel);
        channel->Attach(page);
        // Runs whatever the attach posted through the channel before the reporters are installed
        // and before any test queues an answer.
        loop.RunPending();
        // Loop errors and editor errors land in the same `reported` list, so a test can check one
        // list for either kind.
        loop.SetErrorReporter([this](const std::string& message) { reported.push_back(message); });
        form.Editor().SetReporter([this](const std::string& message) { reported.push_back(message); });
        config.Load();
        // The project and config callbacks return the fixture's members by reference, so a test
        // sees a dialog's writes directly in `project` and `config`.
        form.SetSettings(std::make_unique<TSettingsCommands>(
            form.Editor(), ui,
            SettingsSetup{.project = [this]() -> TProject& { return project; },
                          .config = [this]() -> TConfig& { return config; },
                          .setModified = [this] { ++modified; }}));
    }

    // Sends one editor request and runs the loop until the dialog it opens has closed.
    void Request(const std::string& name) {
        // Records the close count before sending, so a form.close that arrived earlier cannot end
        // this wait.
        closedBefore = Closed();
        control.Receive(test::Request(name));
        RunUntilClosed();
    }
    // Waits for one more form.close than the baseline, then moves the baseline up. For example,
    // with closedBefore at 2 it waits for a third close and leaves closedBefore at 3.
    void RunUntilClosed() {
        RunUntil([this] { return Closed() > closedBefore; });
        closedBefore = Closed();
    }
    // Runs the loop until `done` (requests run on a later turn of it), at most 30 seconds.
    void RunUntil(const std::function<bool()>& done) {
        // The watchdog's lambda holds `timedOut` by reference. Cancelling the timer before
        // returning keeps it from firing once this local is gone.
        bool timedOut = false;
        auto watchdog = loop.StartTimer(30s, [&] { timedOut = true; });
        loop.PumpUntil([&] { return timedOut || done(); });
        loop.CancelTimer(watchdog);
        // ASSERT_FALSE returns only from this helper; the calling test goes on and fails on its
        // own checks.
        ASSERT_FALSE(timedOut);
    }
    // Counts every form.close the page has received so far. Each match adds 1 through the
    // bool-to-int conversion.
    int Closed() const {
        int count = 0;
        for (const auto& message : page->received)
            count += message["type"] == "form.close";
        return count;
    }
    // The argument lists sent to the editor under `name`.
    std::vector<std::vector<std::string>> Sent(std::string_view name) const {
        // Parses every message sent to the editor and keeps the argument lists of the matching
        // function, in the order they were sent.
        std::vector<std::vector<std::string>> found;
        for (const std::string& text : control.sent) {
            TFlashParamParser parsed(text);
            if (parsed.FunctionName() == name)
                found.push_back(parsed.Params());
        }
        return found;
    }
    // The music reports sent to the editor: the file name and "true"/"false" for the flag.
    std::vector<std::vector<std::string>> MusicReports() const {
        // A Boolean argument comes through Params() as an empty text, as the logo test shows. So
        // the flag is read by searching the raw message for <true/>.
        std::vector<std::vector<std::string>> found;
        for (const std::string& text : control.sent) {
            TFlashParamParser parsed(text);
            if (parsed.FunctionName() == fn::d2f_UpdateMusicFile && !parsed.Params().empty())
                found.push_back({parsed.Params()[0], text.find("<true/>") != std::string::npos ? "true" : "false"});
        }
        return found;
    }
    // A control of the form description by name, searching groups.
    static nlohmann::json Control(const nlohmann::json& controls, const std::string& name) {
        // Depth-first search: an entry's own name is checked before its "controls" and then its
        // "items" children. The first match wins.
        for (const auto& control : controls) {
            // Skips entries that are not objects, on which json::value would throw.
            if (!control.is_object())
                continue;
            if (control.value("name", "") == name)
                return control;
            for (const char* inner : {"controls", "items"})
                if (control.contains(inner))
                    if (auto found = Control(control[inner], name); !found.is_null())
                        return found;
        }
        // A null result makes a missing control's field compare unequal in the tests instead of
        // throwing.
        return nullptr;
    }
    // An answer that sends the events in order.
    static Answer Events(const std::string& kind,
                         std::vector<std::tuple<std::string, std::string, nlohmann::json>> events) {
        // The event list is captured by value, so the answer can still run after Events has
        // returned. All of its events are sent in order from within the one answer callback.
        return {kind, [events](ScriptedUiPage& page, int id, const nlohmann::json&) {
                    for (const auto& [control, event, value] : events)
                        page.Event(id, control, event, value);
                }};
    }

    std::filesystem::path folder;
    // Declared before the form and the channel that use it, so it is built before them and
    // destroyed after them.
    MessageLoop loop;
    test::ScriptedFlashControl control;
    // The window's program folder is the shared test root, not the per-test folder.
    TMainForm form{loop, control, std::filesystem::path(LW_TEST_TMP)};
    // The channel runs each task by posting it to the loop, so page messages are handled only
    // while the loop is pumped.
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    std::shared_ptr<ScriptedUiPage> page;
    TProject project;
    TConfig config{folder / "path.cfg", {folder, folder, folder}};
    int modified = 0;
    int closedBefore = 0;
    std::vector<std::string> reported;
};

// 750 is not a listed quality, so it is shown as 900 pixels. PlayType 7 is shown as manual play,
// and LoopType 0 as auto loop. On OK, auto play checked stores PlayType 0 and auto loop cleared
// stores LoopType 1. This bottom-bar path writes the settings but sends nothing to the editor.
TEST_F(SettingsDialogs, OutputSettingsRoundAnUnlistedQualityAndWriteOnOkWithoutTellingTheEditor) {
    project.BookSetting->PhotoQuality = 750;
    project.BookSetting->PlayType = 7;
    project.BookSetting->LoopType = 0;
    nlohmann::json shown;
    page->answers.push_back({"outputSetting", [&](ScriptedUiPage& page, int id, const nlohmann::json& form) {
                                 shown = form;
                                 page.Event(id, "btnOK", "click",
                                            {{"seWidth", "1000"}, {"seHeight", "5000"}, {"cbPhotoQuality", "900 pixels"},
                                             {"rbAutoPlay", true}, {"rbAutoLoop", false}, {"cbxFullScreen", true}});
                             }});
    control.Receive(test::Request("f2d_btnSettingsClick"));
    // RunPending drains only the tasks queued so far; the dialog must still be closed at that
    // point.
    loop.RunPending();
    EXPECT_TRUE(page->opened.empty()) << "the dialog opens after the request has returned";
    RunUntilClosed();
    EXPECT_EQ(shown["caption"], "Output Settings");
    EXPECT_EQ(Control(shown["controls"], "cbPhotoQuality")["text"], "900 pixels");
    EXPECT_EQ(Control(shown["controls"], "rbManuallyPlay")["checked"], true);
    EXPECT_EQ(Control(shown["controls"], "rbAutoLoop")["checked"], true);
    EXPECT_EQ(Control(shown["controls"], "seWidth")["hint"], "Output Swf Width");
    const TBookSetting& setting = *project.BookSetting;
    EXPECT_EQ(setting.PhotoQuality, 900);
    EXPECT_EQ(setting.PlayType, 0);
    EXPECT_EQ(setting.LoopType, 1);
    EXPECT_EQ(setting.SwfWd, 1000);
    // A height of 5000 is clamped to 2000.
    EXPECT_EQ(setting.SwfHt, 2000) << "held to the spin box's range";
    EXPECT_TRUE(setting.IsOpenFullScreen);
    EXPECT_TRUE(control.sent.empty());
    EXPECT_EQ(modified, 1);
}

// Listed values map to their own entry, and 0 maps to "Original size". Anything unlisted (750, -3,
// 99999) falls back to "900 pixels". Every entry round-trips through the reverse map, while an
// unlisted entry text throws.
TEST_F(SettingsDialogs, PhotoQualityEntriesMapBothWays) {
    const std::vector<std::pair<std::int32_t, std::string_view>> cases = {
        {0, "Original size"}, {2000, "2000 pixels"}, {1024, "1024 pixels"}, {100, "100 pixels"},
        {750, "900 pixels"},  {-3, "900 pixels"},    {99999, "900 pixels"}};
    for (const auto& [quality, entry] : cases)
        EXPECT_EQ(PhotoQualityEntry(quality), entry) << quality;
    for (const auto& entry : kPhotoQualityEntries)
        EXPECT_EQ(PhotoQualityEntry(PhotoQualityValue(entry)), entry);
    EXPECT_THROW(PhotoQualityValue("850 pixels"), std::runtime_error);
}

// Nothing is pumped between the call and the checks, so TitleBarSettingClick returns only after
// the scripted dialog has closed.
TEST_F(SettingsDialogs, TitleBarOutputSettingsSendTheSettingsAfterOkOnly) {
    page->answers.push_back(ScriptedUiPage::Click("outputSetting", "btnCancel"));
    form.Settings()->TitleBarSettingClick();
    EXPECT_TRUE(Sent(fn::d2f_OutputSettingChange).empty());
    // OK sends the whole book setting XML once, unlike the bottom-bar path.
    page->answers.push_back(Events("outputSetting", {{"btnOK", "click", {{"seWidth", "800"}}}}));
    form.Settings()->TitleBarSettingClick();
    const auto sent = Sent(fn::d2f_OutputSettingChange);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], project.BookSetting->GetXML());
    EXPECT_NE(sent[0][0].find("<SettingProject"), std::string::npos);
    EXPECT_EQ(project.BookSetting->SwfWd, 800);
}

TEST_F(SettingsDialogs, SizeThatIsNotAWholeNumberKeepsWhatWasWrittenBeforeAndTheDialogOpen) {
    project.BookSetting->PhotoQuality = 900;
    // Fields handled before the bad height are written. The dialog stays open, so the following
    // Cancel reaches it, and Cancel does not undo those writes.
    page->answers.push_back(Events("outputSetting",
                                   {{"btnOK", "click", {{"cbPhotoQuality", "600 pixels"}, {"seWidth", "640"}, {"seHeight", "4x"}}},
                                    {"btnCancel", "click", nullptr}}));
    form.Settings()->TitleBarSettingClick();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "Height: \"4x\" is not a whole number");
    EXPECT_EQ(project.BookSetting->PhotoQuality, 600);
    EXPECT_EQ(project.BookSetting->SwfWd, 640);
    // SwfHt keeps the value it had before the dialog opened.
    EXPECT_EQ(project.BookSetting->SwfHt, 600);
    EXPECT_TRUE(Sent(fn::d2f_OutputSettingChange).empty()) << "the dialog stayed and was then cancelled";

    reported.clear();
    page->answers.push_back(Events("advSetting", {{"btnOK", "click", {{"seWidth", "300"}, {"seHeight", "1.5"}}},
                                                  {"btnCancel", "click", nullptr}}));
    // The advanced dialog treats a fractional height the same way as the output dialog treats
    // "4x".
    Request("f2d_btnBookAdvSettingClick");
    EXPECT_EQ(reported, (std::vector<std::string>{"Height: \"1.5\" is not a whole number"}));
    EXPECT_EQ(project.BookSetting->PageWd, 300);
    EXPECT_EQ(project.BookSetting->PageHt, 600);
}

// ZoomMove 0 is shown as mouse drag, and "page" as full page. Apply starts disabled, and
// flip-sound sync is disabled because UseFlipSound is off. An OK with no change still stores mouse
// drag as 3.
TEST_F(SettingsDialogs, AdvancedSettingsMapTheRadiosAndOpenWithApplyDisabled) {
    project.BookSetting->ZoomMove = 0;
    project.BookSetting->PageType = "page";
    project.BookSetting->UseFlipSound = false;
    nlohmann::json shown;
    page->answers.push_back({"advSetting", [&](ScriptedUiPage& page, int id, const nlohmann::json& form) {
                                 shown = form;
                                 page.Event(id, "btnOK", "click", nlohmann::json::object());
                             }});
    Request("f2d_btnBookAdvSettingClick");
    EXPECT_EQ(shown["caption"], "Book Advanced Settings");
    EXPECT_EQ(Control(shown["controls"], "rbMouseDrag")["checked"], true);
    EXPECT_EQ(Control(shown["controls"], "rbFullPage")["checked"], true);
    EXPECT_EQ(Control(shown["controls"], "btnApply")["enabled"], false);
    EXPECT_EQ(Control(shown["controls"], "cbxFlipSoundSynMusic")["enabled"], false);
    EXPECT_EQ(project.BookSetting->ZoomMove, 3);
    EXPECT_EQ(project.BookSetting->PageType, "page");
    EXPECT_TRUE(Sent(fn::d2f_SettingChange).empty()) << "OK without a change tells nobody";

    // Pairs of the value sent by the page and the value stored: 1 to 3 are kept, while 0 and 9 are
    // stored as 3.
    const std::vector<std::pair<nlohmann::json, std::int32_t>> zoom = {{1, 1}, {2, 2}, {3, 3}, {0, 3}, {9, 3}};
    // Each pass sends a form change and then OK, so each pass produces one notification, five in
    // all.
    for (const auto& [chosen, stored] : zoom) {
        page->answers.push_back(Events("advSetting", {{"form", "change", {{"ZoomMove", chosen}}}, {"btnOK", "click", nullptr}}));
        Request("f2d_btnBookAdvSettingClick");
        EXPECT_EQ(project.BookSetting->ZoomMove, stored) << chosen;
    }
    EXPECT_EQ(Sent(fn::d2f_SettingChange).size(), zoom.size()) << "OK with unapplied changes notifies once each";
}

// Apply writes the values and notifies once. The Cancel that follows neither restores them nor
// notifies again.
TEST_F(SettingsDialogs, ApplyThenCancelKeepsTheValuesAndNotifiesOnce) {
    page->answers.push_back(Events("advSetting", {{"form", "change", {{"rbHalfPage", false}}},
                                                  {"btnApply", "click", {{"tbPageSlope", 4}, {"cbxUseFlipSound", false}}},
                                                  {"btnCancel", "click", nullptr}}));
    Request("f2d_btnBookAdvSettingClick");
    const auto sent = Sent(fn::d2f_SettingChange);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], project.BookSetting->GetXML());
    EXPECT_EQ(project.BookSetting->PageType, "page");
    EXPECT_EQ(project.BookSetting->PageSlope, 4);
    EXPECT_FALSE(project.BookSetting->UseFlipSound);
    // Apply was disabled again on the page.
    bool disabled = false;
    // Keeps overwriting `disabled`, so the last applyEnabled update decides the result.
    for (const auto& message : page->received)
        if (message["type"] == "form.update" && message["changes"].contains("applyEnabled"))
            disabled = !message["changes"]["applyEnabled"].get<bool>();
    EXPECT_TRUE(disabled);
}

// The change is sent on Apply. The OK after it finds nothing unapplied, so the count stays at one.
TEST_F(SettingsDialogs, OkAfterApplyWithoutAChangeSendsNothingMore) {
    page->answers.push_back(Events("advSetting", {{"form", "change", {{"rbCoverHard", false}}},
                                                  {"btnApply", "click", nullptr},
                                                  {"btnOK", "click", nullptr}}));
    Request("f2d_btnBookAdvSettingClick");
    EXPECT_EQ(Sent(fn::d2f_SettingChange).size(), 1u);
    EXPECT_FALSE(project.BookSetting->HardCover);
}

// Unchecking and rechecking the music switch before OK reports an empty file name with music on,
// even though the track had a file. When the dialog opens, Play is enabled and Stop is disabled.
TEST_F(SettingsDialogs, MusicUncheckCheckOkSendsAnEmptyNameWithMusicOn) {
    project.Audios->Items(0)->SrcFileName = (folder / "music" / "song.mp3").string();
    project.Audios->Items(0)->UseMusic = true;
    nlohmann::json shown;
    page->answers.push_back({"musicEdit", [&](ScriptedUiPage& page, int id, const nlohmann::json& form) {
                                 shown = form;
                                 page.Event(id, "cbxUseMusic", "click", false);
                                 page.Event(id, "cbxUseMusic", "click", true);
                                 page.Event(id, "btnOK", "click");
                             }});
    control.Receive(test::Request("f2d_MusicEditClick"));
    loop.RunPending();
    EXPECT_TRUE(page->opened.empty()) << "the dialog opens after the request has returned";
    RunUntilClosed();
    EXPECT_EQ(shown["caption"], "Add Music");
    EXPECT_EQ(Control(shown["controls"], "BtnPlay")["enabled"], true);
    EXPECT_EQ(Control(shown["controls"], "btnStop")["enabled"], false);
    EXPECT_EQ(MusicReports(), (std::vector<std::vector<std::string>>{{"", "true"}}));
}

// Choosing a file writes it to the track at once and remembers its folder in the config. Cancel
// puts back the old name and switch, stops the preview and sends nothing.
TEST_F(SettingsDialogs, MusicChooseThenCancelRestoresAndSendsNothing) {
    project.Audios->Items(0)->SrcFileName = "/old/tune.mp3";
    project.Audios->Items(0)->UseMusic = false;
    int musicId = 0;
    page->answers.push_back({"musicEdit", [&](ScriptedUiPage& page, int id, const nlohmann::json&) {
                                 musicId = id;
                                 page.Event(id, "cbxUseMusic", "click", true);
                                 page.Event(id, "btnFileName", "click");
                             }});
    // The file dialog chooses; then, in the music dialog: Play, a look at the media route, Cancel.
    std::string chosen;
    bool allowedWhilePlaying = false;
    const std::filesystem::path song = folder / "music" / "song.mp3";
    page->answers.push_back({"openDialog", [&](ScriptedUiPage& page, int id, const nlohmann::json&) {
                                 page.Event(id, "btnOK", "click",
                                            {{"folder", (folder / "music").string()}, {"names", {"song.mp3"}}, {"filter", 1}});
                                 page.Event(musicId, "BtnPlay", "click");
                                 // Posted after the Play event and before the Cancel event, so it
                                 // reads the state after the file choice and Play and before
                                 // Cancel.
                                 loop.Post([&] {
                                     chosen = project.Audios->Items(0)->SrcFileName;
                                     // AllowsMedia is given the canonical path of the chosen song.
                                     allowedWhilePlaying = form.Settings()->AllowsMedia(std::filesystem::canonical(song));
                                 });
                                 page.Event(musicId, "btnCancel", "click");
                             }});
    control.Receive(test::Request("f2d_MusicEditClick"));
    // Two closes are needed: the file dialog's and the music dialog's.
    RunUntil([this] { return Closed() >= 2; });
    EXPECT_EQ(chosen, song.string());
    EXPECT_TRUE(allowedWhilePlaying);
    EXPECT_EQ(config.Value(PathKey::musicPath), (folder / "music").string());
    // Once the dialog is closed, the same song is no longer allowed.
    EXPECT_FALSE(form.Settings()->AllowsMedia(std::filesystem::canonical(folder / "music" / "song.mp3")));
    EXPECT_EQ(project.Audios->Items(0)->SrcFileName, "/old/tune.mp3");
    EXPECT_FALSE(project.Audios->Items(0)->UseMusic);
    EXPECT_TRUE(Sent(fn::d2f_UpdateMusicFile).empty());
    bool stopped = false;
    for (const auto& message : page->received)
        if (message["type"] == "form.update" && message["changes"].value("preview", nlohmann::json()) == "stop")
            stopped = true;
    EXPECT_TRUE(stopped) << "the preview stops on the way out";
}

// Opening with no tracks adds one that keeps its class defaults, and it stays even after Cancel.
// OK without a file then reports an empty name with music off, although that default switch was
// on.
TEST_F(SettingsDialogs, MusicWithoutTracksGetsOneEvenWhenCancelledAndOkWithoutAFileTurnsMusicOff) {
    project.Audios->Clear();
    page->answers.push_back(ScriptedUiPage::Click("musicEdit", "btnCancel"));
    Request("f2d_MusicEditClick");
    ASSERT_EQ(project.Audios->Count(), 1);
    EXPECT_TRUE(project.Audios->Items(0)->UseMusic) << "a new track has its class defaults";
    page->answers.push_back(ScriptedUiPage::Click("musicEdit", "btnOK"));
    Request("f2d_MusicEditClick");
    EXPECT_EQ(MusicReports(), (std::vector<std::vector<std::string>>{{"", "false"}}));
}

// The player error is reported and the dialog stays open, so the OK that follows is still handled
// and sends exactly one report.
TEST_F(SettingsDialogs, MusicPlayerErrorIsReportedAndTheDialogStays) {
    project.Audios->Items(0)->SrcFileName = (folder / "music" / "song.mp3").string();
    page->answers.push_back(Events("musicEdit", {{"BtnPlay", "click", nullptr},
                                                 {"mp3Player", "error", "MEDIA_ERR_SRC_NOT_SUPPORTED"},
                                                 {"btnOK", "click", nullptr}}));
    Request("f2d_MusicEditClick");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("MEDIA_ERR_SRC_NOT_SUPPORTED"), std::string::npos);
    EXPECT_EQ(Sent(fn::d2f_UpdateMusicFile).size(), 1u);
}

} // namespace

TEST_F(SettingsDialogs, LogoOpensWithTheEmptyLinkShownAsHttpAndOkStoresNoLinkForIt) {
    project.Logo->UseLogo = false;
    project.Logo->FileName = "/pictures/mark.png";
    project.Logo->AnchorX = "middle"; // not a keyword of the radios: "Center X"
    project.Logo->AnchorY = "top";
    project.Logo->Alpha = 6.6;
    project.Logo->Rotation = -12.5;
    project.Logo->AnchorXValue = 14;
    project.Logo->AnchorYValue = 21;
    nlohmann::json shown;
    page->answers.push_back({"logo", [&](ScriptedUiPage& page, int id, const nlohmann::json& form) {
                                 shown = form;
                                 page.Event(id, "btnOK", "click",
                                            {{"cbxUseLogo", true}, {"edtFileName", "/pictures/notes.txt"},
                                             {"edtURL", "http://"}, {"anchorX", "right"}, {"anchorY", "center"},
                                             {"tbAlpha", 3}});
                             }});
    Request("f2d_AddLogoClick");
    EXPECT_EQ(shown["caption"], "Add Logo");
    EXPECT_EQ(Control(shown["controls"], "cbxUseLogo")["checked"], false);
    EXPECT_EQ(Control(shown["controls"], "gbLogo")["enabled"], false) << "the group follows \"Use Logo\"";
    EXPECT_EQ(Control(shown["controls"], "edtFileName")["text"], "/pictures/mark.png");
    EXPECT_EQ(Control(shown["controls"], "edtFileName")["caption"], "Logo File:");
    EXPECT_EQ(Control(shown["controls"], "edtURL")["text"], "http://");
    EXPECT_EQ(Control(shown["controls"], "edtURL")["caption"], "Link To:");
    EXPECT_EQ(Control(shown["controls"], "rbCenterX")["checked"], true);
    EXPECT_EQ(Control(shown["controls"], "rbTop")["checked"], true);
    EXPECT_EQ(Control(shown["controls"], "tbAlpha")["position"], 7);
    EXPECT_EQ(Control(shown["controls"], "tbAlpha")["caption"], "Transparence:");
    EXPECT_EQ(Control(shown["controls"], "tbAlpha")["min"], 1);
    EXPECT_EQ(Control(shown["controls"], "tbAlpha")["max"], 10);

    const TLogo& logo = *project.Logo;
    EXPECT_TRUE(logo.UseLogo);
    EXPECT_EQ(logo.FileName, "/pictures/notes.txt") << "any file name is accepted";
    EXPECT_EQ(logo.URL, "") << "\"http://\" alone is no link";
    EXPECT_EQ(logo.AnchorX, "right");
    EXPECT_EQ(logo.AnchorY, "center");
    EXPECT_EQ(logo.Alpha, 3);
    EXPECT_EQ(modified, 1);
    // The switch is the element <true/> (an empty text here); the numbers are rounded.
    EXPECT_EQ(Sent(fn::d2f_LogoChange),
              (std::vector<std::vector<std::string>>{
                  {"", "/pictures/notes.txt", "", "right", "center", "3", "-13", "14", "21"}}));
    ASSERT_FALSE(control.sent.empty());
    EXPECT_NE(control.sent.back().find("<arguments><true/><string>/pictures/notes.txt</string>"), std::string::npos)
        << control.sent.back();
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(SettingsDialogs, LogoLinksAndSlidersAreKeptOrBoundedAsTyped) {
    struct Case {
        const char* link;
        nlohmann::json slider;
        const char* storedLink;
        double storedAlpha;
    };
    const Case cases[] = {
        {"www.example.org", 10, "www.example.org", 10},
        {"http://example.org/", 1, "http://example.org/", 1},
        {" http://", 99, " http://", 10}, // only the exact text means no link; the slider stays in range
        {"", -4, "", 1},
    };
    for (const Case& c : cases) {
        page->answers.push_back(Events("logo", {{"btnOK", "click", {{"edtURL", c.link}, {"tbAlpha", c.slider}}}}));
        Request("f2d_AddLogoClick");
        EXPECT_EQ(project.Logo->URL, c.storedLink) << c.link;
        EXPECT_EQ(project.Logo->Alpha, c.storedAlpha) << c.link;
    }
    // Values of the wrong kind or unknown anchors leave the controls as they opened.
    project.Logo->AnchorX = "left";
    page->answers.push_back(Events("logo", {{"btnOK", "click", {{"anchorX", "sideways"}, {"cbxUseLogo", "yes"}, {"edtURL", 5}}}}));
    Request("f2d_AddLogoClick");
    EXPECT_EQ(project.Logo->AnchorX, "left");
    EXPECT_FALSE(project.Logo->UseLogo);
    EXPECT_EQ(project.Logo->URL, "");
}

// Browse writes the chosen file to the logo at once and shows it in the file box. The later Cancel
// puts back the file, link and switch, sends nothing and does not mark the project modified.
TEST_F(SettingsDialogs, LogoBrowseWritesTheFileAtOnceAndCancelPutsBackFileLinkAndSwitch) {
    std::filesystem::create_directories(folder / "logos");
    std::ofstream(folder / "logos" / "mark.swf") << "not examined";
    project.Logo->UseLogo = true;
    project.Logo->FileName = "/old/logo.png";
    project.Logo->URL = "http://old.example/";
    project.Logo->AnchorX = "right";
    project.Logo->Alpha = 4;
    int logoId = 0;
    page->answers.push_back({"logo", [&](ScriptedUiPage& page, int id, const nlohmann::json&) {
                                 logoId = id;
                                 // The Browse click also carries a cleared switch and a new link;
                                 // Cancel must undo these as well.
                                 page.Event(id, "btnBrowse", "click", {{"cbxUseLogo", false}, {"edtURL", "http://new/"}});
                             }});
    nlohmann::json dialog;
    std::string duringDialog;
    page->answers.push_back({"openDialog", [&](ScriptedUiPage& page, int id, const nlohmann::json& form) {
                                 dialog = form;
                                 page.Event(id, "btnOK", "click",
                                            {{"folder", (folder / "logos").string()}, {"names", {"mark.swf"}}, {"filter", 1}});
                                 // Posted after the file-dialog OK and before the logo Cancel, so
                                 // it reads the file name while the logo dialog is still open.
                                 loop.Post([&] { duringDialog = project.Logo->FileName; });
                                 page.Event(logoId, "btnCancel", "click");
                             }});
    control.Receive(test::Request("f2d_AddLogoClick"));
    RunUntil([this] { return Closed() >= 2; });
    // The dialog offers three filters; the first lists every supported kind, and the third lists
    // images only.
    ASSERT_EQ(dialog["filters"].size(), 3u);
    EXPECT_EQ(dialog["filters"][0]["name"], "Support file(*.swf;*.jpg;*.bmp;*.jpeg;*.png)");
    EXPECT_EQ(dialog["filters"][2]["name"], "Image file(*.jpg;*.bmp;*.jpeg;*.png)");
    EXPECT_EQ(duringDialog, (folder / "logos" / "mark.swf").string()) << "the chosen file is the logo's at once";
    EXPECT_EQ(config.Value(PathKey::logoPath), (folder / "logos").string());
    bool shownInTheBox = false;
    for (const auto& message : page->received)
        if (message["type"] == "form.update" && message["changes"].value("edtFileName", "") == duringDialog)
            shownInTheBox = true;
    EXPECT_TRUE(shownInTheBox);
    const TLogo& logo = *project.Logo;
    EXPECT_EQ(logo.FileName, "/old/logo.png");
    EXPECT_EQ(logo.URL, "http://old.example/");
    EXPECT_TRUE(logo.UseLogo);
    EXPECT_EQ(logo.AnchorX, "right");
    EXPECT_EQ(logo.Alpha, 4);
    EXPECT_TRUE(Sent(fn::d2f_LogoChange).empty());
    EXPECT_EQ(modified, 0);
}

// Only the first four numbers are used: the two anchor offsets, then the width and the height. The
// fifth is ignored, X stays 0 and nothing is sent to the editor.
TEST_F(SettingsDialogs, LogoResizedStoresFourNumbersIgnoresTheFifthAndSendsNothing) {
    const TLogo& logo = *project.Logo;
    control.Receive(test::Request("f2d_onLogoResized", {"12", "-30", "160", "90", "777"}));
    // No dialog closes here, so the wait is on the modified count, which the handler bumps on a
    // later turn of the loop.
    RunUntil([&] { return modified > 0; });
    EXPECT_EQ(logo.AnchorXValue, 12);
    EXPECT_EQ(logo.AnchorYValue, -30);
    EXPECT_EQ(logo.Width, 160);
    EXPECT_EQ(logo.Height, 90);
    EXPECT_EQ(logo.X, 0) << "the fifth number is not a coordinate";
    EXPECT_TRUE(control.sent.empty());
    // A number that does not convert changes nothing.
    control.Receive(test::Request("f2d_onLogoResized", {"1", "2", "wide", "4", "5"}));
    RunUntil([&] { return !reported.empty(); });
    EXPECT_EQ(logo.AnchorXValue, 12);
    EXPECT_EQ(logo.Width, 160);
    EXPECT_EQ(modified, 1);
    // Halves round away from zero, and values beyond the int32 range saturate at 2147483647.
    EXPECT_EQ(RoundedLogoNumber(2.5), 3);
    EXPECT_EQ(RoundedLogoNumber(-2.5), -3);
    EXPECT_EQ(RoundedLogoNumber(1e12), 2147483647);
}
