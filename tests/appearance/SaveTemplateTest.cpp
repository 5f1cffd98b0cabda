// Save As Template with a scripted page: the dialog, its messages (empty name, forbidden
// characters, replacing), the style file and thumbnail it writes, paths made relative, pages cut to
// two, the current project untouched, the saved template giving another book the same look, and an
// installed program folder left alone (the template goes to the user's data folder).
#include "AppearanceTestKit.h"

#include "loop/MessageLoop.h"
#include "ui/ScriptedUiPage.h"
#include "appearance/SaveTemplateForm.h"
#include "appearance/StyleLoader.h"
#include "appearance/TemplateSaver.h"
#include "log/CvnLog.h"
#include "platform/Paths.h"
#include "server/Channel.h"
#include "ui/FileNameRules.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <set>
#include <vector>

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the save-template dialog through a scripted page on a UI channel whose tasks run on the
// fixture loop.
class SaveTemplate : public AppearanceFolder {
protected:
    // Starts the app log, attaches the page, and runs pending tasks before the test opens a
    // dialog. The installed res/Other/Custom.jpg is the standard thumbnail that a save copies
    // beside the new style file.
    SaveTemplate() {
        StartAppLog(folder / "Log");
        channel->Attach(page);
        loop.RunPending();
        Install("res/Other/Custom.jpg", "standard thumbnail");
    }

    // The user types `name` and presses OK in the open dialog `formId`.
    static void TypeAndOK(ScriptedUiPage& page, int formId, const std::string& name) {
        // The typed name travels with the OK click as the edtFileName field.
        page.Event(formId, "btnOK", "click", {{"edtFileName", name}});
    }

    // Scripts the dialog: each name in turn is typed and OK pressed; after each name but the last
    // a message box is expected and answered with `button` (the host keeps the dialog open).
    void Script(std::vector<std::string> names, std::vector<std::string> buttons = {}) {
        // These are shared so every queued answer sees the dialog id and the next name. `next`
        // starts at 1 because the first name is typed when the dialog opens.
        auto formId = std::make_shared<int>(0);
        auto next = std::make_shared<std::size_t>(1);
        // This answer does not capture `this`, so it writes the form description into the static
        // `opened`.
        page->answers.push_back({"saveTemplate", [formId, names](ScriptedUiPage& p, int id, const json& form) {
                                     *formId = id;
                                     opened = form;
                                     TypeAndOK(p, id, names.front());
                                 }});
        // One message-box answer is queued per button, answered in order.
        for (std::size_t i = 1; i <= buttons.size(); ++i)
            page->answers.push_back({"messageBox", [=, this](ScriptedUiPage& p, int id, const json& box) {
                                         messages.push_back(box["text"]);
                                         p.Event(id, buttons[i - 1], "click");
                                         // After the message, the next name is typed if one is
                                         // left. Otherwise any button but "yes" is followed by
                                         // Cancel, so the dialog still ends, as in the
                                         // refused-replace and missing-thumbnail cases.
                                         if (*next < names.size())
                                             TypeAndOK(p, *formId, names[(*next)++]);
                                         else if (buttons[i - 1] != "yes")
                                             p.Event(*formId, "btnCancel", "click");
                                     }});
    }

    // Returns what ShowSaveTemplateDialog returns; each call of the callback counts one save.
    bool Show(const TProject& project) {
        return ShowSaveTemplateDialog(ui, project, program, writable, [this] { ++saves; });
    }

    // Where a template named `name` lands: under the writable folder, not necessarily the program
    // folder.
    fs::path Custom(const std::string& name) const { return writable / "res/Template/Custom" / name; }

    // A portable program folder is its own writable folder.
    fs::path writable = program;

    inline static json opened;
    std::vector<std::string> messages;
    int saves = 0;
    MessageLoop loop;
    std::shared_ptr<Channel> channel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*channel, loop};
    std::shared_ptr<ScriptedUiPage> page = std::make_shared<ScriptedUiPage>(*channel);
};

// The dialog opens with the project title "Trip" filled in. An empty name and a name with ':' each
// bring up their own message while the dialog stays open. The third name is saved with a copy of
// the standard thumbnail, and the save is counted once.
TEST_F(SaveTemplate, NamesAreCheckedAndTheDialogStaysAfterAMessage) {
    auto book = Book(3, "Trip");
    book->FileName = "/home/ann/Trip.lwr";
    const std::string before = book->GetXML();
    Script({"", "Trip: day 1", "Trip day 1"}, {"ok", "ok"});
    EXPECT_TRUE(Show(*book));
    EXPECT_EQ(opened["caption"], "Save Template");
    EXPECT_EQ(opened["controls"][0]["caption"], "FileName:");
    EXPECT_EQ(opened["controls"][1]["text"], "Trip");
    EXPECT_EQ(opened["controls"][2]["caption"], "OK");
    EXPECT_EQ(opened["controls"][3]["caption"], "Cancel");
    EXPECT_EQ(messages, (std::vector<std::string>{"Please input a file name.",
                                                  "A file name can not contain any of following characters: \r\n"
                                                  "                        \\/:\"*?<>|'"}));
    EXPECT_TRUE(page->unexpected.empty());
    EXPECT_TRUE(fs::is_regular_file(Custom("Trip day 1.xml")));
    EXPECT_EQ(ReadWholeFile(Custom("Trip day 1.jpg")), "standard thumbnail");
    EXPECT_FALSE(fs::exists(Custom("Trip: day 1.xml")));
    EXPECT_EQ(saves, 1);
    // The current project is untouched: a later Save still writes its own file.
    EXPECT_EQ(book->FileName, "/home/ann/Trip.lwr");
    EXPECT_EQ(book->GetXML(), before);
}

// Cancel does not even create the Custom folder.
TEST_F(SaveTemplate, CancelWritesNothing) {
    auto book = Book(1);
    page->answers.push_back(ScriptedUiPage::Click("saveTemplate", "btnCancel"));
    EXPECT_FALSE(Show(*book));
    EXPECT_FALSE(fs::exists(program / "res/Template/Custom"));
    EXPECT_EQ(saves, 0);
}

// Answering "no" leaves the existing style file as it was, and Show returns false. Answering "yes"
// replaces the style file but keeps the existing thumbnail instead of copying the standard one.
TEST_F(SaveTemplate, ReplacingAsksAndKeepsTheOldThumbnail) {
    auto book = Book(1);
    Install("res/Template/Custom/Mine.xml", "<Project/>");
    Install("res/Template/Custom/Mine.jpg", "my own thumbnail");
    Script({"Mine"}, {"no"});
    EXPECT_FALSE(Show(*book));
    EXPECT_EQ(messages, (std::vector<std::string>{"File is exist, do you want to replace it?"}));
    EXPECT_EQ(ReadWholeFile(Custom("Mine.xml")), "<Project/>");

    messages.clear();
    Script({"Mine"}, {"yes"});
    EXPECT_TRUE(Show(*book));
    EXPECT_NE(ReadWholeFile(Custom("Mine.xml")), "<Project/>");
    EXPECT_EQ(ReadWholeFile(Custom("Mine.jpg")), "my own thumbnail");
}

// Templates keep at most two pages (5→2, 2→2, 1→1, 0→0). Files under the program folder are stored
// relative to it and outside files are kept as they are. Page backgrounds stay absolute.
TEST_F(SaveTemplate, PathsUnderTheProgramFolderAreStoredRelativeAndPagesCutToTwo) {
    struct Case {
        int pages;
        int kept;
    };
    for (const Case& c : std::vector<Case>{{5, 2}, {2, 2}, {1, 1}, {0, 0}}) {
        auto book = Book(c.pages);
        const std::string root = program.string() + "/";
        book->Cover->Background->SrcFileName = root + "res/PageBg/leather.jpg";
        book->Background->SrcFileName = "/media/usb/sky.jpg";
        book->ControlButton->SrcFileName = root + "res/ControlBar/Button/Classic-BlackZoom.swf";
        book->ControlButton->TopBackground->SrcFileName = root + "res/ControlBar/Background/02/top.png";
        for (TBookPage* page : *book->BookPages)
            page->Background->SrcFileName = root + "res/PageBg/paper.jpg";
        const fs::path file = TemplateStyleFile(program, "Pages " + std::to_string(c.pages));
        SaveProjectAsTemplate(*book, file, program);

        TProject saved;
        saved.LoadFromFile(file);
        EXPECT_EQ(saved.BookPages->Count(), c.kept);
        EXPECT_EQ(saved.Cover->Background->SrcFileName, "res/PageBg/leather.jpg");
        EXPECT_EQ(saved.Background->SrcFileName, "/media/usb/sky.jpg");
        EXPECT_EQ(saved.ControlButton->SrcFileName, "res/ControlBar/Button/Classic-BlackZoom.swf");
        EXPECT_EQ(saved.ControlButton->TopBackground->SrcFileName, "res/ControlBar/Background/02/top.png");
        for (TBookPage* page : *saved.BookPages)
            EXPECT_EQ(page->Background->SrcFileName, root + "res/PageBg/paper.jpg"); // pages as they are
    }
}

// Applying the template keeps the other book's own title but takes the backgrounds, thumbnail
// page, settings and page colours. Page zero takes template page zero, and pages 1 to 3 all take
// template page one, the last one kept.
TEST_F(SaveTemplate, TheSavedTemplateGivesAnotherBookTheSameLook) {
    auto book = Book(3, "Look");
    book->Background->Color = 0x102030;
    book->Background->Alpha = 6;
    book->Cover->Background->Color = 0x405060;
    book->Cover->Background->UseFile = true;
    book->Cover->Background->SrcFileName = program.string() + "/res/PageBg/leather.jpg";
    book->BookPages->Items(0)->Background->Color = 0x111111;
    book->BookPages->Items(1)->Background->Color = 0x222222;
    book->UseThumbPage = false;
    book->ThumbPage->LabelColor = 0x333333;
    book->BookSetting->PageWd = 450;
    const fs::path file = TemplateStyleFile(program, "Look");
    SaveProjectAsTemplate(*book, file, program);

    auto other = Book(4, "Another book");
    // Messages from applying the style are ignored here.
    ApplyStyleFile(*other, file.string(), program, [](const std::string&) {});
    EXPECT_EQ(other->TitleText->Text, "Another book");
    EXPECT_EQ(other->Background->ToXMLText("B"), book->Background->ToXMLText("B"));
    EXPECT_EQ(other->Cover->Background->ToXMLText("B"), book->Cover->Background->ToXMLText("B"));
    EXPECT_EQ(other->UseThumbPage, false);
    EXPECT_EQ(other->ThumbPage->LabelColor, 0x333333u);
    EXPECT_EQ(other->BookSetting->PageWd, 450);
    EXPECT_EQ(other->BookPages->Items(0)->Background->Color, 0x111111u);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(other->BookPages->Items(i)->Background->Color, 0x222222u) << i;
}

// With the standard thumbnail gone, the save is reported in a message naming Custom.jpg and is not
// counted. The script then cancels the dialog after OK.
TEST_F(SaveTemplate, AThumbnailThatCannotBeCopiedIsReported) {
    fs::remove(program / "res/Other/Custom.jpg");
    auto book = Book(1);
    Script({"NoPicture"}, {"ok"});
    EXPECT_FALSE(Show(*book));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Custom.jpg"), std::string::npos) << messages[0];
    EXPECT_EQ(saves, 0);
}

// Every file and folder under `root`, with its size.
std::set<std::pair<std::string, std::uintmax_t>> Snapshot(const fs::path& root) {
    std::set<std::pair<std::string, std::uintmax_t>> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.emplace(entry.path().string(), entry.is_regular_file() ? entry.file_size() : 0);
    return entries;
}

// Takes the write permission from folders for the length of a test (it does not stop the
// superuser: the installed marker does that).
class ReadOnlyFolders {
public:
    // Removes every write bit from each folder; the destructor adds back only the owner's write
    // bit.
    explicit ReadOnlyFolders(std::vector<fs::path> folders) : folders_(std::move(folders)) {
        for (const fs::path& folder : folders_)
            fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    }
    ~ReadOnlyFolders() {
        for (const fs::path& folder : folders_)
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    }

private:
    std::vector<fs::path> folders_;
};

// The installed marker makes ChooseWritableFolder return the user data folder. With the program
// folders read-only, one name saves without any message, and the program folder's snapshot is
// unchanged. The style file and the copied thumbnail land in the data folder, and installation
// paths are still stored relative to the program folder.
TEST_F(SaveTemplate, AnInstalledProgramFolderIsLeftAloneAndTheTemplateGoesToTheUserDataFolder) {
    Install(kInstalledMarker, "installed\n");
    Install("res/PageBg/leather.jpg");
    writable = ChooseWritableFolder(program, folder / "data/leafwright");
    ASSERT_EQ(writable, folder / "data/leafwright");
    auto book = Book(3, "Trip");
    book->Cover->Background->UseFile = true;
    book->Cover->Background->SrcFileName = program.string() + "/res/PageBg/leather.jpg";
    book->Background->SrcFileName = "/media/usb/sky.jpg";
    const auto before = Snapshot(program);
    {
        // The block scope restores write permission before the remaining checks run.
        const ReadOnlyFolders readOnly({program, program / "res", program / "res/PageBg"});
        Script({"Trip"});
        EXPECT_TRUE(Show(*book));
    }
    EXPECT_TRUE(page->unexpected.empty());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Snapshot(program), before);
    // Custom now resolves against the data folder because `writable` was replaced above.
    EXPECT_EQ(Custom("Trip.xml"), writable / "res/Template/Custom/Trip.xml");
    EXPECT_EQ(ReadWholeFile(Custom("Trip.jpg")), "standard thumbnail");
    TProject saved;
    saved.LoadFromFile(Custom("Trip.xml"));
    EXPECT_EQ(saved.Cover->Background->SrcFileName, "res/PageBg/leather.jpg");
    EXPECT_EQ(saved.Background->SrcFileName, "/media/usb/sky.jpg");

    // Applied from the user's folder, its installation paths are read against the program folder.
    auto other = Book(2, "Another book");
    // The template is applied from the user's folder, yet its relative paths are resolved against
    // the program folder, and StyleFile records the template's path.
    ApplyStyleFile(*other, Custom("Trip.xml").string(), program, [](const std::string&) {});
    EXPECT_EQ(other->StyleFile, Custom("Trip.xml").string());
    EXPECT_EQ(other->Cover->Background->SrcFileName, program.string() + "/res/PageBg/leather.jpg");
    EXPECT_EQ(other->Background->SrcFileName, "/media/usb/sky.jpg");
}

} // namespace
} // namespace lw::test
