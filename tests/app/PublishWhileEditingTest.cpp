// Publishing while the editor page goes on editing and a second start hands over another project:
// the job publishes its own copy of the project as it was when it started, the edits stay in the
// window's project, New and Open are refused, and the handed-over project opens after the publish.
#include "PublishJobFixture.h"

#include "app/MainForm.h"
#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "app/PublishCommands.h"
#include "platform/SafeFile.h"
#include "publish/PackageReader.h"

#include <thread>

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The main window with its project, page and publish commands, as the program wires them: the
// publish commands work on the project commands' project.
class PublishWhileEditing : public PublishJobTest {
protected:
    PublishWhileEditing() {
        form.SetCommands(std::make_unique<TProjectCommands>(
            form.Editor(), ui,
            ProjectCommandsSetup{.programFolder = program,
                                 .tempFolder = temp,
                                 .documentsFolder = folder / "docs",
                                 .configFile = folder / "path.cfg",
                                 .configFolders = {program, folder / "docs", folder / "docs"},
                                 .commandLineProject = std::nullopt,
                                 .quit = {},
                                 .openUrl = {}}));
        TProjectCommands& projectCommands = *form.Commands();
        form.SetPages(std::make_unique<TPageCommands>(projectCommands, form.Editor(), ui,
                                                      PageCommandsSetup{program, temp}));
        form.Pages()->Attach();
        auto publish = std::make_unique<TPublishCommands>(
            form.Editor(), ui,
            PublishSetup{.programFolder = program,
                         .tempFolder = temp,
                         .documentsFolder = folder / "docs",
                         .project = [&projectCommands]() -> TProject& { return projectCommands.Project(); },
                         .isModified = [&projectCommands] { return projectCommands.IsModified(); },
                         .setModified = [&projectCommands](bool value) { projectCommands.SetModified(value); },
                         .showInExplorer = [this](const std::string& path) { explorer.push_back(path); },
                         .runMail = {}});
        commands = publish.get();
        form.SetPublish(std::move(publish));
        projectCommands.FormCreate();
        projectCommands.FormShow();
    }

    TProject& WindowProject() { return form.Commands()->Project(); }

    // Runs the loop until `done` holds; false when a minute passed first.
    bool PumpUntil(const std::function<bool()>& done) {
        bool timedOut = false;
        const MessageLoop::TimerId watchdog = loop.StartTimer(60s, [&timedOut] { timedOut = true; });
        loop.PumpUntil([&] { return timedOut || done(); });
        loop.CancelTimer(watchdog);
        return !timedOut;
    }

    std::string LogText() const { return ReadWholeFile(folder / "Log" / "log1.txt"); }
};

std::vector<std::string> PageSources(const TProject& project) {
    std::vector<std::string> sources;
    for (const TBookPage* page : *project.BookPages)
        sources.push_back(page->Photo->SrcFileName);
    return sources;
}

TEST_F(PublishWhileEditing, TheJobPublishesItsCopyAndTheHandedOverProjectOpensAfterIt) {
    MakeBook(3);
    const fs::path holiday = folder / "books" / "Holiday.lwr";
    const fs::path other = folder / "books" / "Other.lwr";
    TProject otherBook;
    otherBook.TitleText->Text = "Other book";
    otherBook.SaveToFile(other);
    form.Commands()->OpenProjectFile(holiday);
    const std::vector<std::string> atStart = PageSources(WindowProject());
    ASSERT_EQ(atStart.size(), 3u);

    std::thread secondStart;
    bool handedOver = false;
    int imageMessages = 0;
    // While the job waits for its second progress message to be handled, the page edits the list,
    // asks for New and Open, and a second start hands over another project (from its own thread,
    // as the instance listener does); the job goes on only when all of that has been dispatched.
    page->onProgress = [&](PublishPage&, const nlohmann::json& message) {
        if (message["text"] != "process image..." || ++imageMessages != 2)
            return;
        control.Receive(test::Request("f2d_PhotoListChange", {"remove", "0", ""}));
        control.Receive(test::Request("f2d_projectChange"));
        control.Receive(test::Request("f2d_FileMenuItemClick", {"miNew"}));
        control.Receive(test::Request("f2d_FileMenuItemClick", {"miOpen"}));
        secondStart = std::thread([this, &other, &handedOver] {
            loop.Send([this, &other, &handedOver] {
                form.Commands()->CopyData(other.string());
                handedOver = true;
            });
        });
        EXPECT_TRUE(PumpUntil([&] {
            return handedOver && WindowProject().BookPages->Count() == 2 && page->MessageTexts().size() == 2;
        }));
        EXPECT_EQ(WindowProject().FileName, holiday.string()) << "the handed-over project waits";
    };
    page->AnswerOutput((folder / "out").string(), "Holiday");
    page->AnswerClick("messageBox", "ok"); // New refused
    page->AnswerClick("messageBox", "ok"); // Open refused
    page->AnswerClick("publishAsSwf", "btnCancel");
    // The edits made meanwhile are unsaved: the handed-over project asks first; No drops them.
    page->AnswerClick("messageBox", "no");
    Request("f2d_Export", {"ExportType_SWF"});
    EXPECT_TRUE(PumpUntil([&] { return WindowProject().FileName == other.string(); }));
    if (secondStart.joinable())
        secondStart.join();
    page->onProgress = nullptr;

    EXPECT_EQ(page->Kinds(),
              (std::vector<std::string>{"output", "publish", "messageBox", "messageBox", "publishAsSwf", "messageBox"}));
    EXPECT_EQ(page->MessageTexts(), (std::vector<std::string>{kAlreadyPublishingMessage, kAlreadyPublishingMessage,
                                                              "The project has modified. Do you want to save the changes?"}));
    EXPECT_TRUE(page->unexpected.empty()) << page->unexpected.front();

    // The package holds the project as the job took it: three pages, whatever the page did since;
    // the project's own file was rewritten with that same document.
    const TPackage package = ReadPackage(folder / "out" / "Holiday.swf");
    TProject packaged;
    packaged.LoadFromXMLText(package.ProjectXml);
    EXPECT_EQ(PageSources(packaged), atStart);
    EXPECT_TRUE(packaged.IsExport);
    EXPECT_EQ(ReadWholeFile(holiday), package.ProjectXml);

    // The edits stayed in the window's project, which stayed modified; then the handed-over
    // project opened, after the publish.
    const std::string log = LogText();
    const auto waited = log.find("[Host]: a book is being published; the handed-over project opens after it: ");
    const auto changed = log.find("[Host]: the project was changed while it was published; it stays modified");
    const auto opened = log.find("[Host] Open Project:" + other.string());
    EXPECT_NE(waited, std::string::npos);
    EXPECT_NE(changed, std::string::npos);
    ASSERT_NE(opened, std::string::npos);
    EXPECT_LT(waited, opened);
    EXPECT_LT(changed, opened);
    EXPECT_EQ(WindowProject().TitleText->Text, "Other book");
    EXPECT_FALSE(commands->IsPublishing());
    EXPECT_EQ(CurrentExport(), nullptr);
    TFlashParamParser last(control.sent.back());
    EXPECT_EQ(last.FunctionName(), "d2f_LoadProject");
    EXPECT_NE(last.Params()[0].find("Other book"), std::string::npos);
}

TEST_F(PublishWhileEditing, AHandOverWhenNoBookIsPublishedOpensAtOnce) {
    const fs::path other = folder / "books" / "Other.lwr";
    TProject otherBook;
    otherBook.TitleText->Text = "Other book";
    otherBook.SaveToFile(other);
    std::thread secondStart([this, &other] { loop.Send([this, &other] { form.Commands()->CopyData(other.string()); }); });
    EXPECT_TRUE(PumpUntil([&] { return WindowProject().FileName == other.string(); }));
    secondStart.join();
    EXPECT_EQ(WindowProject().TitleText->Text, "Other book");
}

} // namespace
} // namespace lw::test
