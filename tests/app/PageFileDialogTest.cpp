// The editor's file choices for backgrounds and music with a scripted page: for every target key
// the folder the dialog opens in, its filter, the reply, what changes in the project and path.cfg.
#include "PageTestKit.h"

#include "bridge/FuncNameConst.h"
#include "media/ImageTestFiles.h"
#include "model/Project.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::ScriptedUiPage;

// Adds nothing to PageCommandsFixture, so each test here gets its own folder, project commands,
// scripted page and path.cfg from it.
class PageFileDialog : public test::PageCommandsFixture {};

// One row per target key sent with f2d_FileDialogClick. initialDir is the remembered folder the
// dialog must open in; remembered is the folder key the choice must be written back to, if any.
struct TargetCase {
    const char* key;
    std::optional<PathKey> initialDir;
    const char* filter;    // name of the dialog's only filter
    const char* file;      // chosen in folder/pics
    std::optional<PathKey> remembered;
};

// The rows differ in what they change. BackCoverBg opens in the coverBGPath folder like CoverBg,
// but it changes no background and leaves that folder as it was. Somewhere is an unknown key: it
// still opens a picture dialog and gets its reply, but it changes nothing.
const std::vector<TargetCase> kTargets = {
    {"CoverBg", PathKey::coverBGPath, "Support file(*.jpg;*.jpeg;*.png;)", "cover.png", PathKey::coverBGPath},
    {"BackCoverBg", PathKey::coverBGPath, "Support file(*.jpg;*.jpeg;*.png;)", "cover.png", std::nullopt},
    {"PageBg", PathKey::pageBgPath, "Support file(*.jpg;*.jpeg;*.png;)", "paper.jpg", PathKey::pageBgPath},
    {"ThumbBg", PathKey::pageBgPath, "Support file(*.jpg;*.jpeg;*.png;)", "paper.jpg", std::nullopt},
    {"TableContentBg", PathKey::pageBgPath, "Support file(*.jpg;*.jpeg;*.png;)", "paper.jpg", std::nullopt},
    {"SWFBg", PathKey::swfBgPath, "Support file(*.jpg;*.jpeg;*.png;)", "stage.jpg", PathKey::swfBgPath},
    {"music", PathKey::musicPath, "Support file(*.mp3;)", "song.mp3", std::nullopt},
    {"Somewhere", std::nullopt, "Support file(*.jpg;*.jpeg;*.png;)", "cover.png", std::nullopt},
};

TEST_F(PageFileDialog, EveryTargetKeyOpensItsFolderRepliesAndAppliesItsChoice) {
    // Pictures by their first bytes; the song is not looked at.
    test::WriteBytes(folder / "pics" / "cover.png", "\x89PNG\r\n\x1a\n");
    // Both JPEG names get the same four bytes, so PageBg and SWFBg each have a picture that passes
    // the content check.
    for (const char* name : {"paper.jpg", "stage.jpg"})
        test::WriteBytes(folder / "pics" / name, "\xFF\xD8\xFF\xE0");
    test::WriteBytes(folder / "pics" / "song.mp3", "x");
    // Two book pages, so the per-page comparison below has pages to check when PageBg changes them
    // all.
    Project().BookPages->Add();
    Project().BookPages->Add();
    // The four remembered folders. Every row checks all of them, whether or not its own key is
    // among them.
    const std::vector<PathKey> folderKeys = {PathKey::coverBGPath, PathKey::pageBgPath, PathKey::swfBgPath,
                                             PathKey::musicPath};
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE(c.key);
        // Each remembered folder starts as its own subfolder, so the dialog shows which one it used.
        for (PathKey key : folderKeys) {
            // The folder is created so the configured value names a real place. The reset runs for
            // every row because a remembering row leaves its key pointing at pics.
            fs::create_directories(folder / "start" / PathKeyName(key));
            commands->Config().SetValue(key, (folder / "start" / PathKeyName(key)).string());
        }
        // Holds the project as it was before this row's choice, for the comparisons that follow
        // the request.
        TProject before;
        before.Assign(Project());
        // Cleared for each row, so the reply and dialog counts below see only this row's traffic.
        control.sent.clear();
        page->opened.clear();
        page->answers.push_back(ScriptedUiPage::ChooseFile("openDialog", (folder / "pics").string(), c.file));
        // The reply name onChosen goes first. It comes back as the name of the host's reply, whose
        // arguments are the chosen path and the key.
        Request("f2d_FileDialogClick", {"onChosen", c.key});
        ASSERT_EQ(page->opened.size(), 1u);
        const auto& dialog = page->opened[0];
        EXPECT_EQ(dialog["multiSelect"], false);
        // Exactly one filter: jpg, jpeg and png for picture keys, mp3 for music.
        ASSERT_EQ(dialog["filters"].size(), 1u);
        EXPECT_EQ(dialog["filters"][0]["name"], c.filter);
        // Only keys with a folder pin the start folder. For Somewhere the dialog must merely not
        // open in the start folder itself.
        if (c.initialDir)
            EXPECT_EQ(dialog["folder"], (folder / "start" / PathKeyName(*c.initialDir)).string());
        else
            EXPECT_NE(dialog["folder"], (folder / "start").string());

        const std::string chosen = (folder / "pics" / c.file).string();
        const auto replies = Sent("onChosen");
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0], (std::vector<std::string>{chosen, c.key}));

        const std::string key = c.key;
        TProject& now = Project();
        // CoverBg sets both the cover and the back cover. Every other key leaves them as they
        // were, BackCoverBg included.
        EXPECT_EQ(now.Cover->Background->SrcFileName, key == "CoverBg" ? chosen : before.Cover->Background->SrcFileName);
        EXPECT_EQ(now.BackCover->Background->SrcFileName,
                  key == "CoverBg" ? chosen : before.BackCover->Background->SrcFileName);
        // PageBg sets every book page, the thumbnail page and the contents page. ThumbBg and
        // TableContentBg change none of these.
        for (int i = 0; i < now.BookPages->Count(); ++i)
            EXPECT_EQ(now.BookPages->Items(i)->Background->SrcFileName,
                      key == "PageBg" ? chosen : before.BookPages->Items(i)->Background->SrcFileName);
        EXPECT_EQ(now.ThumbPage->Background->SrcFileName,
                  key == "PageBg" ? chosen : before.ThumbPage->Background->SrcFileName);
        EXPECT_EQ(now.TableContentPage->Background->SrcFileName,
                  key == "PageBg" ? chosen : before.TableContentPage->Background->SrcFileName);
        // Only SWFBg changes the project's own background.
        EXPECT_EQ(now.Background->SrcFileName, key == "SWFBg" ? chosen : before.Background->SrcFileName);

        for (PathKey folderKey : folderKeys) {
            // Only the row's remembered key now holds pics with a trailing slash. For example,
            // after PageBg, pageBgPath holds pics/ and coverBGPath still holds its start
            // subfolder.
            const bool remembered = c.remembered && *c.remembered == folderKey;
            EXPECT_EQ(commands->Config().Value(folderKey),
                      remembered ? (folder / "pics").string() + "/" : (folder / "start" / PathKeyName(folderKey)).string())
                << PathKeyName(folderKey);
        }
        if (c.remembered) {
            // The value must also reach path.cfg on disk. It must appear right after the key's
            // opening tag and be followed by the next tag's bracket.
            EXPECT_NE(ReadWholeFile(folder / "path.cfg")
                          .find("<" + std::string(PathKeyName(*c.remembered)) + ">" + (folder / "pics").string() + "/<"),
                      std::string::npos);
        }
    }
    // Any form the script had no answer for would be listed in unexpected.
    EXPECT_TRUE(page->unexpected.empty());
}

// A cancelled dialog sends no reply, not even one with an empty path; the XML stays the same and
// the modified flag stays clear.
TEST_F(PageFileDialog, ACancelledChoiceSendsNothingAndChangesNothing) {
    page->answers.push_back(ScriptedUiPage::Click("openDialog", "cancel"));
    const std::string before = Project().GetXML();
    Request("f2d_FileDialogClick", {"onChosen", "CoverBg"});
    EXPECT_TRUE(control.sent.empty());
    EXPECT_EQ(Project().GetXML(), before);
    EXPECT_FALSE(commands->IsModified());
}

TEST_F(PageFileDialog, AFileThatIsNoPictureIsRefusedWithAMessageAndChangesNothing) {
    // A .jpg name whose content is plain text, so the refusal has to come from the bytes and not
    // from the extension.
    test::WriteBytes(folder / "pics" / "notes.jpg", "just some text");
    // BackCoverBg is included even though it changes nothing on success: the refusal message must
    // still appear for it.
    for (const char* key : {"CoverBg", "PageBg", "SWFBg", "BackCoverBg"}) {
        SCOPED_TRACE(key);
        const std::string before = Project().GetXML();
        control.sent.clear();
        page->opened.clear();
        page->answers.push_back(ScriptedUiPage::ChooseFile("openDialog", (folder / "pics").string(), "notes.jpg"));
        // Answers are taken in order: first the file choice, then OK on the refusal message box.
        page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
        Request("f2d_FileDialogClick", {"onChosen", key});
        // opened[0] is the file dialog and opened[1] is the message box.
        ASSERT_EQ(page->opened.size(), 2u);
        EXPECT_EQ(page->opened[1]["kind"], "messageBox");
        EXPECT_EQ(page->opened[1]["text"], "\"notes.jpg\" is not a picture. Please choose a JPEG, PNG or GIF file.");
        EXPECT_TRUE(Sent("onChosen").empty());
        EXPECT_EQ(Project().GetXML(), before);
        EXPECT_FALSE(commands->IsModified());
    }
    EXPECT_TRUE(page->unexpected.empty());
}

} // namespace
} // namespace lw
