// "Add Document..." with a scripted page and PDFs made by the test: the open dialog, the pages
// with their captions and working copies, saved, reopened and published at PhotoQuality; Cancel
// between pages; a document that cannot be read, with its message.
#include "PageTestKit.h"

#include "app/DocumentCommands.h"
#include "bridge/FuncNameConst.h"
#include "media/DocumentImport.h"
#include "media/FitSize.h"
#include "media/ImageResize.h"
#include "media/PdfFixtures.h"
#include "model/Project.h"
#include "publish/ExportFlash.h"
#include "publish/PackageReader.h"
#include "publish/PublishTargets.h"

#include <set>

#include <gmock/gmock.h>

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::PageTestUiPage;
using test::ScriptedUiPage;
using ::testing::HasSubstr;

class AddDocument : public test::PageCommandsFixture {
protected:
    // Links the renderer from the program folder into the fixture's own program folder, so the
    // commands under test find it there; std::filesystem::create_symlink throws if the link cannot
    // be made, which fails the test in setup.
    AddDocument() {
        fs::create_symlink(fs::path(LW_PROGRAM_DIR) / kPdfRendererName, folder / "program" / kPdfRendererName);
    }
    // Reads the captions in book order straight from the project, so each test compares what was
    // really added; a book with no pages gives an empty vector.
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (TBookPage* page : *Project().BookPages)
            captions.push_back(page->Photo->Caption);
        return captions;
    }
    // The first form of `kind` the host opened.
    nlohmann::json Opened(const std::string& kind) const {
        // Scans every message the scripted page received, in arrival order, and returns the first
        // opened form of that kind; with no match the result is a null json, which callers test
        // with is_null.
        for (const nlohmann::json& message : page->received)
            if (message["type"] == "form.open" && message["form"]["kind"] == kind)
                return message["form"];
        return {};
    }
};

TEST_F(AddDocument, AThreePageDocumentBecomesThreePagesThatSurviveSavingReopeningAndPublishing) {
    const fs::path pdf = folder / "pics" / "Brochure.pdf";
    // Three pages, the second with width and height swapped and carrying a link; that link is
    // expected to become the second page's URL further down.
    lwtest::MakePdf(pdf, {{595, 842, {}}, {842, 595, {"https://example.com/"}}, {595, 842, {}}});
    // Queues the answer for the open dialog: the pics folder with Brochure.pdf chosen, as if the
    // user had picked it.
    page->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(), {"Brochure.pdf"}));
    Request("f2d_BtnAddDocumentClick");

    // The streamed front() is evaluated only when the assertion fails, that is only when the list
    // holds at least one unanswered form.
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    const nlohmann::json& dialog = page->opened.at(0);
    EXPECT_EQ(dialog["kind"], "openDialog");
    EXPECT_EQ(dialog["filters"][0]["name"], "PDF document(*.pdf)");
    // Taken by value because Opened returns a copy; a null result means no progress window opened
    // at all.
    const nlohmann::json progress = Opened("progress");
    ASSERT_FALSE(progress.is_null());
    EXPECT_EQ(progress["controls"][0]["name"], "btnCancel");
    // Each caption is the document's stem, an en dash and the 1-based page number.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Brochure \u2013 page 1", "Brochure \u2013 page 2",
                                                    "Brochure \u2013 page 3"}));
    // Consistent with whole-number division after each page: 100 * 1 / 3 gives 33, 100 * 2 / 3
    // gives 66, not 67, and 3 of 3 gives 100.
    EXPECT_EQ(page->Percents(), (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(PhotoInfo(), "3 photos added");
    EXPECT_TRUE(commands->IsModified());
    EXPECT_FALSE(commands->IsBusy());
    // The page is told of the new photos through the event loop, so the loop is pumped until that
    // answer is sent; its single argument must be the whole project XML.
    ASSERT_TRUE(loop.PumpUntil([&] { return !Sent(fn::d2f_BtnAddPhotoFileClick).empty(); }));
    EXPECT_EQ(Sent(fn::d2f_BtnAddPhotoFileClick).at(0), std::vector<std::string>{Project().GetXML()});
    // The folder of the chosen document is remembered as the next photo path, with a trailing
    // slash.
    EXPECT_EQ(commands->Config().Value(PathKey::photoPath), (folder / "pics").string() + "/");

    // Saved, closed (the temporary folder goes at exit), reopened: the copies are made again.
    const fs::path saved = folder / "docs" / "Brochure book.lwr";
    Project().SaveToFile(saved);
    // Removing the temporary folder deletes the working copies, so the reopened project must
    // rebuild them from the document.
    fs::remove_all(Temp());
    commands->OpenProjectFile(saved);
    ASSERT_EQ(Captions().size(), 3u);
    // Copies fit within 600 for portrait and 800 for landscape pages: 600 * 595 / 842 is about
    // 424, and 800 * 595 / 842 is about 565.
    const std::vector<PixelSize> copies{{424, 600}, {800, 565}, {424, 600}};
    for (int i = 0; i < 3; ++i) {
        const TPhoto& photo = *Project().BookPages->Items(i)->Photo;
        EXPECT_EQ(photo.PDFFile, pdf.string());
        // The page of the document is kept as its 1-based number in text.
        EXPECT_EQ(photo.PDFPageFile, std::to_string(i + 1));
        // The ASSERT stops the loop at the first missing copy, and the streamed index names the
        // page.
        ASSERT_TRUE(fs::exists(photo.ResizeFileName)) << i;
        EXPECT_EQ(ImageFileSize(photo.ResizeFileName), copies[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(Project().BookPages->Items(1)->Photo->URL, "https://example.com/");

    // Published: each page rendered again from the document at the book's PhotoQuality.
    Project().BookSetting->PhotoQuality = 700;
    // The look's installation files are not this test's business: the package holds the pages.
    Project().ControlButton->SrcFileName.clear();
    // Both backgrounds are cleared along with the button, so the build has no look files to
    // install.
    Project().ControlButton->TopBackground->SrcFileName.clear();
    Project().ControlButton->BottomBackground->SrcFileName.clear();
    // The player movie is copied into Temp because that is the temporary place handed to the
    // export below.
    fs::copy_file(fs::path(LW_PROGRAM_DIR) / "res/Other/Player.swf", Temp() / "Player.swf");
    Project().OutputFile = (folder / "docs" / "Brochure book.swf").string();
    TExportFlash worker(Project(), nullptr, TExportFlag{nullptr, "ExportType_SWF", false},
                        TPublishPlaces{LW_PROGRAM_DIR, Temp()});
    // The pictures are processed before the package is built; the build reads the rendered pages.
    worker.ProcessImages();
    ASSERT_TRUE(worker.BuildPackage());
    const TPackage package = ReadPackage(Project().OutputFile);
    // PhotoQuality 700 bounds the longer side: 700 * 595 / 842 is about 495, giving 495 x 700 and
    // 700 x 495.
    const std::vector<PixelSize> published{{495, 700}, {700, 495}, {495, 700}};
    for (int i = 0; i < 3; ++i) {
        // The build records where each page's bytes sit in the package; Position and Size are used
        // to cut the picture back out.
        const TStreamInfo& place = *Project().BookPages->Items(i)->Photo->StreamInfo;
        const fs::path picture = folder / ("published-" + std::to_string(i) + ".jpg");
        lwtest::WriteText(picture, ReadPackageResource(Project().OutputFile, package.Layout, place.Position, place.Size));
        EXPECT_EQ(ImageFileSize(picture), published[static_cast<std::size_t>(i)]) << i;
    }

    // The XML target copies each page's picture into images/ under a name of its own.
    fs::create_directories(folder / "xml");
    Project().OutputFile = (folder / "xml" / "Brochure book.swf").string();
    // The output file is moved to a fresh xml folder first, so the images/ folder checked below
    // belongs only to this export.
    ExportXmlFolder(Project());
    std::set<std::string> images;
    for (TBookPage* book : *Project().BookPages) {
        EXPECT_EQ(fs::path(book->Photo->SrcFileName).parent_path(), folder / "xml" / "images");
        EXPECT_TRUE(fs::exists(book->Photo->SrcFileName));
        images.insert(book->Photo->SrcFileName);
    }
    // Three distinct paths in the set show that no two pages share a picture name.
    EXPECT_EQ(images.size(), 3u);
}

// Presses Cancel in the progress window as soon as it opens: the import stops between pages and
// the pages made so far stay.
class CancellingPage : public PageTestUiPage {
public:
    using PageTestUiPage::PageTestUiPage;
    // The base class records the message first, so received.back() below is the message just sent.
    void SendText(std::string text) override {
        PageTestUiPage::SendText(std::move(text));
        const nlohmann::json& message = received.back();
        // Only a progress form that has controls gets the click; the click goes back through the
        // same channel as a user's.
        if (message["type"] == "form.open" && message["form"]["kind"] == "progress" &&
            !message["form"]["controls"].empty())
            Event(message["id"], "btnCancel", "click");
    }
};

TEST_F(AddDocument, CancelStopsBetweenPagesAndKeepsThePagesMadeSoFar) {
    // The cancelling page replaces the fixture's page on the channel; RunPending lets the attach
    // settle before the request.
    auto cancelling = std::make_shared<CancellingPage>(*channel);
    channel->Attach(cancelling);
    loop.RunPending();
    // Twenty pages leave room for the Cancel to land between pages rather than after the last one.
    lwtest::MakePdf(folder / "pics" / "Long.pdf", lwtest::PdfPages(20));
    cancelling->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(), {"Long.pdf"}));
    Request("f2d_BtnAddDocumentClick");
    const auto captions = Captions();
    // At least one page is made before the Cancel is seen, and fewer than all twenty.
    ASSERT_GE(captions.size(), 1u);
    EXPECT_LT(captions.size(), 20u);
    for (std::size_t i = 0; i < captions.size(); ++i)
        EXPECT_EQ(captions[i], "Long \u2013 page " + std::to_string(i + 1));
    // The log must give the count actually made, so it is built from the number of captions.
    EXPECT_THAT(LogText(), HasSubstr("cancelled after " + std::to_string(captions.size()) + " of 20 pages"));
    EXPECT_FALSE(commands->IsBusy());
}

TEST_F(AddDocument, ADocumentThatCannotBeReadIsNamedWithItsReasonAndChangesNothing) {
    // A text file with a .pdf name: the check must look at the content, not at the extension.
    lwtest::WriteText(folder / "pics" / "Notes.pdf", "just some notes\n");
    page->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(), {"Notes.pdf"}));
    // A second answer closes the error box; without it the scripted page would record the box as
    // unexpected.
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    Request("f2d_BtnAddDocumentClick");
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    // Form 0 is the open dialog and form 1 the message box.
    const nlohmann::json box = page->opened.at(1);
    EXPECT_EQ(box["kind"], "messageBox");
    EXPECT_EQ(box["text"], "Cannot read the document \"" + (folder / "pics" / "Notes.pdf").string() +
                               "\": it is not a PDF document\n\nNo page was added.");
    // No page is added and the project stays unmodified, so a failed read leaves nothing to undo
    // or save.
    EXPECT_EQ(Project().BookPages->Count(), 0);
    EXPECT_FALSE(commands->IsModified());
    EXPECT_THAT(LogText(), HasSubstr("[Host]: Error:Cannot read the document"));
    EXPECT_FALSE(commands->IsBusy());
}

TEST_F(AddDocument, ARendererThatCrashesLeavesTheHostRunningWithItsMessage) {
    // A stand-in for a renderer that a damaged document makes crash.
    const fs::path crashing = folder / "crashing-renderer";
    // The script kills itself with SIGSEGV, which is signal 11 in the expected message.
    lwtest::WriteText(crashing, "#!/bin/sh\nkill -SEGV $$\n");
    // owner_all makes the script executable, so it runs as the renderer.
    fs::permissions(crashing, fs::perms::owner_all);
    // New page commands whose setup names the crashing script as the renderer; the other two
    // places stay the fixture's.
    auto replaced = std::make_unique<TPageCommands>(*commands, editor, ui, PageCommandsSetup{folder / "program", Temp(), crashing});
    // The raw pointer is taken before ownership moves to the form, so the fixture keeps reaching
    // the new commands.
    pages = replaced.get();
    form.SetPages(std::move(replaced));
    // Attach is called only after the form owns the new commands.
    pages->Attach();
    lwtest::MakePdf(folder / "pics" / "Damaged.pdf", lwtest::PdfPages(2));
    page->answers.push_back(PageTestUiPage::ChooseFiles((folder / "pics").string(), {"Damaged.pdf"}));
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    Request("f2d_BtnAddDocumentClick");

    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    const std::string text = page->opened.at(1)["text"];
    EXPECT_THAT(text, HasSubstr("Cannot read the document \"" + (folder / "pics" / "Damaged.pdf").string() + "\""));
    EXPECT_THAT(text, HasSubstr("the renderer stopped (signal 11"));
    EXPECT_EQ(Project().BookPages->Count(), 0);
    EXPECT_FALSE(commands->IsBusy());
    // The program goes on: the next request works.
    Request("f2d_BtnBlankPhotoClick");
    EXPECT_EQ(Project().BookPages->Count(), 1);
}

} // namespace
} // namespace lw
