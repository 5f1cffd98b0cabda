// The main window's project commands with a scripted page: New, Open, Save and Save As through
// the dialogs, the replace question and the folder beside a replaced file, the unsaved-changes
// question, the close question, the main tab gate, the editor handshake, and bad project files.
#include "app/MainForm.h"
#include "app/FuncNameConst.h"
#include "app/MessageLoop.h"
#include "app/ProjectCommands.h"
#include "app/ScriptedFlashControl.h"
#include "app/ScriptedUiPage.h"
#include "bridge/FlashParamHandler.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ScriptedUiPage;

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
        folder = fs::path(LW_TEST_TMP) / "app" / (std::string("ProjectCommands.") + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "program");
        fs::create_directories(folder / "docs");
        fs::create_directories(folder / "books");
        StartAppLog(folder / "Log");
        page = std::make_shared<ScriptedUiPage>(*channel);
        channel->Attach(page);
        loop.RunPending();
        MakeCommands(std::nullopt);
    }

    // The window's project commands, made and shown as at start-up.
    void MakeCommands(std::optional<std::string> commandLineProject) {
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
                                 }});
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
    ASSERT_EQ(Sent(fn::d2f_LoadProject).size(), 1u);
    EXPECT_EQ(Sent(fn::d2f_LoadProject)[0].Params()[0], commands->Project().GetXML());
    Request("f2d_SWFInitEnd"); // a reloaded page
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), 2u);
}

TEST_F(ProjectCommandsTest, ModifiedTrackingAndSaveOnUntitledShowsSaveAsThenWrites) {
    Request("f2d_projectChange");
    EXPECT_TRUE(commands->IsModified());
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "First Book"));
    Request("f2d_FileMenuItemClick", {"miSave"});
    EXPECT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    const fs::path saved = folder / "books" / "First Book.lwr";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(commands->IsModified());
    EXPECT_EQ(commands->Project().FileName, saved.string());
    EXPECT_EQ(commands->Project().Version, GetFileVersionText(false));
    EXPECT_EQ(LastProjectInfo(), saved.string());
    EXPECT_EQ(commands->Config().Value(PathKey::ProjectPath), (folder / "books").string());
    EXPECT_NE(ReadFile(folder / "path.cfg").find((folder / "books").string()), std::string::npos);
    EXPECT_EQ(page->opened[0]["filters"], json::parse(R"x([{"name":"Leafwright Projects(*.lwr)","patterns":["*.lwr"]}])x"));

    // A titled project saves to its own file without a dialog.
    Request("f2d_projectChange");
    Request("f2d_FileMenuItemClick", {"miSave"});
    EXPECT_EQ(page->opened.size(), 1u);
    EXPECT_FALSE(commands->IsModified());
}

TEST_F(ProjectCommandsTest, CancelledSaveAsChangesNothing) {
    Request("f2d_projectChange");
    page->answers.push_back(ScriptedUiPage::Click("saveDialog", "cancel"));
    Request("f2d_FileMenuItemClick", {"miSave"});
    EXPECT_TRUE(commands->IsModified());
    EXPECT_EQ(commands->Project().FileName, commands->UntitledProjectPath().string());
    EXPECT_EQ(LastProjectInfo(), "Untitled");
}

TEST_F(ProjectCommandsTest, SaveAsOntoAnExistingFileAskedToReplace) {
    const fs::path existing = SaveProject("Old.lwr");
    const std::string before = ReadFile(existing);
    fs::create_directories(folder / "books" / "Old" / "images");
    std::ofstream(folder / "books" / "Old" / "images" / "a.jpg") << "x";
    fs::permissions(folder / "books" / "Old" / "images" / "a.jpg", fs::perms::owner_read);
    commands->SetModified(true);

    // No: the file, the folder and the modified flag stay.
    page->answers.push_back(ScriptedUiPage::ChooseFile("saveDialog", (folder / "books").string(), "Old.lwr"));
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    commands->MainCommand("miSaveAs");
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
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    Request("f2d_FileMenuItemClick", {"miNew"});
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    Request("f2d_FileMenuItemClick", {"miOpen"});
    EXPECT_EQ(page->opened.size(), 2u);
    EXPECT_EQ(page->opened[0]["text"], "The project has modified. Do you want to save the changes?");
    EXPECT_EQ(page->opened[0]["icon"], "question");
    EXPECT_TRUE(commands->IsModified());
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), loadsBefore);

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
    for (const json& message : page->received) {
        loading = loading || (message["type"] == "form.update" && message["changes"].value("text", "") == "Loading...");
        closed = closed || (loading && message["type"] == "form.close");
    }
    EXPECT_TRUE(loading && closed);

    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no")); // not asked: nothing changed
    Request("f2d_FileMenuItemClick", {"miNew"});
    EXPECT_EQ(page->answers.size(), 1u);
    EXPECT_EQ(LastProjectInfo(), "Untitled");
    EXPECT_EQ(commands->Project().BookPages->Count(), 0);
}

TEST_F(ProjectCommandsTest, AProjectFileThatDoesNotLoadKeepsThePreviousProjectInHostAndEditor) {
    Request("f2d_SWFInitEnd");
    const fs::path good = SaveProject("Good.lwr", 3);
    commands->OpenProjectFile(good);
    commands->SetModified(true);
    const std::size_t loads = Sent(fn::d2f_LoadProject).size();
    std::ofstream(folder / "books" / "Broken.lwr") << "<Project><BookPages>";
    for (const fs::path& bad : {folder / "books" / "Broken.lwr", folder / "books" / "Missing.lwr"}) {
        page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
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
        while (commands->Project().BookPages->Count() < c.pages)
            commands->Project().BookPages->Add();
        while (commands->Project().BookPages->Count() > c.pages)
            commands->Project().BookPages->Delete(0);
        const std::size_t shown = page->opened.size();
        control.sent.clear();
        if (c.message)
            page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
        TFlashParamMerger request(fn::f2d_MainBtnClick);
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
    commands->MainBtnClick(2);
    EXPECT_TRUE(control.sent.empty());
}

TEST_F(ProjectCommandsTest, TabGateRunsTheMissingFileCheckWithThreePages) {
    for (int i = 0; i < 3; ++i)
        commands->Project().BookPages->Add();
    MissingFileOutcome outcome = MissingFileOutcome::Cancelled;
    commands->CheckMissingFiles = [&](TProject&) { return outcome; };
    const std::pair<MissingFileOutcome, std::string> cases[] = {
        {MissingFileOutcome::Cancelled, "0"}, {MissingFileOutcome::EntriesRemoved, "2"}, {MissingFileOutcome::NothingMissing, "2"}};
    for (const auto& [result, answer] : cases) {
        outcome = result;
        control.sent.clear();
        commands->MainBtnClick(2);
        ASSERT_EQ(Sent(fn::d2f_respMainBtnClick).size(), 1u);
        EXPECT_EQ(Sent(fn::d2f_respMainBtnClick)[0].Params()[0], answer);
        EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), result == MissingFileOutcome::EntriesRemoved ? 1u : 0u);
    }
}

TEST_F(ProjectCommandsTest, CloseQuestionAndExit) {
    // Not modified: closes without a question.
    EXPECT_TRUE(commands->FormCloseQuery());
    commands->SetModified(true);
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "cancel"));
    EXPECT_FALSE(commands->FormCloseQuery());
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "no"));
    EXPECT_TRUE(commands->FormCloseQuery());
    // Yes shows Save As even for a titled project, and closes also when it is cancelled.
    commands->Project().FileName = SaveProject("Titled.lwr").string();
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "yes"));
    page->answers.push_back(ScriptedUiPage::Click("saveDialog", "cancel"));
    EXPECT_TRUE(commands->FormCloseQuery());
    EXPECT_TRUE(page->answers.empty());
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
    std::ofstream(folder / "program" / "URL.cfg") << "[CorvaneURL]\nHomePage=https://home.example/\nHelpPage=https://help.example/\n";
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
    EXPECT_EQ(opened.back(), "mailto:support@corvane.com");
    // Unknown items are ignored; Setting with no pages says so; resize is gated.
    Request("f2d_FileMenuItemClick", {"minew"});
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
    MakeCommands(book.string());
    Request("f2d_SWFInitEnd");
    EXPECT_EQ(commands->Project().FileName, book.string());
    EXPECT_EQ(Sent(fn::d2f_LoadProject).size(), 1u);
    EXPECT_EQ(page->States().back()["photoInfo"], "4 photos added");
    std::ofstream(folder / "program" / "Temp" / "work.jpg") << "x";
    fs::permissions(folder / "program" / "Temp" / "work.jpg", fs::perms::owner_read);
    commands->FormDestroy();
    EXPECT_FALSE(fs::exists(folder / "program" / "Temp"));
    EXPECT_EQ(page->received.back()["type"], "main.ended");
}

} // namespace
} // namespace lw
