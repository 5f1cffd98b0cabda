// The main window's project commands with a scripted page: New, Open, Save and Save As through
// the dialogs, the replace question and the folder beside a replaced file, the unsaved-changes
// question, the close question, the main tab gate, the editor handshake, and bad project files.
#include "app/EditCommands.h"
#include "app/MainForm.h"
#include "app/ProjectCommands.h"
#include "ui/ScriptedUiPage.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/FuncNameConst.h"
#include "bridge/ScriptedFlashControl.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "loop/MessageLoop.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace lw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ScriptedUiPage;

// Returns the whole file as bytes. A missing file gives an empty string, because nothing can be
// copied from a stream that failed to open.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProjectCommandsTest : public ::testing::Test {
protected:
    ProjectCommandsTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named ProjectCommands.<test>, so subclass tests get their own folder too;
        // it is removed first.
        folder = fs::path(LW_TEST_TMP) / "app" / (std::string("ProjectCommands.") + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "program");
        fs::create_directories(folder / "docs");
        fs::create_directories(folder / "books");
        StartAppLog(folder / "Log");
        page = std::make_shared<ScriptedUiPage>(*channel);
        channel->Attach(page);
        loop.RunPending();
        // No command-line project at first. Tests that need one call MakeCommands again.
        MakeCommands(std::nullopt);
    }

    // The window's project commands, made and shown as at start-up.
    void MakeCommands(std::optional<std::string> commandLineProject) {
        // Each call builds a fresh set of commands over the same folders. A second call therefore
        // acts as the program's next start, reading what the first run left on disk.
        auto made = std::make_unique<TProjectCommands>(
            form.Editor(), ui,
            ProjectCommandsSetup{.programFolder = folder / "program",
                                 .tempFolder = folder / "program" / "Temp",
                                 .documentsFolder = folder / "docs",
                                 .configFile = folder / "path.cfg",
                                 .configFolders = {folder / "program", folder / "pictures", folder / "docs"},
                                 .commandLineProject = std::move(commandLineProject),
                                 .quit = [this] { ++quits; },
                                 .openUrl = [this](const std::string& address) {
                                     opened.push_back(address);
                                     return true;
                                 },
                                 .recoveryFolder = folder / "data" / "Recovery",
                                 .recoveryInterval = std::chrono::milliseconds(20)});
        commands = made.get();
        form.SetCommands(std::move(made));
        commands->FormCreate();
        commands->FormShow();
    }

    // Runs one editor request through the main window's request table.
    void Request(const std::string& name, const std::vector<std::string>& args = {}) {
        TFlashParamMerger merger(name);
        for (const std::string& arg : args)
            merger.AddString(arg);
        // The dispatch result is not checked here, so unknown items such as minew can be sent
        // without failing the test.
        form.DispatchRequest(merger.GetXML());
    }

    // The requests the host sent to the editor, by name.
    struct SentRequest {
        std::vector<std::string> params;
        const std::vector<std::string>& Params() const { return params; }
    };
    std::vector<SentRequest> Sent(std::string_view name) const {
        std::vector<SentRequest> found;
        for (const std::string& text : control.sent) {
            TFlashParamParser parsed(text);
            if (parsed.FunctionName() == name)
                found.push_back({parsed.Params()});
        }
        return found;
    }

    std::string LastProjectInfo() const { return page->States().back()["projectInfo"]; }

    // Writes a default project with the given number of empty pages into books and returns its
    // path. With 0 pages it is an empty book.
    fs::path SaveProject(const std::string& name, int pages = 0) {
        TProject project;
        for (int i = 0; i < pages; ++i)
            project.BookPages->Add();
        const fs::path file = folder / "books" / name;
        project.SaveToFile(file);
        return file;
    }

    fs::path folder;
    MessageLoop loop;
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    test::ScriptedFlashControl control;
    std::shared_ptr<ScriptedUiPage> page;
    TMainForm form{loop, control, fs::path(LW_TEST_TMP)};
    TProjectCommands* commands = nullptr;
    int quits = 0;
    std::vector<std::string> opened;
};

TEST_F(ProjectCommandsTest, FreshProjectHasTheNewProjectDefaultsAndTheFoldersExist) {
    const TProject& project = commands->Project();
    // An untitled project lives at Temp/project_temp.lwr until it is saved.
    EXPECT_EQ(project.FileName, (folder / "program/Temp/project_temp.lwr").string());
    EXPECT_EQ(project.BookSetting->PageWd, 500);
    EXPECT_EQ(project.BookSetting->PageHt, 600);
    EXPECT_EQ(project.StyleFile, (folder / "program/res/Template/Normal/None.xml").string());
    EXPECT_EQ(project.ControlButton->SrcFileName, (folder / "program/res/ControlBar/Button/Classic-BlackZoom.swf").string());
    EXPECT_EQ(project.ControlButton->TopBackground->SrcFileName,
              (folder / "program/res/ControlBar/Background/02/top.png").string());
    EXPECT_EQ(project.ControlButton->BottomBackground->SrcFileName,
              (folder / "program/res/ControlBar/Background/02/bottom.png").string());
    EXPECT_FALSE(commands->IsModified());
    EXPECT_FALSE(commands->IsEditorReady());
    for (const char* made : {"program/Temp", "docs/Corvane", "docs/Corvane/Leafwright Project", "docs/Corvane/Leafwright Output"})
        EXPECT_TRUE(fs::is_directory(folder / made)) << made;
    // The newest state sent to the page. splash stays true until the editor's handshake.
    const json state = page->States().back();
    EXPECT_EQ(state["title"], "Corvane Leafwright");
    EXPECT_EQ(state["projectInfo"], "Untitled");
    EXPECT_EQ(state["photoInfo"], "0 Photos added");
    EXPECT_EQ(state["splash"], true);
    EXPECT_EQ(state["version"], GetFileVersionText(true));
}

TEST_F(ProjectCommandsTest, HandshakeClosesTheSplashAndSendsTheFreshProjectOnceThenAgainOnReconnect) {
    Request("f2d_SWFInitEnd");
    EXPECT_TRUE(commands->IsEditorReady());
    EXPECT_EQ(page->States().back()["splash"], false);
    EXPECT_EQ(page->States().back()["photoInfo"], "0 Photos added");
    // The first handshake sends the project's XML exactly once.
    ASSERT_EQ(Sent(fn::d2f_LoadProject).size(), 1u);
    EXPECT_EQ(Sent(fn::d2f_LoadProject)[0].Params()[0], commands->Project().GetXML());
    Request("f2d_SWFInitEnd"); // a reloaded page
    // A second handshake sends the project again, so a reloaded editor page gets it as well.
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), 2u);
}

TEST_F(ProjectCommandsTest, ModifiedTrackingAndSaveOnUntitledShowsSaveAsThenWrites) {
    // Any projectChange request marks the project modified.
    Request("f2d_projectChange");
    EXPECT_TRUE(commands->IsModified());
    // The name has no extension; the saved file gets .lwr added.
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "First Book"));
    Request("f2d_FileMenuItemClick", {"miSave"});
    EXPECT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    const fs::path saved = folder / "books" / "First Book.lwr";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(commands->IsModified());
    EXPECT_EQ(commands->Project().FileName, saved.string());
    EXPECT_EQ(commands->Project().Version, GetFileVersionText(false));
    EXPECT_EQ(LastProjectInfo(), saved.string());
    // The save remembers the folder under ProjectPath, here books with no trailing slash, and
    // writes it to path.cfg.
    EXPECT_EQ(commands->Config().Value(PathKey::ProjectPath), (folder / "books").string());
    EXPECT_NE(ReadFile(folder / "path.cfg").find((folder / "books").string()), std::string::npos);
    EXPECT_EQ(page->opened[0]["filters"], json::parse(R"x([{"name":"Leafwright Projects(*.lwr)","patterns":["*.lwr"]}])x"));

    // A titled project saves to its own file without a dialog.
    Request("f2d_projectChange");
    Request("f2d_FileMenuItemClick", {"miSave"});
    // Still one dialog in total: the save of a titled project used no dialog.
    EXPECT_EQ(page->opened.size(), 1u);
    EXPECT_FALSE(commands->IsModified());
}

TEST_F(ProjectCommandsTest, CancelledSaveAsChangesNothing) {
    Request("f2d_projectChange");
    page->answers.push_back(ScriptedUiPage::Click("saveDialog", "cancel"));
    Request("f2d_FileMenuItemClick", {"miSave"});
    EXPECT_TRUE(commands->IsModified());
    // The file name stays the untitled path.
    EXPECT_EQ(commands->Project().FileName, commands->UntitledProjectPath().string());
    EXPECT_EQ(LastProjectInfo(), "Untitled");
}

TEST_F(ProjectCommandsTest, SaveAsOntoAnExistingFileAskedToReplace) {
    const fs::path existing = SaveProject("Old.lwr");
    const std::string before = ReadFile(existing);
    // A folder named like the file without .lwr, holding a read-only file. Replacing the project
    // must remove it all the same.
    fs::create_directories(folder / "books" / "Old" / "images");
    std::ofstream(folder / "books" / "Old" / "images" / "a.jpg") << "x";
    fs::permissions(folder / "books" / "Old" / "images" / "a.jpg", fs::perms::owner_read);
    // Marked modified, so the No answer can be shown to leave the flag set.
    commands->SetModified(true);

    // No: the file, the folder and the modified flag stay.
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "Old.lwr"));
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    commands->MainCommand("miSaveAs");
    // opened[0] is the save dialog and opened[1] is the replace question.
    EXPECT_EQ(page->opened.at(1)["text"], "File is exist, do you want to replace it?");
    EXPECT_EQ(page->opened.at(1)["caption"], "Infomation");
    EXPECT_EQ(ReadFile(existing), before);
    EXPECT_TRUE(fs::exists(folder / "books" / "Old"));
    EXPECT_TRUE(commands->IsModified());

    // Yes: written, and the folder beside it (read-only file inside) is gone.
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "Old.lwr"));
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    commands->MainCommand("miSaveAs");
    EXPECT_TRUE(page->unexpected.empty());
    EXPECT_FALSE(fs::exists(folder / "books" / "Old"));
    EXPECT_FALSE(commands->IsModified());
    EXPECT_EQ(commands->Project().FileName, existing.string());
}

TEST_F(ProjectCommandsTest, NewAndOpenWithUnsavedChangesAnsweredCancelChangeNothingAndNoDiscards) {
    Request("f2d_SWFInitEnd");
    const fs::path book = SaveProject("Three.lwr", 3);
    Request("f2d_projectChange");
    const std::size_t loadsBefore = Sent(fn::d2f_LoadProject).size();
    // Cancel on the save question stops both New and Open before they start. Only two forms open,
    // both of them the question, and no dialog.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    Request("f2d_FileMenuItemClick", {"miNew"});
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    Request("f2d_FileMenuItemClick", {"miOpen"});
    EXPECT_EQ(page->opened.size(), 2u);
    EXPECT_EQ(page->opened[0]["text"], "The project has modified. Do you want to save the changes?");
    EXPECT_EQ(page->opened[0]["icon"], "question");
    EXPECT_TRUE(commands->IsModified());
    // No new project was sent to the editor.
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), loadsBefore);

    // No discards the changes; the open dialog then picks the three-page book.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    page->answers.push_back(ScriptedUiPage::ChooseFile("openDialog", (folder / "books").string(), "Three.lwr"));
    Request("f2d_FileMenuItemClick", {"miOpen"});
    EXPECT_TRUE(page->unexpected.empty());
    EXPECT_FALSE(commands->IsModified());
    EXPECT_EQ(commands->Project().FileName, book.string());
    EXPECT_EQ(commands->Project().BookPages->Count(), 3);
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), loadsBefore + 1);
    EXPECT_EQ(LastProjectInfo(), book.string());
    EXPECT_EQ(page->States().back()["photoInfo"], "3 photos added");
    // The progress window showed "Loading..." and was taken away.
    bool loading = false, closed = false;
    // loading becomes true at the first update with that text. closed needs a form.close after
    // that, so a close before the loading text would not count.
    for (const json& message : page->received) {
        loading = loading || (message["type"] == "form.update" && message["changes"].value("text", "") == "Loading...");
        closed = closed || (loading && message["type"] == "form.close");
    }
    EXPECT_TRUE(loading && closed);

    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no")); // not asked: nothing changed
    Request("f2d_FileMenuItemClick", {"miNew"});
    // The answer is still queued, so no question was asked.
    EXPECT_EQ(page->answers.size(), 1u);
    EXPECT_EQ(LastProjectInfo(), "Untitled");
    EXPECT_EQ(commands->Project().BookPages->Count(), 0);
}

TEST_F(ProjectCommandsTest, AProjectFileThatDoesNotLoadKeepsThePreviousProjectInHostAndEditor) {
    Request("f2d_SWFInitEnd");
    const fs::path good = SaveProject("Good.lwr", 3);
    // Opened directly, then marked modified, so the failed loads must keep both the project and
    // the flag.
    commands->OpenProjectFile(good);
    commands->SetModified(true);
    const std::size_t loads = Sent(fn::d2f_LoadProject).size();
    // A project file cut off mid-element. Missing.lwr is never created.
    std::ofstream(folder / "books" / "Broken.lwr") << "<Project><BookPages>";
    for (const fs::path& bad : {folder / "books" / "Broken.lwr", folder / "books" / "Missing.lwr"}) {
        page->answers.push_back(ScriptedUiPage::Click("messageBox", "no")); // the unsaved-changes question
        page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
        // Each bad file is handed over by path. Answering No to the unsaved-changes question lets
        // the load be tried, and OK closes the error box.
        commands->CopyData(bad.string());
        ASSERT_FALSE(page->opened.empty());
        EXPECT_EQ(page->opened.back()["kind"], "messageBox");
        EXPECT_NE(page->opened.back()["text"].get<std::string>().find(bad.filename().string()), std::string::npos)
            << page->opened.back()["text"];
        EXPECT_EQ(commands->Project().FileName, good.string());
        EXPECT_EQ(commands->Project().BookPages->Count(), 3);
        EXPECT_TRUE(commands->IsModified());
        EXPECT_EQ(LastProjectInfo(), good.string());
    }
    // The editor was told the current project again each time: it shows what the host has.
    ASSERT_EQ(Sent(fn::d2f_LoadProject).size(), loads + 2);
    EXPECT_EQ(Sent(fn::d2f_LoadProject).back().Params()[0], commands->Project().GetXML());
}

TEST_F(ProjectCommandsTest, TabGateAnswersZeroOrTheIndex) {
    struct Case {
        int pages;
        int index;
        int answer;
        const char* message; // nullptr: none shown
    };
    // Worked rows: with no pages, tab 1 asks for a photo; with 2 pages tab 2, or with 1 page tab
    // 1, asks for three photos. With 3 pages, tabs 1 and 2 pass and the answer is the index. Tabs
    // 0 and 5 pass even with no pages.
    const Case cases[] = {
        {0, 0, 0, nullptr},
        {0, 1, 0, "Please add your photo first."},
        {2, 2, 0, "At least three photos to be added."},
        {1, 1, 0, "At least three photos to be added."},
        {3, 2, 2, nullptr},
        {3, 1, 1, nullptr},
        {0, 5, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pages " + std::to_string(c.pages) + ", tab " + std::to_string(c.index));
        // The page count is moved up or down to the row's count, because all rows share one
        // project.
        while (commands->Project().BookPages->Count() < c.pages)
            commands->Project().BookPages->Add();
        while (commands->Project().BookPages->Count() > c.pages)
            commands->Project().BookPages->Delete(0);
        const std::size_t shown = page->opened.size();
        // Cleared so that exactly one respMainBtnClick per row is counted.
        control.sent.clear();
        if (c.message)
            page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
        TFlashParamMerger request(fn::f2d_MainBtnClick);
        // The index is sent as a number, unlike the string arguments that Request adds.
        request.AddNumber(c.index);
        form.DispatchRequest(request.GetXML());
        ASSERT_EQ(Sent(fn::d2f_respMainBtnClick).size(), 1u);
        EXPECT_EQ(Sent(fn::d2f_respMainBtnClick)[0].Params()[0], std::to_string(c.answer));
        if (c.message) {
            ASSERT_EQ(page->opened.size(), shown + 1);
            EXPECT_EQ(page->opened.back()["text"], c.message);
            EXPECT_EQ(page->opened.back()["caption"], "Infomation");
            EXPECT_EQ(page->opened.back()["icon"], "information");
        } else {
            EXPECT_EQ(page->opened.size(), shown);
        }
    }
    // Busy: no answer at all.
    commands->SetBusy(true);
    control.sent.clear();
    // Called directly, past the request table.
    commands->MainBtnClick(2);
    EXPECT_TRUE(control.sent.empty());
}

TEST_F(ProjectCommandsTest, TabGateRunsTheMissingFileCheckWithThreePages) {
    for (int i = 0; i < 3; ++i)
        commands->Project().BookPages->Add();
    MissingFileCheck outcome;
    // The check is replaced by one that returns outcome, set for each row. The tab gate must ask
    // for files to be remade.
    commands->CheckMissingFiles = [&](TProject&, bool remake) {
        EXPECT_TRUE(remake);
        return outcome;
    };
    // What the check did, the answer, whether the project is sent again first.
    const std::tuple<MissingFileCheck, std::string, bool> cases[] = {
        {{MissingFileOutcome::Cancelled, false}, "0", false},
        {{MissingFileOutcome::Cancelled, true}, "0", true}, // files relinked before the Cancel
        {{MissingFileOutcome::Repaired, true}, "2", true},
        {{MissingFileOutcome::NothingMissing, false}, "2", false}};
    for (const auto& [result, answer, sent] : cases) {
        outcome = result;
        control.sent.clear();
        commands->MainBtnClick(2);
        ASSERT_EQ(Sent(fn::d2f_respMainBtnClick).size(), 1u);
        EXPECT_EQ(Sent(fn::d2f_respMainBtnClick)[0].Params()[0], answer);
        EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), sent ? 1u : 0u);
        // The project goes before the answer.
        if (sent) {
            EXPECT_EQ(TFlashParamParser(control.sent.front()).FunctionName(), fn::d2f_LoadProject);
        }
    }
}

TEST_F(ProjectCommandsTest, CloseQuestionAndExit) {
    // Not modified: closes without a question.
    EXPECT_TRUE(commands->FormCloseQuery());
    commands->SetModified(true);
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    // Cancel keeps the window open.
    EXPECT_FALSE(commands->FormCloseQuery());
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    // No closes without saving.
    EXPECT_TRUE(commands->FormCloseQuery());
    // Yes shows Save As even for a titled project, its name filled in; cancelling it keeps the
    // window open with the changes (closing would lose them).
    commands->Project().FileName = SaveProject("Titled.lwr").string();
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    page->answers.push_back(ScriptedUiPage::Click("saveDialog", "cancel"));
    EXPECT_FALSE(commands->FormCloseQuery());
    // Both queued answers were used: first the question, then the dialog.
    EXPECT_TRUE(page->answers.empty());
    // The dialog is filled in with the file name alone, without its folder.
    EXPECT_EQ(page->opened.back()["fileName"], "Titled.lwr");
    EXPECT_TRUE(commands->IsModified());
    // Yes, then the dialog's OK on the same name: a plain save (no replace question), then close.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "Titled.lwr"));
    // A visible change, so the file saved on close can be told apart from the one SaveProject
    // wrote.
    commands->Project().TitleText->Text = "Saved on close";
    EXPECT_TRUE(commands->FormCloseQuery());
    EXPECT_FALSE(commands->IsModified());
    EXPECT_NE(ReadFile(folder / "books" / "Titled.lwr").find("Saved on close"), std::string::npos);
    // Modified again for the exit checks.
    commands->SetModified(true);
    // Exit answered No ends the loop without saving; the close button asks first.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    Request("f2d_FileMenuItemClick", {"miExit"});
    EXPECT_EQ(quits, 1);
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    commands->MainCommand("btnClose");
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(ProjectCommandsTest, MenusAndLinks) {
    // Host menu New and Open go to the editor first.
    commands->MainCommand("miNew");
    commands->MainCommand("miOpen");
    EXPECT_EQ(Sent(fn::d2f_miNewClick).size(), 1u);
    EXPECT_EQ(Sent(fn::d2f_miOpenClick).size(), 1u);
    // Links: URL.cfg missing gives the default home page for both; with it, its values.
    commands->MainCommand("lbMoreFeatures");
    Request("f2d_HelpMenuItemClick", {"miHelpDocument"});
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(kDefaultHomePage), std::string(kDefaultHomePage)}));
    // URL.cfg is written after the first links were opened, yet its values are used. The file is
    // therefore read on each click, not once at start.
    std::ofstream(folder / "program" / "URL.cfg") << "[CorvaneURL]\nHomePage=https://home.example/\nHelpPage=https://help.example/\n";
    // MoreFeatures1 and miHelpDocument, sent as main commands, reach the same two links.
    commands->MainCommand("MoreFeatures1");
    commands->MainCommand("miHelpDocument");
    EXPECT_EQ(opened[2], "https://home.example/");
    EXPECT_EQ(opened[3], "https://help.example/");
    // About: its links open through the desktop; a click on the picture closes it.
    page->answers.push_back({"about", [](ScriptedUiPage& p, int id, const json& form) {
                                 EXPECT_EQ(form["version"], "Version: " + GetFileVersionText(true));
                                 p.Event(id, "lbMail", "click");
                                 p.Event(id, "imgAbout", "click");
                             }});
    Request("f2d_HelpMenuItemClick", {"miAbout"});
    // The mail link goes through openUrl as a mailto link.
    EXPECT_EQ(opened.back(), "mailto:support@corvane.com");
    // Unknown items are ignored; Setting with no pages says so; resize is gated.
    Request("f2d_FileMenuItemClick", {"minew"});
    // Before the handshake a resize sends nothing; after it, one onStageResize.
    commands->PnlMResize();
    EXPECT_TRUE(Sent(fn::onStageResize).empty());
    Request("f2d_SWFInitEnd");
    commands->PnlMResize();
    EXPECT_EQ(Sent(fn::onStageResize).size(), 1u);
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    commands->MainCommand("btnSetting");
    EXPECT_EQ(page->opened.back()["text"], "Please add your photo first.");
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(ProjectCommandsTest, CommandLineProjectOpensAtTheFirstHandshakeAndDestroyCleansTemp) {
    const fs::path book = SaveProject("Start.lwr", 4);
    // Rebuilt with the saved book as the command-line project. The book opens only when the editor
    // shakes hands.
    MakeCommands(book.string());
    Request("f2d_SWFInitEnd");
    EXPECT_EQ(commands->Project().FileName, book.string());
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), 1u);
    EXPECT_EQ(page->States().back()["photoInfo"], "4 photos added");
    // A read-only file in Temp: FormDestroy must remove the folder anyway.
    std::ofstream(folder / "program" / "Temp" / "work.jpg") << "x";
    fs::permissions(folder / "program" / "Temp" / "work.jpg", fs::perms::owner_read);
    commands->FormDestroy();
    EXPECT_FALSE(fs::exists(folder / "program" / "Temp"));
    // The last message to the page ends the main window.
    EXPECT_EQ(page->received.back()["type"], "main.ended");
}

// --- Keeping the user's work: the hand-over question, the recovery copy ---

class KeepWorkTest : public ProjectCommandsTest {
protected:
    // The recovery copy and its note, both in the recovery folder given to MakeCommands.
    fs::path Copy() const { return folder / "data" / "Recovery" / "recovery.lwr"; }
    fs::path Note() const { return folder / "data" / "Recovery" / "recovery.json"; }

    // Runs the loop's timers until `done` holds (at most 10 s).
    bool RunTimersUntil(const std::function<bool()>& done) {
        // Each round sleeps, then runs whatever is due. The final check is returned so the caller
        // can assert on it.
        for (int i = 0; i < 1000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            loop.RunPending();
        }
        return done();
    }

    // Throws nlohmann's parse error if the note is not JSON.
    json ReadNote() const { return json::parse(ReadFile(Note())); }
};

TEST_F(KeepWorkTest, AHandedOverProjectAsksTheUnsavedChangesQuestionFirst) {
    Request("f2d_SWFInitEnd");
    const fs::path other = SaveProject("Other.lwr", 2);
    struct Case {
        const char* name;
        std::vector<ScriptedUiPage::Answer> answers;
        bool opens;      // the handed-over project replaces the current one
        const char* kept; // a file the answer saved the changes into (books/)
    };
    // Rows in order: Cancel, Yes with a cancelled Save As, Yes saving as Kept.lwr, and No. Only
    // the last two open Other.lwr.
    const Case cases[] = {
        {"Cancel keeps the project", {ScriptedUiPage::Click("messageBox", "cancel")}, false, nullptr},
        {"Yes, Save As cancelled keeps the project",
         {ScriptedUiPage::Click("messageBox", "yes"), ScriptedUiPage::Click("saveDialog", "cancel")}, false, nullptr},
        {"Yes saves, then opens",
         {ScriptedUiPage::Click("messageBox", "yes"),
          ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "Kept.lwr")},
         true, "Kept.lwr"},
        {"No discards, then opens", {ScriptedUiPage::Click("messageBox", "no")}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new project with one unsaved change.
        Request("f2d_FileMenuItemClick", {"miNew"});
        commands->Project().TitleText->Text = "Work in progress";
        Request("f2d_projectChange");
        const std::size_t loads = Sent(fn::d2f_LoadProject).size();
        const std::size_t shown = page->opened.size();
        for (const ScriptedUiPage::Answer& answer : c.answers)
            page->answers.push_back(answer);
        commands->CopyData(other.string());
        // Every queued answer was used, so no question was skipped or added.
        EXPECT_TRUE(page->answers.empty());
        ASSERT_GT(page->opened.size(), shown);
        // The first form of each row is the unsaved-changes question.
        EXPECT_EQ(page->opened[shown]["text"], "The project has modified. Do you want to save the changes?");
        EXPECT_EQ(commands->Project().FileName == other.string(), c.opens);
        // One load for an opened project, none otherwise.
        EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), loads + (c.opens ? 1 : 0));
        if (!c.opens) {
            EXPECT_EQ(commands->Project().TitleText->Text, "Work in progress");
            EXPECT_TRUE(commands->IsModified());
        } else {
            EXPECT_EQ(commands->Project().BookPages->Count(), 2);
            EXPECT_FALSE(commands->IsModified());
        }
        if (c.kept != nullptr) {
            // Yes saved the work in progress into Kept.lwr before the handed-over project opened.
            EXPECT_NE(ReadFile(folder / "books" / c.kept).find("Work in progress"), std::string::npos);
        }
        // Cleared so the next row's New asks no question.
        commands->SetModified(false);
    }
    // Not modified: opened without a question.
    Request("f2d_FileMenuItemClick", {"miNew"});
    const std::size_t shown = page->opened.size();
    commands->CopyData(other.string());
    EXPECT_EQ(page->opened.size(), shown);
    EXPECT_EQ(commands->Project().FileName, other.string());
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(KeepWorkTest, YesWithACancelledSaveNeverDiscardsTheChanges) {
    Request("f2d_SWFInitEnd");
    const fs::path book = SaveProject("Book.lwr", 3);
    // New, Open and Exit each: Yes followed by a cancelled Save As keeps the changes and the
    // untitled name, and the program does not quit.
    for (const char* item : {"miNew", "miOpen", "miExit"}) {
        SCOPED_TRACE(item);
        Request("f2d_projectChange");
        page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
        page->answers.push_back(ScriptedUiPage::Click("saveDialog", "cancel"));
        Request("f2d_FileMenuItemClick", {item});
        EXPECT_TRUE(page->answers.empty());
        EXPECT_TRUE(commands->IsModified());
        EXPECT_EQ(commands->Project().FileName, commands->UntitledProjectPath().string());
        EXPECT_EQ(quits, 0);
    }
    EXPECT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    (void)book;
}

TEST_F(KeepWorkTest, TheRecoveryCopyFollowsTheUnsavedChanges) {
    Request("f2d_SWFInitEnd");
    // Nothing changed: no copy, however long the program runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    loop.RunPending();
    EXPECT_FALSE(fs::exists(Copy()));

    // A change: the timer writes the copy (an untitled project: no file named in the note).
    commands->Project().BookPages->Add();
    commands->Project().TitleText->Text = "Copied by the timer";
    Request("f2d_projectChange");
    // Waits for both the copy and the note. The assert ends the test if the timer never wrote
    // them.
    ASSERT_TRUE(RunTimersUntil([&] { return fs::exists(Copy()) && fs::exists(Note()); }));
    EXPECT_NE(ReadFile(Copy()).find("Copied by the timer"), std::string::npos);
    EXPECT_EQ(ReadNote()["file"], "");
    // The recovery folder is for the owner only: read, write and search for the owner, nothing for
    // group or others.
    EXPECT_EQ(fs::status(Copy().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The host's project keeps its own name: the copy is no Save.
    EXPECT_EQ(commands->Project().FileName, commands->UntitledProjectPath().string());
    EXPECT_TRUE(commands->IsModified());

    // Saved: the copy goes.
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "Mine.lwr"));
    Request("f2d_FileMenuItemClick", {"miSave"});
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_FALSE(fs::exists(Note()));

    // The page going away writes it at once, naming the project's file.
    commands->Project().TitleText->Text = "Copied when the page went";
    Request("f2d_projectChange");
    commands->PageGone();
    // No timer ran here; PageGone wrote the copy itself.
    EXPECT_NE(ReadFile(Copy()).find("Copied when the page went"), std::string::npos);
    EXPECT_EQ(ReadNote()["file"], (folder / "books" / "Mine.lwr").string());

    // A clean "No" removes it, and the end of the program does not write it again.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    commands->MainCommand("btnClose");
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(fs::exists(Copy()));
    commands->FormDestroy();
    EXPECT_FALSE(fs::exists(Copy()));
}

TEST_F(KeepWorkTest, EndingWithUnsavedChangesLeavesACopyThatTheNextStartOffers) {
    const fs::path own = folder / "books" / "Mine.lwr";
    const fs::path named = SaveProject("Named.lwr", 1);
    // Simulates a run that ends with unsaved work: fresh commands, a handshake, three pages, a
    // title and, optionally, a file name. FormDestroy then runs with no close question, and the
    // copy must exist afterwards.
    auto endWithChanges = [&](const std::string& title, bool titled) {
        MakeCommands(std::nullopt);
        Request("f2d_SWFInitEnd");
        for (int i = 0; i < 3; ++i)
            commands->Project().BookPages->Add();
        commands->Project().TitleText->Text = title;
        if (titled)
            commands->Project().FileName = own.string();
        Request("f2d_projectChange");
        commands->FormDestroy(); // a signal ended the loop
        ASSERT_TRUE(fs::exists(Copy()));
    };

    // Yes: the project comes back with its name, its pages, still unsaved; the project named on
    // the command line is not opened over it.
    endWithChanges("Restored title", true);
    // The next start also has a command-line project; the recovery question comes at the
    // handshake.
    MakeCommands(named.string());
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    const std::size_t loads = Sent(fn::d2f_LoadProject).size();
    Request("f2d_SWFInitEnd");
    const std::string question = page->opened.back()["text"];
    // rfind at position 0: the question must begin with this sentence, naming the project's file.
    EXPECT_EQ(question.rfind("Changes to \"" + own.string() + "\" were not saved when Leafwright last ended.", 0), 0u)
        << question;
    EXPECT_NE(question.find("Do you want to restore it?"), std::string::npos);
    EXPECT_EQ(commands->Project().TitleText->Text, "Restored title");
    EXPECT_EQ(commands->Project().BookPages->Count(), 3);
    EXPECT_EQ(commands->Project().FileName, own.string());
    EXPECT_TRUE(commands->IsModified());
    EXPECT_EQ(LastProjectInfo(), own.string());
    ASSERT_EQ(Sent(fn::d2f_LoadProject).size(), loads + 1);
    EXPECT_NE(Sent(fn::d2f_LoadProject).back().Params()[0].find("Restored title"), std::string::npos);
    EXPECT_TRUE(fs::exists(Copy())); // still the unsaved state

    // No: the copy is removed and the start goes on as usual (the command-line project opens).
    commands->SetModified(false);
    endWithChanges("Declined", false);
    MakeCommands(named.string());
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    Request("f2d_SWFInitEnd");
    EXPECT_FALSE(fs::exists(Copy()));
    // No: the command-line project opens as it would with no copy found.
    EXPECT_EQ(commands->Project().FileName, named.string());

    // An untitled copy comes back untitled.
    endWithChanges("Untitled work", false);
    MakeCommands(std::nullopt);
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    Request("f2d_SWFInitEnd");
    // An untitled copy is restored to the untitled path, still modified.
    EXPECT_EQ(commands->Project().FileName, commands->UntitledProjectPath().string());
    EXPECT_EQ(LastProjectInfo(), "Untitled");
    EXPECT_TRUE(commands->IsModified());
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(KeepWorkTest, ABrokenRecoveryCopyOrNoteNeverStopsTheStart) {
    fs::create_directories(Copy().parent_path());
    TProject good;
    good.TitleText->Text = "From a copy";
    // Notes that are no notes: the copy is offered as untitled.
    const std::string notes[] = {"not json", "[1,2]", R"({"file": 7})", std::string(70'000, '{'),
                                 R"({"file": "/a\u0000b"})"};
    for (const std::string& note : notes) {
        SCOPED_TRACE(note.substr(0, 20));
        good.SaveToXMLFile(Copy(), "Project");
        std::ofstream(Note(), std::ios::binary) << note;
        MakeCommands(std::nullopt);
        page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
        Request("f2d_SWFInitEnd");
        EXPECT_NE(page->opened.back()["text"].get<std::string>().find("\"Untitled\""), std::string::npos);
        EXPECT_EQ(commands->Project().TitleText->Text, "From a copy");
        commands->SetModified(false);
    }
    // A copy that does not load: said so, kept aside as .bad, a fresh project.
    std::ofstream(Copy(), std::ios::binary) << "<Project><BookPages>";
    MakeCommands(std::nullopt);
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    Request("f2d_SWFInitEnd");
    EXPECT_EQ(page->opened.back()["text"].get<std::string>().rfind("The recovery copy cannot be restored: ", 0), 0u);
    EXPECT_FALSE(fs::exists(Copy()));
    // The broken copy is kept with .bad appended to its name.
    EXPECT_TRUE(fs::exists(Copy().string() + ".bad"));
    EXPECT_EQ(commands->Project().BookPages->Count(), 0);
    EXPECT_FALSE(commands->IsModified());
    EXPECT_TRUE(page->unexpected.empty());
}

TEST_F(KeepWorkTest, UndoAndRedoPutEarlierStatesBackInHostAndEditor) {
    Request("f2d_SWFInitEnd");
    commands->Project().FileName = (folder / "books" / "Mine.lwr").string();
    const std::string untitledText = commands->Project().TitleText->Text;
    // The edit history lives outside the project commands, which reach it only through the
    // UndoEdit and RedoEdit hooks.
    TEditCommands edits(*commands);
    commands->UndoEdit = [&edits] { edits.Undo(); };
    commands->RedoEdit = [&edits] { edits.Redo(); };
    // The first AfterRequest records the starting state as the oldest entry.
    edits.AfterRequest();
    // Three edits, each recorded after its request.
    commands->Project().BookPages->Add()->Photo->Caption = "one";
    edits.AfterRequest();
    commands->Project().BookPages->Add()->Photo->Caption = "two";
    edits.AfterRequest();
    commands->Project().TitleText->Text = "Titled";
    edits.AfterRequest();
    auto captions = [&] {
        std::string all;
        for (int i = 0; i < commands->Project().BookPages->Count(); ++i)
            all += commands->Project().BookPages->Items(i)->Photo->Caption + ";";
        return all + commands->Project().TitleText->Text;
    };
    const std::string before = captions();
    commands->SetModified(false);
    // Undo puts back the state before the last recorded edit and marks the project modified. The
    // file name is kept.
    commands->MainCommand("miUndo");
    EXPECT_EQ(captions(), "one;two;" + untitledText);
    EXPECT_TRUE(commands->IsModified());
    EXPECT_EQ(commands->Project().FileName, (folder / "books" / "Mine.lwr").string()); // the name stays
    // The editor is sent the restored project, which still has page two.
    EXPECT_NE(Sent(fn::d2f_LoadProject).back().Params()[0].find("two"), std::string::npos);
    EXPECT_EQ(page->States().back()["photoInfo"], "2 photos added");
    commands->MainCommand("miUndo");
    commands->MainCommand("miUndo");
    commands->MainCommand("miUndo"); // nothing older: stays
    EXPECT_EQ(captions(), untitledText);
    // Three redos return to the state after the third edit.
    commands->MainCommand("miRedo");
    commands->MainCommand("miRedo");
    commands->MainCommand("miRedo");
    EXPECT_EQ(captions(), before);
    // An edit not recorded yet is the first one undone.
    commands->Project().TitleText->Text = "Unrecorded";
    // The unrecorded title is dropped first, which lands on the last recorded state.
    commands->MainCommand("miUndo");
    EXPECT_EQ(captions(), before);
    // New starts another history: nothing to undo into the old project.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    Request("f2d_FileMenuItemClick", {"miNew"});
    EXPECT_TRUE(page->answers.empty());
    edits.AfterRequest();
    commands->MainCommand("miUndo");
    EXPECT_EQ(commands->Project().BookPages->Count(), 0);
    // While a book is published nothing is undone.
    commands->Project().TitleText->Text = "Publishing";
    edits.AfterRequest();
    // While IsPublishing returns true, undo leaves the project as it is.
    commands->IsPublishing = [] { return true; };
    commands->MainCommand("miUndo");
    EXPECT_EQ(commands->Project().TitleText->Text, "Publishing");
}

} // namespace
} // namespace lw
