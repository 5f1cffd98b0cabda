// Adding photos and blank pages with a scripted page: the open dialog, captions and working
// copies, the progress window, the reply on the loop's next turn, the page count, path.cfg,
// cancelling, files that fail, and the working copies remade when a project is opened.
#include "PageTestKit.h"

#include "bridge/FuncNameConst.h"
#include "media/ImageTestFiles.h"
#include "model/Project.h"
#include "ui/ProgressForm.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::PageTestUiPage;
using test::ScriptedUiPage;
using nlohmann::json;

// Fixture for adding photos and blank pages through the page commands.
class PageAddPhotos : public test::PageCommandsFixture {
protected:
    // Three real images of different formats and sizes, one with an upper-case extension.
    void WritePhotos() {
        test::WriteImage(folder / "pics/Beach.jpg", 1600, 900, test::Format::Jpeg);
        test::WriteImage(folder / "pics/Scan.BMP", 400, 300, test::Format::Bmp);
        test::WriteImage(folder / "pics/Logo.png", 1000, 1000, test::Format::Png);
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (TBookPage* page : *Project().BookPages)
            captions.push_back(page->Photo->Caption);
        return captions;
    }
};

TEST_F(PageAddPhotos, ThreeFilesBecomeCaptionedPagesWithWorkingCopiesAndTheReplyFollowsOnTheNextTurn) {
    WritePhotos();
    // The open dialog's answer chooses these three files from pics/.
    page->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(), {"Beach.jpg", "Scan.BMP", "Logo.png"}));
    Request("f2d_BtnAddPhotoFileClick");

    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    const json& dialog = page->opened.at(0);
    EXPECT_EQ(dialog["kind"], "openDialog");
    EXPECT_EQ(dialog["multiSelect"], true);
    ASSERT_EQ(dialog["filters"].size(), 3u);
    // The first two filters list the same four extensions; the third is for movies.
    EXPECT_EQ(dialog["filters"][0]["name"], "Support file(*.jpg;*.bmp;*.jpeg;*.png)");
    EXPECT_EQ(dialog["filters"][1]["name"], "Image file(*.jpg;*.bmp;*.jpeg;*.png)");
    EXPECT_EQ(dialog["filters"][2]["name"], "Movie file(*.swf;*.flv)");
    EXPECT_EQ(dialog["filters"][2]["patterns"], json({"*.swf", "*.flv"}));

    // The caption is the file name without its extension: "Scan.BMP" becomes "Scan".
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Beach", "Scan", "Logo"}));
    // The BMP's working copy is a .jpg; the JPEG and PNG keep their own extensions.
    const std::vector<std::string> extensions = {".jpg", ".jpg", ".png"};
    for (int i = 0; i < 3; ++i) {
        const TPhoto& photo = *Project().BookPages->Items(i)->Photo;
        EXPECT_EQ(fs::path(photo.ResizeFileName).extension(), extensions[i]) << i;
        EXPECT_EQ(fs::path(photo.ResizeFileName).parent_path(), Temp()) << i;
        // For a freshly added photo, the modified name equals the working copy.
        EXPECT_EQ(photo.ModifiedFileName, photo.ResizeFileName) << i;
        EXPECT_TRUE(fs::is_regular_file(photo.ResizeFileName)) << photo.ResizeFileName;
    }
    // With three files, the steps 0, 33 and 66 match 100·i/3 for i = 0..2 with truncation, and 100
    // marks the end.
    EXPECT_EQ(page->Percents(), (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(page->ProgressTexts().front(), "Loading \"Beach.jpg\", please wait...");
    // After the import, the progress form is hidden and its text cleared.
    EXPECT_FALSE(commands->PhotoLoadingForm().Visible());
    EXPECT_EQ(commands->PhotoLoadingForm().Text(), "");

    // The reply waits for the loop's next turn, and carries the project as it is then.
    EXPECT_TRUE(Sent(fn::d2f_BtnAddPhotoFileClick).empty());
    EXPECT_EQ(PhotoInfo(), "3 photos added");
    EXPECT_FALSE(commands->IsBusy());
    EXPECT_TRUE(commands->IsModified());
    // PumpUntil returns true once the reply has been sent on a later turn of the loop.
    ASSERT_TRUE(loop.PumpUntil([&] { return !Sent(fn::d2f_BtnAddPhotoFileClick).empty(); }));
    const auto replies = Sent(fn::d2f_BtnAddPhotoFileClick);
    ASSERT_EQ(replies.size(), 1u);
    // The reply is the whole project XML.
    EXPECT_EQ(replies[0], std::vector<std::string>{Project().GetXML()});

    // The folder is stored with a trailing slash, both in the config and in path.cfg.
    EXPECT_EQ(commands->Config().Value(PathKey::photoPath), (folder / "pics").string() + "/");
    EXPECT_NE(ReadWholeFile(folder / "path.cfg").find("<photoPath>" + (folder / "pics").string() + "/</photoPath>"),
              std::string::npos);
}

TEST_F(PageAddPhotos, TheDialogOpensInTheLastPhotoFolder) {
    WritePhotos();
    // The stored path has a trailing slash, but the dialog's folder is shown without one.
    commands->Config().SetValue(PathKey::photoPath, (folder / "pics").string() + "/");
    page->answers.push_back(ScriptedUiPage::Click("openDialog", "cancel"));
    Request("f2d_BtnAddPhotoFileClick");
    EXPECT_EQ(page->opened.at(0)["folder"], (folder / "pics").string());
}

TEST_F(PageAddPhotos, CancellingSendsNoReplyButUpdatesTheCount) {
    const std::size_t statesBefore = page->States().size();
    page->answers.push_back(ScriptedUiPage::Click("openDialog", "cancel"));
    Request("f2d_BtnAddPhotoFileClick");
    // Runs queued work, so a deferred reply would have been sent by now if one had been queued.
    loop.RunPending();
    EXPECT_TRUE(Sent(fn::d2f_BtnAddPhotoFileClick).empty());
    // The page still receives a new state, which carries the count.
    EXPECT_GT(page->States().size(), statesBefore);
    EXPECT_EQ(PhotoInfo(), "0 photos added");
    EXPECT_FALSE(commands->IsBusy());
    EXPECT_FALSE(commands->IsModified());
    // No progress window was shown.
    EXPECT_TRUE(page->Percents().empty());
}

TEST_F(PageAddPhotos, FilesThatFailAreSkippedWithOneMessageAndEarlierPagesStay) {
    WritePhotos();
    test::WriteBytes(folder / "pics/Notes.jpg", "this is not a picture");
    // Written empty so the dialog accepts it; it is removed once progress opens.
    test::WriteBytes(folder / "pics/Gone.jpg", "");
    // A blank page added first, which must survive the failed files.
    Request("f2d_BtnBlankPhotoClick");
    ASSERT_EQ(Project().BookPages->Count(), 1);
    // The file goes after the dialog accepted it, before the import reads it.
    page->onProgressOpen = [&] { fs::remove(folder / "pics/Gone.jpg"); };
    page->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(),
                                                        {"Beach.jpg", "Gone.jpg", "Notes.jpg", "Logo.png"}));
    // OK for the failure message that follows the import.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    Request("f2d_BtnAddPhotoFileClick");

    // Gone and Notes are skipped; the order of the rest is kept.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Blank", "Beach", "Logo"}));
    // One message after the import names each file left out, with its reason.
    ASSERT_EQ(page->opened.size(), 2u);
    const std::string message = page->opened[1]["text"];
    // 2 of the 4 selected files failed, listed in selection order.
    EXPECT_TRUE(message.starts_with("2 of 4 files could not be added:\n\nGone.jpg: ")) << message;
    EXPECT_NE(message.find("\nNotes.jpg: "), std::string::npos) << message;
    EXPECT_TRUE(page->unexpected.empty());
    const std::string log = LogText();
    EXPECT_NE(log.find("[Host]: Error:"), std::string::npos);
    for (const char* name : {"Gone.jpg", "Notes.jpg"})
        EXPECT_NE(log.find(name), std::string::npos) << name << " in\n" << log;
    EXPECT_EQ(page->Percents().back(), 100);
    ASSERT_TRUE(loop.PumpUntil([&] { return !Sent(fn::d2f_BtnAddPhotoFileClick).empty(); }));
    // The count includes the blank page: 1 + 2 = 3.
    EXPECT_EQ(PhotoInfo(), "3 photos added");
}

TEST_F(PageAddPhotos, WhileBusyAnotherAddIsIgnored) {
    // Busy is set directly, as if an import were already running.
    commands->SetBusy(true);
    Request("f2d_BtnAddPhotoFileClick");
    Request("f2d_BtnBlankPhotoClick");
    // Neither request opens a dialog or adds a page, and busy stays set.
    EXPECT_TRUE(page->opened.empty());
    EXPECT_EQ(Project().BookPages->Count(), 0);
    EXPECT_TRUE(commands->IsBusy());
    EXPECT_NE(LogText().find("f2d_BtnAddPhotoFileClick ignored: pages are being added"), std::string::npos);
}

TEST_F(PageAddPhotos, APageListEditDuringTheImportKeepsTheNewPagesAfterIt) {
    WritePhotos();
    Request("f2d_BtnBlankPhotoClick");
    // The blank page's XML, used to build the editor's list edit.
    const std::string blank = Project().BookPages->Items(0)->ToXMLText("TBookPage");
    // The editor rebuilds its list (it does not know the new pages yet) while they are made.
    page->onProgressOpen = [&] {
        // Cleared first so the edit is sent only once.
        page->onProgressOpen = nullptr;
        // The edit lists the blank page twice, so the project now has two; the import's pages are
        // added after them.
        control.Command("pvItemChange", "sortChange###0###" + blank + "###" + blank);
    };
    page->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(), {"Beach.jpg", "Scan.BMP"}));
    Request("f2d_BtnAddPhotoFileClick");
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Blank", "Blank", "Beach", "Scan"}));
}

TEST_F(PageAddPhotos, BlankPageIsAnsweredAtOnce) {
    Request("f2d_BtnBlankPhotoClick");
    ASSERT_EQ(Project().BookPages->Count(), 1);
    const TPhoto& photo = *Project().BookPages->Items(0)->Photo;
    EXPECT_EQ(photo.Caption, "Blank");
    EXPECT_EQ(photo.FileType, "photo");
    // The blank page's source is the program's CVN-blank.png.
    EXPECT_EQ(photo.SrcFileName, (folder / "program/res/Other/CVN-blank.png").string());
    EXPECT_EQ(fs::path(photo.ResizeFileName).extension(), ".png");
    EXPECT_TRUE(fs::is_regular_file(photo.ResizeFileName));
    EXPECT_EQ(photo.ModifiedFileName, photo.ResizeFileName);
    // The reply is sent at once, without pumping the loop.
    const auto replies = Sent(fn::d2f_BtnAddPhotoFileClick);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], std::vector<std::string>{Project().GetXML()});
    EXPECT_TRUE(page->Percents().empty());
    EXPECT_FALSE(commands->IsBusy());
}

TEST_F(PageAddPhotos, BlankPageWithoutItsPictureFailsWithAMessageAndAddsNothing) {
    fs::remove(folder / "program/res/Other/CVN-blank.png");
    // The missing picture makes the request throw std::runtime_error.
    EXPECT_THROW(Request("f2d_BtnBlankPhotoClick"), std::runtime_error);
    EXPECT_EQ(Project().BookPages->Count(), 0);
    EXPECT_TRUE(Sent(fn::d2f_BtnAddPhotoFileClick).empty());
    EXPECT_FALSE(commands->IsBusy());
}

TEST_F(PageAddPhotos, AddPhotoFirstShowsItsNotice) {
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    Request("f2d_AddPhotoFirst");
    ASSERT_EQ(page->opened.size(), 1u);
    EXPECT_EQ(page->opened[0]["text"], "Please add your photo first.");
    // The caption is spelled as the code sends it.
    EXPECT_EQ(page->opened[0]["caption"], "Infomation");
    EXPECT_EQ(page->opened[0]["icon"], "information");
}

TEST_F(PageAddPhotos, OpeningAnOldProjectUpgradesCaptionsAndRemakesWorkingCopies) {
    WritePhotos();
    TProject saved;
    TBookPage* old = saved.BookPages->Add();
    old->Photo->SrcFileName = (folder / "pics/Beach.jpg").string();
    old->Photo->GUID = "{11111111-2222-3333-4444-555555555555}";
    // An old working-copy path: a Windows folder and a .bmp extension.
    old->Photo->ResizeFileName = "C:\\Old\\Temp\\Beach_{11111111-2222-3333-4444-555555555555}.bmp";
    old->Photo->Caption = "stale";
    const fs::path file = folder / "docs/Old.lwr";
    saved.SaveToFile(file);

    commands->OpenProjectFile(file);
    const TPhoto& photo = *Project().BookPages->Items(0)->Photo;
    // The caption is recomputed from the source name: "stale" becomes "Beach".
    EXPECT_EQ(photo.Caption, "Beach");
    // The copy is remade in Temp() as name_GUID.jpg: "Beach" + "_" + GUID + ".jpg".
    EXPECT_EQ(photo.ResizeFileName, (Temp() / "Beach_{11111111-2222-3333-4444-555555555555}.jpg").string());
    EXPECT_TRUE(fs::is_regular_file(photo.ResizeFileName));
    EXPECT_EQ(page->Percents().back(), 100);
    // These upgrades on open do not mark the project as modified.
    EXPECT_FALSE(commands->IsModified());
}

} // namespace
} // namespace lw
