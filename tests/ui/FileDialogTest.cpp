// Open and save dialogs and the folder browser with a scripted page: filter strings, folder
// listings, typed names and paths, the default extension, multi-select, missing files and
// folders refused with a message, a typed folder opening that folder, and Cancel.
#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "server/Channel.h"
#include "ui/FileDialog.h"
#include "ui/UiChannel.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace lw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The page: answers each form it is shown with the next scripted step; message boxes are
// recorded and answered with their first button.
class DialogPage : public Channel::Peer {
public:
    // DialogPage acts as the channel's peer: what the host sends arrives in SendText, and the page
    // answers through Deliver on the same channel.
    explicit DialogPage(Channel& channel) : channel_(channel) {}

    // Every message is parsed and kept; message boxes are answered at once with a click on their
    // first control and use up no step, so steps answer only dialog forms and updates.
    void SendText(std::string text) override {
        received.push_back(json::parse(text));
        const json& message = received.back();
        if (message["type"] == "form.open" && message["form"]["kind"] == "messageBox") {
            messages.push_back(message["form"]["text"]);
            Event(message["id"], message["form"]["controls"][0]["name"], {});
            return;
        }
        // Only a non-message-box form.open sets dialogId, so Ok, List and events address the
        // dialog even after a message box opened.
        if (message["type"] == "form.open")
            dialogId = message["id"];
        // Each open or update takes one step; with no steps left the page stays silent.
        if ((message["type"] == "form.open" || message["type"] == "form.update") && !steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            // A step gets the whole form on open but only the changes object on update.
            step(message["type"] == "form.open" ? message["form"] : message["changes"]);
        }
    }
    // Closing detaches the page from the channel; the reason is ignored.
    void Close(std::string) override { channel_.Detach(this); }

    // The value is left out when null, which is what passing {} gives; the event defaults to
    // click.
    void Event(int id, const std::string& control, const json& value, const std::string& event = "click") {
        json message = {{"type", "form.event"}, {"id", id}, {"control", control}, {"event", event}};
        if (!value.is_null())
            message["value"] = value;
        channel_.Deliver(message.dump());
    }
    // filter is 1-based: the first test passes 2 and expects FilterIndex 2 for the second filter.
    void Ok(const std::string& folder, std::vector<std::string> names, int filter = 1) {
        Event(dialogId, "btnOK", {{"folder", folder}, {"names", names}, {"filter", filter}});
    }
    // A list event asks for a folder's entries; the host answers with a form.update.
    void List(const std::string& path, int filter = 1) {
        Event(dialogId, "folder", {{"path", path}, {"filter", filter}}, "list");
    }

    // Scripted answers, taken from the front, one per form.open or form.update.
    std::deque<std::function<void(const json& shown)>> steps;
    std::vector<json> received;
    // Texts of the message boxes, in the order they were shown.
    std::vector<std::string> messages;
    int dialogId = 0;

private:
    Channel& channel_;
};

class FileDialogTest : public ::testing::Test {
protected:
    // Each test gets LW_TEST_TMP/ui/FileDialog.<test> with books/ holding two folders, one of them
    // dot-named, and five files, one dot-named, each containing its own name.
    FileDialogTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(LW_TEST_TMP) / "ui" / (std::string("FileDialog.") + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "books" / "Sub Folder");
        fs::create_directories(folder / "books" / ".hidden");
        for (const char* name : {"b.lwr", "A.LWR", "c.jpg", "notes.txt", ".secret.lwr"})
            std::ofstream(folder / "books" / name) << name;
        StartAppLog(folder / "Log");
        // The page is attached before the test, and RunPending runs the tasks that attaching
        // posted.
        channel->Attach(page);
        loop.RunPending();
    }

    // Names keeps the listing's order, so comparisons also check sorting.
    static std::vector<std::string> Names(const json& entries) {
        std::vector<std::string> names;
        for (const json& entry : entries)
            names.push_back(entry["name"]);
        return names;
    }

    fs::path folder;
    // loop must be declared before channel, since the channel's lambda posts into it; ui and page
    // then use both, and are destroyed first.
    MessageLoop loop;
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    std::shared_ptr<DialogPage> page = std::make_shared<DialogPage>(*channel);
};

TEST(FileFilter, ParsesFilterStringsAndMatchesPatterns) {
    // Each description|patterns pair becomes one filter; patterns split on ';' with spaces
    // trimmed, a lone description gets "*", and an empty string gives no filters.
    EXPECT_EQ(ParseFileFilter("Leafwright Projects(*.lwr)|*.lwr"),
              (std::vector<FileFilter>{{"Leafwright Projects(*.lwr)", {"*.lwr"}}}));
    EXPECT_EQ(ParseFileFilter("Images|*.jpg; *.png|All|*.*"),
              (std::vector<FileFilter>{{"Images", {"*.jpg", "*.png"}}, {"All", {"*.*"}}}));
    EXPECT_EQ(ParseFileFilter("Only a name"), (std::vector<FileFilter>{{"Only a name", {"*"}}}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    // Matching ignores case and covers the whole name, so "book.lwr.bak" fails "*.lwr"; '?' takes
    // one character, the e of "a.jpeg"; "*.*" matches "noext" with no dot; "b*.lwr" needs the
    // leading b.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Book.LWR", "*.lwr", true}, {"book.lwr.bak", "*.lwr", false}, {"a.jpeg", "*.jp?g", true},
        {"noext", "*.*", true},      {"x.lwr", "b*.lwr", false},       {"bx.lwr", "b*.lwr", true},
    };
    for (const auto& [name, pattern, matches] : cases)
        EXPECT_EQ(MatchesFilePattern(name, pattern), matches) << name << " " << pattern;
}

// Filter 1 shows the folder first, then A.LWR before b.lwr since case is ignored; dot names and
// non-matching files are left out until the list asks for filter 2.
TEST_F(FileDialogTest, OpenListsTheFilteredFolderAndChoosesAFile) {
    TOpenDialog dialog(ui);
    dialog.Filter = "Leafwright Projects(*.lwr)|*.lwr|All files|*.*";
    dialog.InitialDir = folder / "books";
    page->steps.push_back([&](const json& form) {
        EXPECT_EQ(form["kind"], "openDialog");
        EXPECT_EQ(form["folder"], (folder / "books").string());
        // Folders first, then files of the filter, names ignoring case; dot names left out.
        EXPECT_EQ(Names(form["entries"]), (std::vector<std::string>{"Sub Folder", "A.LWR", "b.lwr"}));
        page->List((folder / "books").string(), 2);
    });
    page->steps.push_back([&](const json& changes) {
        EXPECT_EQ(Names(changes["entries"]),
                  (std::vector<std::string>{"Sub Folder", "A.LWR", "b.lwr", "c.jpg", "notes.txt"}));
        // Both OKs are delivered back to back; the first raises a message box the page clicks away
        // at once, and the second is then accepted.
        page->Ok((folder / "books").string(), {"missing.lwr"}, 2); // refused with a message
        page->Ok((folder / "books").string(), {"b.lwr"}, 2);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files, (std::vector<fs::path>{folder / "books" / "b.lwr"}));
    EXPECT_EQ(dialog.FileName, (folder / "books" / "b.lwr").string());
    // FilterIndex follows the filter of the accepted OK, here the second, "All files".
    EXPECT_EQ(dialog.FilterIndex, 2);
    ASSERT_EQ(page->messages.size(), 1u);
    EXPECT_EQ(page->messages[0], (folder / "books" / "missing.lwr").string() +
                                     "\nFile not found.\nCheck the file name and try again.");
}

TEST_F(FileDialogTest, TypedFolderOpensItAndAbsolutePathsAndMultiSelect) {
    TOpenDialog dialog(ui);
    dialog.AllowMultiSelect = true;
    // folder/nowhere/deeper does not exist, so the form is expected at folder, the nearest
    // existing parent.
    dialog.InitialDir = folder / "nowhere" / "deeper"; // the nearest existing parent is used
    page->steps.push_back([&](const json& form) {
        EXPECT_EQ(form["folder"], folder.string());
        EXPECT_EQ(form["multiSelect"], true);
        // OK on a folder name opens it as a form.update instead of ending the dialog.
        page->Ok(folder.string(), {"books"}); // a folder: it opens instead
    });
    page->steps.push_back([&](const json& changes) {
        EXPECT_EQ(changes["folder"], (folder / "books").string());
        // A bare name is joined to the shown folder, an absolute path is kept, and Files keeps the
        // order given.
        page->Ok((folder / "books").string(), {"c.jpg", (folder / "books" / "A.LWR").string()});
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files, (std::vector<fs::path>{folder / "books" / "c.jpg", folder / "books" / "A.LWR"}));
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndRefusesAMissingFolder) {
    TSaveDialog dialog(ui);
    dialog.Filter = "Leafwright Projects(*.lwr)|*.lwr";
    dialog.DefaultExt = ".lwr";
    dialog.InitialDir = folder / "books";
    // Only the file name part of FileName is expected in the form.
    dialog.FileName = "/somewhere/Proposed.lwr";
    page->steps.push_back([&](const json& form) {
        EXPECT_EQ(form["kind"], "saveDialog");
        EXPECT_EQ(form["fileName"], "Proposed.lwr");
        EXPECT_EQ(form["okCaption"], "Save");
        // "No Such/Book" names a subfolder that does not exist, so it is refused; "New Book" then
        // gets DefaultExt appended.
        page->Ok((folder / "books").string(), {"No Such/Book"});
        page->Ok((folder / "books").string(), {"New Book"});
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files, (std::vector<fs::path>{folder / "books" / "New Book.lwr"}));
    ASSERT_EQ(page->messages.size(), 1u);
    EXPECT_NE(page->messages[0].find("The folder does not exist."), std::string::npos);
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingOnlyWhenAskedTo) {
    TSaveDialog dialog(ui);
    // With OverwritePrompt set, picking the existing b.lwr must raise one question.
    dialog.OverwritePrompt = true;
    dialog.InitialDir = folder / "books";
    page->steps.push_back([&](const json&) { page->Ok((folder / "books").string(), {"b.lwr"}); });
    ASSERT_TRUE(dialog.Execute()); // the page answers the question with its first button, Yes
    ASSERT_EQ(page->messages.size(), 1u);
    EXPECT_EQ(page->messages[0], "b.lwr already exists.\nDo you want to replace it?");
}

TEST_F(FileDialogTest, CancelAndAPageThatGoesAwayChooseNothing) {
    TOpenDialog dialog(ui);
    // Cancel makes Execute false and leaves Files empty.
    page->steps.push_back([&](const json&) { page->Event(page->dialogId, "cancel", {}); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.Files.empty());
    // The same dialog runs again; detaching the page mid-dialog must also end it with false.
    page->steps.push_back([&](const json&) { channel->Detach(page.get()); });
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(FileDialogTest, FolderBrowserListsFoldersOnlyAndChecksTheChoice) {
    // The browser lists folders only: no files and not .hidden.
    TBrowseForFolder browser(ui, "Choose the output folder", folder / "books");
    page->steps.push_back([&](const json& form) {
        EXPECT_EQ(form["kind"], "folderBrowser");
        EXPECT_EQ(Names(form["entries"]), (std::vector<std::string>{"Sub Folder"}));
        // A folder that does not exist is refused with one message; the next OK, on a real folder,
        // is accepted.
        page->Event(page->dialogId, "btnOK", {{"folder", (folder / "gone").string()}});
        page->Event(page->dialogId, "btnOK", {{"folder", (folder / "books" / "Sub Folder").string()}});
    });
    ASSERT_TRUE(browser.Execute());
    EXPECT_EQ(browser.Folder(), folder / "books" / "Sub Folder");
    EXPECT_EQ(page->messages.size(), 1u);
}

TEST_F(FileDialogTest, NewFolderIsMadeShownAndUsableInBothDialogs) {
    const std::string books = (folder / "books").string();
    // A create event names the folder to make inside books.
    auto create = [&](const std::string& name) {
        page->Event(page->dialogId, "folder", {{"path", books}, {"name", name}}, "create");
    };
    // Names that cannot be used: each said in a message, nothing made.
    TBrowseForFolder browser(ui, "Select Directory", folder / "books");
    page->steps.push_back([&](const json&) {
        // Blank and whitespace-only names, a slash, "." and "..", and an existing name are each
        // refused with a message; message boxes use no step, so the next step waits for the
        // successful create.
        for (const char* bad : {"", "  ", "a/b", ".", "..", "Sub Folder"})
            create(bad);
        // 256 bytes is one over the limit the message states.
        create(std::string(256, 'n'));
        // Leading and trailing spaces are trimmed before the folder is made, as the next step's
        // expected folder shows.
        create(" Output 2026 ");
    });
    page->steps.push_back([&](const json& changes) {
        // The new folder is shown; OK chooses it.
        EXPECT_EQ(changes["folder"], (folder / "books" / "Output 2026").string());
        page->Event(page->dialogId, "btnOK", {{"folder", changes["folder"]}});
    });
    ASSERT_TRUE(browser.Execute());
    EXPECT_EQ(browser.Folder(), folder / "books" / "Output 2026");
    EXPECT_EQ(page->messages, (std::vector<std::string>{
                                  "Please type a name for the new folder.", "Please type a name for the new folder.",
                                  "A folder name cannot contain \"/\".", "\".\" is not a name for a folder.",
                                  "\"..\" is not a name for a folder.", "\"Sub Folder\" already exists in this folder.",
                                  "The folder name is too long: at most 255 bytes."}));
    // Refusing "a/b" made nothing, not even its first part.
    EXPECT_FALSE(fs::exists(folder / "books" / "a"));

    // The save dialog: a new folder, then the file saved into it.
    TSaveDialog save(ui);
    save.DefaultExt = ".lwr";
    save.InitialDir = folder / "books";
    // Cleared so the check at the end covers only the save dialog.
    page->messages.clear();
    page->steps.push_back([&](const json&) { create("Drafts"); });
    page->steps.push_back([&](const json& changes) {
        EXPECT_EQ(changes["folder"], (folder / "books" / "Drafts").string());
        // The new folder is shown opened, with no entries yet.
        EXPECT_TRUE(changes["entries"].empty());
        // "First" gets DefaultExt and is saved into the new folder.
        page->Ok(changes["folder"], {"First"});
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.Files, (std::vector<fs::path>{folder / "books" / "Drafts" / "First.lwr"}));
    EXPECT_TRUE(page->messages.empty());
}

TEST_F(FileDialogTest, UnreadableFolderIsListedWithItsReason) {
    TOpenDialog dialog(ui);
    dialog.InitialDir = folder / "books";
    // Listing a path that is a file, not a folder, must come back as an update with no entries and
    // an error naming the failure.
    page->steps.push_back([&](const json&) { page->List((folder / "books" / "b.lwr").string()); });
    page->steps.push_back([&](const json& changes) {
        EXPECT_TRUE(changes["entries"].empty());
        EXPECT_NE(changes["error"].get<std::string>().find("cannot list the folder"), std::string::npos);
        page->Event(page->dialogId, "cancel", {});
    });
    EXPECT_FALSE(dialog.Execute());
}

} // namespace
} // namespace lw
