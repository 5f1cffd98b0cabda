// The publish job through the main window's handlers with a scripted editor page: the states and
// messages of a whole publish, progress, the cancel points, failures, a second request, previews.
#include "PublishJobFixture.h"

#include "log/SystemReport.h"
#include "publish/ExportThread.h"
#include "publish/ExportTypes.h"
#include "publish/PackageReader.h"
#include "publish/PublishForm.h"
#include "publish/PublishTargets.h"

#include <algorithm>

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ExportJob = PublishJobTest;

// Pulls the percent of each progress message in the order they arrived.
std::vector<int> Percents(const std::vector<json>& progress) {
    std::vector<int> percents;
    for (const json& message : progress)
        percents.push_back(message["percent"]);
    return percents;
}

// After any publish, whatever its end: nothing running, the editor told, the project loadable.
void ExpectIdle(PublishJobTest& test, TPublishCommands& commands) {
    // Checks every publish end: no job running, no current export, the IsExport flag reset, and a
    // project file that still loads without throwing.
    EXPECT_FALSE(commands.IsPublishing());
    EXPECT_EQ(CurrentExport(), nullptr);
    EXPECT_FALSE(test.project.IsExport);
    TProject reloaded;
    EXPECT_NO_THROW(reloaded.LoadFromFile(test.project.FileName));
}

// Keeps only the arguments of d2f_SetExportTag messages; "true" then "false" marks a job that
// began and ended.
std::vector<std::string> ExportTags(const std::vector<std::pair<std::string, std::string>>& sent) {
    std::vector<std::string> tags;
    for (const auto& [name, arg] : sent)
        if (name == "d2f_SetExportTag")
            tags.push_back(arg);
    return tags;
}

TEST_F(ExportJob, SwfPublishRunsEveryStepAndEndsInTheEmbedCodeDialog) {
    // Three pages with music, so the audio stage runs between the images and the build.
    MakeBook(3, /*music*/ true);
    page->AnswerOutput((folder / "out").string(), "Holiday");
    // Choosing btnOpenOutFolder in the embed code dialog is what later sends the package path to
    // explorer.
    page->AnswerClick("publishAsSwf", "btnOpenOutFolder");
    Request("f2d_Export", {"ExportType_SWF"});

    const std::string package = (folder / "out" / "Holiday.swf").string();
    EXPECT_EQ(project.OutputFile, package);
    // The three forms in order: output folder, publish progress, embed code dialog.
    EXPECT_EQ(page->Kinds(), (std::vector<std::string>{"output", "publish", "publishAsSwf"}));
    EXPECT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    // Pages 0, 1, 2 of 3: round(0), round(26.67), round(53.33) + 10; audio 10; build 100.
    EXPECT_EQ(Percents(page->progress), (std::vector<int>{10, 37, 63, 10, 100}));
    EXPECT_EQ(page->progress.back()["text"], "process build file...");
    EXPECT_EQ(ExportTags(Sent()), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(explorer, std::vector<std::string>{package});
    // Not modified afterwards, because the job itself saves the project.
    EXPECT_FALSE(modified);
    ExpectIdle(*this, *commands);

    // The package holds the project as saved by the job: IsExport True, the version, the places.
    const TPackage written = ReadPackage(package);
    // The project inside the package carries the flag set during the job.
    EXPECT_NE(written.ProjectXml.find("IsExport=\"True\""), std::string::npos);
    TProject saved;
    saved.LoadFromFile(project.FileName);
    EXPECT_TRUE(saved.IsExport);
    EXPECT_EQ(saved.Version, GetFileVersionText(false));
    // The working copies were made again from the sources at PhotoQuality 900 (1200 x 900 -> 900 x 675).
    EXPECT_EQ(StoredSize(project.BookPages->Items(0)->Photo->ModifiedFileName), (PixelSize{900, 675}));

    // Compared whole and in order, so any missing, added or reordered host log line fails the
    // test.
    const std::vector<std::string> expected{
        "[host]:start Export File",
        "[host]:Send Build File ProcessMsg",
        "[host]:Start Merge File",
        "[host]:Read Flip Show Stream",
        "[host]:Delete Export File",
        "[host]:Free FileMerger",
        "[host]:Create FileMerger",
        "[host]:FFileMerger.MergeFile",
        "[host]:FFileMerger.MergeFile Result:-1",
        "[host]:End MergeFile",
        "[host]:End Merge File:-1",
        "[host]:Export Success.",
        "[host]:Export Finish.",
    };
    EXPECT_EQ(HostLog(), expected);
}

TEST_F(ExportJob, TargetsEndInTheirOwnFinishingStep) {
    struct Case {
        std::string type;
        std::vector<std::string> files; // in the output folder, besides Book.swf
        std::vector<std::string> kinds;
    };
    // Each target with the files it leaves and the forms it opens; an unknown name behaves like
    // SWF.
    const std::vector<Case> cases{
        {"ExportType_Html", {"Book.html", "Book.swf"}, {"output", "publish", "messageBox"}},
        {"ExportType_EXE", {"Book.swf", "autorun.inf", "ico.ico"}, {"output", "publish", "messageBox"}},
        {"ExportType_SCR", {"Book.swf"}, {"output", "publish", "messageBox"}},
        {"ExportType_Email", {"Book.swf"}, {"output", "publish", "messageBox"}},
        {"ExportType_Book", {"Book.swf"}, {"output", "publish", "publishAsSwf"}}, // unknown: like SWF
    };
    MakeBook(2);
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A separate output folder per target, so each listing holds only that target's files.
        const fs::path out = folder / ("out-" + c.type);
        fs::create_directories(out);
        // Forms and explorer calls are cleared per case, so the checks see only this target's run.
        page->opened.clear();
        explorer.clear();
        page->AnswerOutput(out.string(), "Book", /*autoRun*/ true);
        // Targets ending in a message box get OK; the rest close the embed code dialog with
        // Cancel.
        if (c.kinds.back() == "messageBox")
            page->AnswerClick("messageBox", "ok");
        else
            page->AnswerClick("publishAsSwf", "btnCancel");
        Request("f2d_Export", {c.type});
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files);
        EXPECT_EQ(page->Kinds(), c.kinds);
        EXPECT_NO_THROW(ReadPackage(out / "Book.swf"));
        ExpectIdle(*this, *commands);
        for (const std::string& text : page->MessageTexts())
            texts.push_back(text);
    }
    // Html, EXE and SCR each show the published message, and Email shows its own mail message.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(kPublishedMessage)), 3);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Send mail successfully")), 1);
    ASSERT_EQ(mailCommands.size(), 1u);
    // The mail command's last argument is the package, so the mail carries the book.
    EXPECT_EQ(mailCommands[0].back(), (folder / "out-ExportType_Email" / "Book.swf").string());
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(ExportJob, XmlTargetWritesLooseFilesAndNoPackage) {
    MakeBook(2);
    page->AnswerOutput((folder / "out").string(), "Book");
    page->AnswerClick("publishAsSwf", "btnCancel");
    Request("f2d_Export", {"ExportType_XML"});

    EXPECT_FALSE(fs::exists(folder / "out" / "Book.swf"));
    // The texture folder is made but left empty.
    EXPECT_TRUE(fs::is_empty(folder / "out" / "texture"));
    EXPECT_TRUE(fs::exists(folder / "out" / "images" / "page1.jpg"));
    EXPECT_TRUE(fs::exists(folder / "out" / "images" / "page2.jpg"));
    // After an XML export the project's file is the loose project.xml, and page sources point into
    // images/.
    EXPECT_EQ(project.FileName, (folder / "out" / "project.xml").string());
    EXPECT_EQ(project.BookPages->Items(1)->Photo->SrcFileName, (folder / "out" / "images" / "page2.jpg").string());
    TProject loose;
    loose.LoadFromFile(folder / "out" / "project.xml");
    EXPECT_EQ(loose.BookPages->Count(), 2);
    const std::string player = ReadBytes(temp / "Player.swf");
    // The last ten bytes of the player copy are the export type name.
    EXPECT_EQ(player.substr(player.size() - 10), "Export_XML");
    EXPECT_EQ(page->Kinds().back(), "publishAsSwf");
    ExpectIdle(*this, *commands);
}

TEST_F(ExportJob, CancelAtEachCheckEndsQuietlyWithTheEditorTold) {
    struct Case {
        const char* name;
        bool music;
        std::string cancelAtText; // the progress text whose first arrival the user answers with Cancel
    };
    // Each case cancels at the first arrival of one progress text: during the images, or at the
    // audio stage.
    const std::vector<Case> cases{
        {"during images", false, "process image..."},
        {"at the audio stage", true, "process audio..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The book, sent messages, forms and progress are reset so each case starts as a fresh
        // publish.
        project.BookPages->Clear();
        MakeBook(3, c.music);
        control.sent.clear();
        page->opened.clear();
        page->progress.clear();
        bool cancelled = false;
        // The Cancel button is taken while the job waits for this progress message to be handled,
        // as a click already queued would be: a click travelling back through the page's socket
        // could arrive after the job has passed its last check and make the case depend on timing.
        page->onProgress = [this, &c, &cancelled](PublishPage&, const json& message) {
            // Only the first arrival cancels; later progress messages pass untouched.
            if (!cancelled && message["text"] == c.cancelAtText) {
                cancelled = true;
                commands->PublishForm()->Close(lw::ModalResult::Cancel); // what btnCancel does
                lw::CancelExport();                                      // what closing with Cancel does
            }
        };
        const fs::path out = folder / (std::string("out-") + c.name);
        fs::create_directories(out);
        page->AnswerOutput(out.string(), "Book");
        Request("f2d_Export", {"ExportType_SWF"});
        // Cancelled before the build, so no package is written.
        EXPECT_FALSE(fs::exists(out / "Book.swf"));
        EXPECT_EQ(page->Kinds(), (std::vector<std::string>{"output", "publish"})); // no message box
        EXPECT_EQ(ExportTags(Sent()), (std::vector<std::string>{"true", "false"}));
        ExpectIdle(*this, *commands);
        const std::vector<std::string> log = HostLog();
        EXPECT_NE(std::find(log.begin(), log.end(), "[host]:Err Msg:User Cancel"), log.end());
        // The log shows the user's cancel, and the merge never started.
        EXPECT_EQ(std::find(log.begin(), log.end(), "[host]:Start Merge File"), log.end());
    }
    // The callback captures the loop's case and flag by reference; it is cleared once the loop
    // ends.
    page->onProgress = nullptr;
}

TEST_F(ExportJob, CancelDuringTheBuildCompletesThePackageAndItsFinishingStep) {
    MakeBook(2);
    // Cancelling only once the build has started: the package and its finishing step must still
    // complete.
    page->onProgress = [](PublishPage& p, const json& message) {
        if (message["text"] == "process build file...")
            p.CancelPublish();
    };
    page->AnswerOutput((folder / "out").string(), "Book");
    // Cancel in the success box is why explorer is never called.
    page->AnswerClick("messageBox", "cancel");
    Request("f2d_Export", {"ExportType_Html"});
    EXPECT_NO_THROW(ReadPackage(folder / "out" / "Book.swf"));
    EXPECT_TRUE(fs::exists(folder / "out" / "Book.html"));
    EXPECT_EQ(page->MessageTexts(), std::vector<std::string>{kPublishedMessage});
    EXPECT_EQ(ExportTags(Sent()), (std::vector<std::string>{"true", "false"}));
    EXPECT_TRUE(explorer.empty()); // the user answered Cancel
    ExpectIdle(*this, *commands);
}

TEST_F(ExportJob, FailuresEndWithTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(PublishJobTest&)> damage;
        std::string messageStart;
    };
    // Each case damages one input and gives the expected start of the failure message.
    const std::vector<Case> cases{
        {"book engine missing", [](PublishJobTest& t) { fs::remove(t.program / "flmres.dat"); },
         "Failed to publish, because "},
        {"player movie missing", [](PublishJobTest& t) { fs::remove(t.program / "res/Other/Player.swf"); },
         "Failed to publish, because File not found: \""},
        {"page deleted with its working copy",
         [](PublishJobTest& t) {
             // Both the source and its working copy go, so the page has no picture left to
             // publish.
             fs::remove(t.project.BookPages->Items(1)->Photo->SrcFileName);
             fs::remove(t.project.BookPages->Items(1)->Photo->ModifiedFileName);
         },
         "Failed to publish, because page 2 photo: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.BookPages->Clear();
        MakeBook(2);
        c.damage(*this);
        control.sent.clear();
        page->opened.clear();
        page->AnswerOutput((folder / "out").string(), "Book");
        // A missing player shows one box before the failure, so it needs an extra OK.
        if (std::string(c.name) == "player movie missing")
            page->AnswerClick("messageBox", "ok"); // "... do not exists."
        page->AnswerClick("messageBox", "ok");
        Request("f2d_Export", {"ExportType_SWF"});
        const std::vector<std::string> texts = page->MessageTexts();
        ASSERT_FALSE(texts.empty());
        // rfind with position 0 is zero only when the text starts with the expected words.
        EXPECT_EQ(texts.back().rfind(c.messageStart, 0), 0u) << texts.back();
        EXPECT_EQ(ExportTags(Sent()), (std::vector<std::string>{"true", "false"}));
        ExpectIdle(*this, *commands);
        // Put the installation files back for the next case.
        TFlashMovie player(TSwfRect{0, 0, 900 * 20, 600 * 20}, 24.0);
        player.ShowFrame();
        player.SaveToFile(program / "res/Other/Player.swf");
        // The book engine file is rebuilt too, so the next case sees an intact program folder.
        AppendPayload(folder / "empty", "/* the book engine */", program / "flmres.dat");
    }
    // A typed output folder that does not exist is no failure: it is made and the book goes there.
    project.BookPages->Clear();
    MakeBook(2);
    // A folder that does not exist yet, two levels deep.
    page->AnswerOutput((folder / "no-such-folder" / "books").string(), "Book");
    page->AnswerClick("publishAsSwf", "btnCancel");
    Request("f2d_Export", {"ExportType_SWF"});
    EXPECT_NO_THROW(ReadPackage(folder / "no-such-folder" / "books" / "Book.swf"));
    ExpectIdle(*this, *commands);
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(ExportJob, SecondRequestWhileOnePublishesIsRefused) {
    MakeBook(2);
    bool asked = false;
    // Acts on the first progress message only, so the two extra requests are sent once.
    page->onProgress = [this, &asked](PublishPage&, const json&) {
        if (asked)
            return;
        asked = true;
        // The editor sends another request while the job runs (dispatched by the modal loop).
        TFlashParamMerger again("f2d_Export");
        again.AddString("ExportType_SWF");
        // Post queues both requests for the loop, so they are dispatched while the first job is
        // still running.
        loop.Post([this, xml = again.GetXML()] { form.DispatchRequest(xml); });
        loop.Post([this] { form.DispatchRequest(TFlashParamMerger("f2d_Preview").GetXML()); });
    };
    page->AnswerOutput((folder / "out").string(), "Book");
    page->AnswerClick("messageBox", "ok");
    // The two refused requests show one box each; the third answer closes the first job's embed
    // code dialog.
    page->AnswerClick("messageBox", "ok");
    page->AnswerClick("publishAsSwf", "btnCancel");
    Request("f2d_Export", {"ExportType_SWF"});
    EXPECT_EQ(page->MessageTexts(), (std::vector<std::string>{kAlreadyPublishingMessage, kAlreadyPublishingMessage}));
    EXPECT_NO_THROW(ReadPackage(folder / "out" / "Book.swf"));
    EXPECT_EQ(ExportTags(Sent()), (std::vector<std::string>{"true", "false"}));
    ExpectIdle(*this, *commands);
}

TEST_F(ExportJob, PreviewBuildsOnceAndAnswersAtOnceWhileNothingChanged) {
    MakeBook(2);
    Request("f2d_Preview");
    // The preview is always written to this fixed name in the temporary folder.
    const std::string preview = (temp / "LWR_Preview.swf").string();
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{
                          {"d2f_SetExportTag", "true"}, {"d2f_SetExportTag", "false"}, {"d2f_ExportFinish", preview}}));
    EXPECT_NO_THROW(ReadPackage(preview));
    EXPECT_FALSE(modified);
    // Unchanged: the same path at once, no job.
    control.sent.clear();
    Request("f2d_Preview");
    // Nothing changed since, so the second preview only returns the path, with no export tags.
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{{"d2f_ExportFinish", preview}}));
    // After a real export with no change since: the preview is built again (the published file
    // may be one the preview cannot play, outside what the page may read).
    page->AnswerOutput((folder / "out").string(), "Book");
    page->AnswerClick("publishAsSwf", "btnCancel");
    Request("f2d_Export", {"ExportType_SWF"});
    control.sent.clear();
    Request("f2d_Preview");
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{
                          {"d2f_SetExportTag", "true"}, {"d2f_SetExportTag", "false"}, {"d2f_ExportFinish", preview}}));
    // Changed: built again.
    modified = true;
    control.sent.clear();
    Request("f2d_Preview");
    EXPECT_EQ(Sent().back(), (std::pair<std::string, std::string>{"d2f_ExportFinish", preview}));
    ExpectIdle(*this, *commands);
}

TEST_F(ExportJob, OriginalSizeCopiesAndAnEditedPageGetsItsCopyBack) {
    MakeBook(2);
    // PhotoQuality 0 keeps the source size, so the first page's copy stays 1200 x 900.
    project.BookSetting->PhotoQuality = 0;
    TPhoto& edited = *project.BookPages->Items(1)->Photo;
    edited.HasEdit = true;
    fs::create_directories(folder / "edits");
    edited.EditXMLFile = (folder / "edits" / "edit.xml").string();
    // The edited page gets its own resized file and a 40 x 30 picture under its copy's name in the
    // edits folder, while its working copy is deleted.
    edited.ResizeFileName = (temp / "resized2.jpg").string(); // the edited result is another file
    WriteImage(folder / "edits" / fs::path(edited.ModifiedFileName).filename(), 40, 30, Format::Jpeg);
    fs::remove(edited.ModifiedFileName);
    project.Save();
    Request("f2d_Preview");
    EXPECT_EQ(StoredSize(project.BookPages->Items(0)->Photo->ModifiedFileName), (PixelSize{1200, 900}));
    // The copy is expected back at 40 x 30, the edited picture's size, not the source's.
    EXPECT_EQ(StoredSize(edited.ModifiedFileName), (PixelSize{40, 30}));
    EXPECT_EQ(Sent().back().first, "d2f_ExportFinish");
}

TEST(ExportProgress, StagesGiveTextAndRoundedPercent) {
    struct Case {
        int stage, value, pages;
        std::optional<std::string> text;
        std::optional<int> percent;
    };
    // Stage 1 matches 10 + 80 * value / pages rounded half to even: 80 / 32 is 2.5, giving 12; 240
    // / 32 is 7.5, giving 18. Stage 4 and zero pages give neither text nor percent.
    const std::vector<Case> cases{
        {1, 0, 5, "process image...", 10},  {1, 4, 5, "process image...", 74},
        {1, 1, 32, "process image...", 12}, // 2.5 rounds to 2
        {1, 3, 32, "process image...", 18}, // 7.5 rounds to 8
        {1, 1, 3, "process image...", 37},  {2, 0, 5, "process audio...", 10},
        {3, 0, 5, "process build file...", 100}, {4, 0, 5, std::nullopt, std::nullopt},
        {1, 0, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const TProgressStep step = ProgressStep(c.stage, c.value, c.pages);
        EXPECT_EQ(step.text, c.text) << c.stage << " " << c.value << "/" << c.pages;
        EXPECT_EQ(step.percent, c.percent) << c.stage << " " << c.value << "/" << c.pages;
    }
}

TEST(ExportTypes, IndexAndFinishingStepOfEveryName) {
    struct Case {
        std::string name;
        int index;
        TFinishStep step;
    };
    // Names match case-sensitively: a lowercase name, the empty name and XML all fall back to
    // index 0 and the embed code step.
    const std::vector<Case> cases{
        {"ExportType_SWF", 0, TFinishStep::EmbedCode},      {"ExportType_EXE", 1, TFinishStep::SuccessMessage},
        {"ExportType_Html", 2, TFinishStep::SuccessMessage}, {"ExportType_Email", 3, TFinishStep::Email},
        {"ExportType_SCR", 4, TFinishStep::SuccessMessage},  {"ExportType_XML", 0, TFinishStep::EmbedCode},
        {"exporttype_html", 0, TFinishStep::EmbedCode},      {"", 0, TFinishStep::EmbedCode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportTypeOf(c.name).index, c.index) << c.name;
        EXPECT_EQ(FinishStepOf(ExportTypeOf(c.name).index), c.step) << c.name;
    }
}

} // namespace
} // namespace lw::test
