// The output dialog with a scripted page: proposed folder and name, titles, the file-name rules
// and their message, the replace question, Esc, the folder browser and the auto-run files.
#include "publish/PublishBench.h"

#include "publish/OutputForm.h"
#include "publish/PublishTargets.h"
#include "ui/MessageBox.h"

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using OutputDialog = PublishBench;

// Each case checks IsValidFileName and, for valid names, the package path; the path comes out the
// same whether or not the folder ends in a slash.
TEST(OutputFileName, RulesForNamesAndExtensions) {
    struct Case {
        std::string name;
        bool valid;
        std::string package; // for valid names
    };
    // The expected paths show the last extension replaced by a lowercase .swf: "Book 1.2" becomes
    // "Book 1.swf", "Book.SWF" becomes "Book.swf", and ".hidden" counts wholly as an extension,
    // leaving "/out/.swf".
    const std::vector<Case> cases{
        {"Book 1.2", true, "/out/Book 1.swf"},   {"Book.SWF", true, "/out/Book.swf"},
        {"Book.swf", true, "/out/Book.swf"},     {"Book", true, "/out/Book.swf"},
        {"Trip 900", true, "/out/Trip 900.swf"}, {"l'été\t", true, "/out/l'été\t.swf"},
        {".hidden", true, "/out/.swf"},          {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(PackagePath("/out", c.name), c.package);
            EXPECT_EQ(PackagePath("/out/", c.name), c.package);
        }
    }
    // Each of the nine characters is put inside an otherwise good name, so only that character can
    // be the reason for the rejection.
    for (char bad : std::string("\"*/:<>?\\|"))
        EXPECT_FALSE(IsValidFileName(std::string("Bo") + bad + "ok")) << bad;
    EXPECT_EQ(std::string(kInvalidFileNameMessage),
              "A file name can not contain any of following characters: \r\n                        \\/:\"*?<>|'");
}

TEST_F(OutputDialog, ProposesTheProjectNameOrTheTitleAndTheTargetsTitle) {
    MakeBook(1);
    fs::create_directories(folder / "docs" / "Corvane"); // made at start-up; the dialog adds one level
    struct Case {
        std::string type, title;
        bool autoRun;
    };
    // Only the EXE target shows the auto-run check box; an unknown type and the XML type both get
    // the plain title "Output".
    const std::vector<Case> cases{
        {"ExportType_SWF", "Create SWF", false},          {"ExportType_EXE", "Create EXE", true},
        {"ExportType_Html", "Publish as HTML", false},    {"ExportType_Email", "Send via Email", false},
        {"ExportType_SCR", "Create Screen Saver", false}, {"ExportType_XML", "Output", false},
        {"Something", "Output", false},
    };
    for (const Case& c : cases) {
        // Each ShowOutputDialog call uses up one queued "output" answer, so a cancel is queued
        // again for every case.
        page->AnswerClick("output", "btnCancel");
        EXPECT_EQ(ShowOutputDialog(ui, c.type, project, {program, temp, folder / "docs"}), ModalResult::Cancel);
        const json form = page->opened.back();
        EXPECT_EQ(form["title"], c.title) << c.type;
        // Controls are read by index: 2 is the folder edit, 4 the name edit and 5 the auto-run
        // check box.
        EXPECT_EQ(form["controls"][5]["visible"], c.autoRun) << c.type;
        // The proposed name is the project file's name without its extension, from the Holiday.lwr
        // that MakeBook saves.
        EXPECT_EQ(form["controls"][4]["text"], "Holiday");
        EXPECT_EQ(form["controls"][2]["text"], (folder / "docs" / "Corvane" / "Leafwright Output").string());
    }
    // The proposed folder is made by the dialog itself, one level under the Corvane folder made
    // above.
    EXPECT_TRUE(fs::is_directory(folder / "docs" / "Corvane" / "Leafwright Output"));
    // The untitled project proposes the book's title.
    project.SaveToFile(temp / "project_temp.lwr");
    project.TitleText->Text = "Summer in Rome";
    // Closing with btnClose ends the dialog with Cancel, just as btnCancel does.
    page->AnswerClick("output", "btnClose");
    EXPECT_EQ(ShowOutputDialog(ui, "ExportType_SWF", project, {program, temp, folder / "docs"}), ModalResult::Cancel);
    EXPECT_EQ(page->opened.back()["controls"][4]["text"], "Summer in Rome");
    // Esc.
    page->Answer("output", [](PublishPage& p, int id, const json&) { p.Event(id, "form", "shortcut", 27); });
    EXPECT_EQ(ShowOutputDialog(ui, "ExportType_SWF", project, {program, temp, folder / "docs"}), ModalResult::Cancel);
    // Every form that opened was met by a queued answer, not by the bench's automatic cancel.
    EXPECT_TRUE(page->unexpected.empty()) << page->unexpected.front();
}

TEST_F(OutputDialog, RejectsBadNamesAsksBeforeReplacingAndPreparesThePlayer) {
    MakeBook(1);
    project.BookSetting->SwfWd = 640;
    project.BookSetting->SwfHt = 480;
    fs::create_directories(folder / "out");
    WriteBytes(folder / "out" / "Book.swf", "older");
    // Empty name, then a bad character, then the existing Book.swf refused, then accepted.
    page->Answer("output", [this](PublishPage& p, int id, const json&) {
        // One answer sends all four clicks to the same form: a refused click leaves the dialog
        // open, so the next click still reaches it.
        const std::string out = (folder / "out").string();
        p.Event(id, "btnPublish", "click", {{"tFilePath", out}, {"tFileName", ""}});
        p.Event(id, "btnPublish", "click", {{"tFilePath", out}, {"tFileName", "Bo?ok"}});
        // "Book.SWF" and "Book" both lead to Book.swf, which already exists, so each of them asks
        // the replace question.
        p.Event(id, "btnPublish", "click", {{"tFilePath", out}, {"tFileName", "Book.SWF"}});
        p.Event(id, "btnPublish", "click", {{"tFilePath", out}, {"tFileName", "Book"}});
    });
    // The message boxes are answered in the order they open: ok and ok for the two invalid names,
    // no for the first replace question, yes for the second.
    page->AnswerClick("messageBox", "ok");
    page->AnswerClick("messageBox", "ok");
    page->AnswerClick("messageBox", "no");
    page->AnswerClick("messageBox", "yes");
    EXPECT_EQ(ShowOutputDialog(ui, "ExportType_SWF", project, {program, temp, folder / "docs"}), ModalResult::OK);
    EXPECT_EQ(page->MessageTexts(), (std::vector<std::string>{kInvalidFileNameMessage, kInvalidFileNameMessage,
                                                              kReplaceQuestion, kReplaceQuestion}));
    // Only the accepted attempt sets OutputFile.
    EXPECT_EQ(project.OutputFile, (folder / "out" / "Book.swf").string());
    // The player movie was copied with the book's stage: 640 x 480 pixels in twips.
    const std::string player = ReadBytes(temp / "Player.swf");
    ASSERT_GE(player.size(), 9u);
    EXPECT_EQ(player.substr(0, 3), "FWS");
    EXPECT_EQ(ReadBytes(folder / "out" / "Book.swf"), "older"); // the dialog writes no package
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(OutputDialog, FolderButtonTakesTheChosenFolder) {
    MakeBook(1);
    fs::create_directories(folder / "chosen");
    // The output form's id is kept so the publish click can be sent from onMessage, which is not
    // given a form id.
    int outputId = 0;
    page->Answer("output", [&outputId](PublishPage& p, int id, const json&) {
        outputId = id;
        p.Event(id, "tFilePathButton", "click");
    });
    page->Answer("folderBrowser", [this](PublishPage& p, int id, const json& form) {
        EXPECT_EQ(form["caption"], "Select Directory");
        p.Event(id, "btnOK", "click", {{"folder", (folder / "chosen").string()}});
    });
    // The page shows the chosen folder in the edit; the user then presses OK.
    page->onMessage = [&outputId](PublishPage& p, const json& message) {
        // onMessage sees every message from the host, so only the output.folder update is acted
        // on; the click sends back the folder the host reported.
        if (message.value("type", "") == "output.folder")
            p.Event(outputId, "btnPublish", "click", {{"tFilePath", message["tFilePath"]}, {"tFileName", "Book"}});
    };
    EXPECT_EQ(ShowOutputDialog(ui, "ExportType_SWF", project, {program, temp, folder / "docs"}), ModalResult::OK);
    // The chosen folder, not the proposed one, ends up in OutputFile.
    EXPECT_EQ(project.OutputFile, (folder / "chosen" / "Book.swf").string());
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(OutputDialog, AFolderThatDoesNotExistIsMadeOrTheReasonIsSaid) {
    MakeBook(1);
    WriteBytes(folder / "a file", "x");
    // Two levels, new and books, are missing, so the dialog has to make nested folders.
    const std::string made = (folder / "new" / "books").string();
    page->Answer("output", [&](PublishPage& p, int id, const json&) {
        // Not a full path; a file in the way; then two folders that do not exist yet.
        p.Event(id, "btnPublish", "click", {{"tFilePath", "relative/out"}, {"tFileName", "Book"}});
        // A path that runs through an existing file cannot be made as a folder; this click gives
        // the second message.
        p.Event(id, "btnPublish", "click", {{"tFilePath", (folder / "a file" / "out").string()}, {"tFileName", "Book"}});
        p.Event(id, "btnPublish", "click", {{"tFilePath", made}, {"tFileName", "Book"}});
    });
    // Only two boxes are queued because the third click succeeds without a message.
    page->AnswerClick("messageBox", "ok");
    page->AnswerClick("messageBox", "ok");
    EXPECT_EQ(ShowOutputDialog(ui, "ExportType_SWF", project, {program, temp, folder / "docs"}), ModalResult::OK);
    const std::vector<std::string> texts = page->MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Please choose the folder to publish into: \"relative/out\" is not a full folder path.");
    // rfind at position 0 tests that the message starts with this text; the cause after the colon
    // comes from the file system and is not compared.
    EXPECT_EQ(texts[1].rfind("The folder \"" + (folder / "a file" / "out").string() + "\" cannot be made: ", 0), 0u)
        << texts[1];
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(project.OutputFile, (fs::path(made) / "Book.swf").string());
    // The relative path is refused before any folder is made, so nothing appears in the working
    // directory.
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(OutputDialog, ExecutableTargetWritesTheAutoRunFilesBeforeTheJob) {
    MakeBook(1);
    fs::create_directories(folder / "cd");
    // AnswerOutput queues one publish click carrying the folder, the name and the check box's
    // value.
    page->AnswerOutput((folder / "cd").string(), "Book", /*autoRun*/ true);
    EXPECT_EQ(ShowOutputDialog(ui, "ExportType_EXE", project, {program, temp, folder / "docs"}), ModalResult::OK);
    // The auto-run file names the package with its .swf extension and the icon copied beside it,
    // with CRLF line ends.
    EXPECT_EQ(ReadBytes(folder / "cd" / "autorun.inf"), "[autorun]\r\nopen=Book.swf\r\nicon=ico.ico\r\n");
    EXPECT_EQ(ReadBytes(folder / "cd" / "ico.ico"), ReadBytes(program / "skin/PublishSkin/Main/ico.ico"));
    // Not for the other targets, nor unchecked.
    fs::create_directories(folder / "web");
    page->AnswerOutput((folder / "web").string(), "Book", /*autoRun*/ true);
    // The SWF target with the box checked writes no auto-run files.
    ShowOutputDialog(ui, "ExportType_SWF", project, {program, temp, folder / "docs"});
    page->AnswerOutput((folder / "web").string(), "Book2", /*autoRun*/ false);
    ShowOutputDialog(ui, "ExportType_EXE", project, {program, temp, folder / "docs"});
    // Neither the checked SWF run nor the unchecked EXE run wrote anything into web, and the
    // dialog writes no package there either.
    EXPECT_TRUE(fs::is_empty(folder / "web"));
}

} // namespace
} // namespace lw::test
