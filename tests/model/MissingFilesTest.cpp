// The missing-file check on real files: the list's order, kinds and conditions, its lines, the
// working-copy remake in the same walk, Delete's steps, Locate...'s relinking, and paths that
// cannot be looked at.
#include "model/MissingFiles.h"
#include "model/Project.h"
#include "platform/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace lw {
namespace {

namespace fs = std::filesystem;
using Kind = MissingFileKind;

// Tests the missing-file check against real files that each test creates in its own fresh folder,
// named after the test. ListMissingFiles walks the project in a fixed order (tracks, the stage,
// cover and bar backgrounds, the button movie, then the pages). Along the way it can call back for
// each page whose working image needs remaking, and MissingFileLines turns the result into
// "[Kind]:  path" lines. DeleteMissingFiles clears references or removes pages and returns how
// many pages it removed. RelinkMissingFiles looks for missing files by name in one folder and
// returns how many listed entries it repointed. Present writes a real file, Gone names a path
// under a folder never created, and FillPresent builds a complete project that the cases then
// break one reference at a time.
class MissingFilesTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so files written by one test never make another
    // test's paths present.
    MissingFilesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = test::FreshFolder(std::string("model/MissingFiles.") + info->name());
    }

    // A file that exists, under the test's folder.
    std::string Present(const std::string& name) {
        // Writes a one-character file and returns its path as a string, the form the model stores.
        const fs::path file = folder / name;
        test::WriteText(file, "x");
        return file.string();
    }
    // A path under the test's folder where no file is.
    std::string Gone(const std::string& name) const { return (folder / "gone" / name).string(); }

    // A page whose content (and working copy) is `content`.
    TBookPage* AddPage(TProject& project, const std::string& content, const std::string& guid = "") {
        // The working copy under Temp is always written, so a page is listed only for its content
        // unless a test breaks the copy; the guid prefix gives pages with different guids
        // different copies.
        TBookPage* page = project.BookPages->Add();
        page->Photo->SrcFileName = content;
        page->Photo->ResizeFileName = Present("Temp/" + guid + "copy.jpg");
        page->Photo->GUID = guid;
        return page;
    }

    // A project whose every named file exists: a track, the three backgrounds shown, the button
    // movie, five pages with backgrounds on the first two.
    void FillPresent(TProject& project) {
        // A new project already has one track, which is filled here rather than added.
        project.Audios->Items(0)->SrcFileName = Present("music/one.mp3");
        project.Background->UseFile = true;
        project.Background->SrcFileName = Present("bg/stage.jpg");
        project.Cover->Background->UseFile = true;
        project.Cover->Background->SrcFileName = Present("bg/cover.jpg");
        // The bar image is set without touching UseBg, so the default counts as shown, while the
        // stage and cover backgrounds need UseFile set before they are checked.
        project.ControlButton->TopBackground->SrcFileName = Present("bar/top.png");
        project.ControlButton->SrcFileName = Present("bar/buttons.swf");
        // Pages get guids 0 to 4, which the tests read back to check page order after deletions.
        for (int i = 0; i < 5; ++i)
            AddPage(project, Present("photos/p" + std::to_string(i) + ".jpg"), std::to_string(i));
        for (int i = 0; i < 2; ++i) {
            project.BookPages->Items(i)->Background->UseFile = true;
            project.BookPages->Items(i)->Background->SrcFileName = Present("bg/page" + std::to_string(i) + ".jpg");
        }
    }

    fs::path folder;
};

TEST_F(MissingFilesTest, AProjectWhoseFilesAllExistListsNothingAndRemakesNothing) {
    TProject project;
    FillPresent(project);
    int remade = 0;
    // The callback counts working-image remakes; with every file and copy present, none are
    // needed.
    EXPECT_TRUE(ListMissingFiles(project, [&](TBookPage&) { ++remade; }).empty());
    EXPECT_EQ(remade, 0);
    TProject fresh; // the new-project defaults name no file at all
    EXPECT_TRUE(ListMissingFiles(fresh).empty());
}

TEST_F(MissingFilesTest, EveryKindIsListedInTheCheckOrderWithItsLine) {
    TProject project;
    project.Audios->Items(0)->SrcFileName = Gone("a.mp3");
    project.Audios->Add()->SrcFileName = ""; // no music file: never listed
    project.Audios->Add()->SrcFileName = Gone("b.mp3");
    project.Background->UseFile = true;
    project.Background->SrcFileName = Gone("stage.jpg");
    project.Cover->Background->UseFile = true;
    project.Cover->Background->SrcFileName = Gone("cover.jpg");
    project.ControlButton->TopBackground->SrcFileName = Gone("top.png");
    project.ControlButton->SrcFileName = Gone("buttons.swf");
    // Pages added here keep the default FileType and no PDFFile, so their content is checked.
    AddPage(project, Gone("p0.jpg"));
    TBookPage* second = AddPage(project, Gone("p1.jpg"));
    second->Background->UseFile = true;
    second->Background->SrcFileName = Gone("page1.jpg");
    AddPage(project, Gone("p2.png"));

    // The empty-named track is absent, and the second page's background is listed before that
    // page's own photo.
    const std::vector<MissingFile> expected = {
        {Kind::Audio, Gone("a.mp3")},           {Kind::Audio, Gone("b.mp3")},
        {Kind::SwfBackground, Gone("stage.jpg")}, {Kind::CoverBackground, Gone("cover.jpg")},
        {Kind::BarBackground, Gone("top.png")}, {Kind::ControlButton, Gone("buttons.swf")},
        {Kind::Photo, Gone("p0.jpg")},          {Kind::BookBackground, Gone("page1.jpg")},
        {Kind::Photo, Gone("p1.jpg")},          {Kind::Photo, Gone("p2.png")},
    };
    const std::vector<MissingFile> missing = ListMissingFiles(project);
    EXPECT_EQ(missing, expected);
    // One line per entry: the kind name in brackets, a colon, two spaces, then the path.
    const std::vector<std::string> lines = MissingFileLines(missing);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "[Audio]:  " + Gone("a.mp3"));
    EXPECT_EQ(lines[2], "[SWF Background]:  " + Gone("stage.jpg"));
    EXPECT_EQ(lines[3], "[Cover Background]:  " + Gone("cover.jpg"));
    EXPECT_EQ(lines[4], "[Bar Background]:  " + Gone("top.png"));
    EXPECT_EQ(lines[5], "[ControlButton]:  " + Gone("buttons.swf"));
    EXPECT_EQ(lines[7], "[Book Background]:  " + Gone("page1.jpg"));
    EXPECT_EQ(lines[9], "[Photo]:  " + Gone("p2.png"));
}

// One missing reference at a time in an otherwise complete project: whether the check lists it,
// and what Delete leaves.
TEST_F(MissingFilesTest, WhatIsListedAndWhatDeleteClears) {
    // listed says whether the one broken reference is reported; cleared says whether isCleared
    // holds after DeleteMissingFiles.
    struct Case {
        const char* name;
        std::function<void(TProject&, const std::string& gone)> breakIt;
        bool listed;
        bool cleared; // by Delete
        std::function<bool(const TProject&)> isCleared;
    };
    // Only the shown stage background is listed. Hidden stage, cover and bar images and the first
    // two pages' backgrounds are not listed, yet Delete clears them, the hidden stage losing both
    // its names. The back cover, the bottom bar image and the third page's background are neither
    // listed nor cleared.
    const std::vector<Case> cases = {
        {"stage background shown",
         [](TProject& p, const std::string& g) { p.Background->SrcFileName = g; },
         true, true, [](const TProject& p) { return p.Background->SrcFileName.empty(); }},
        {"stage background not shown",
         [](TProject& p, const std::string& g) {
             p.Background->UseFile = false;
             p.Background->SrcFileName = g;
             p.Background->ModifiedFileName = g;
         },
         false, true,
         [](const TProject& p) { return p.Background->SrcFileName.empty() && p.Background->ModifiedFileName.empty(); }},
        {"cover background not shown",
         [](TProject& p, const std::string& g) {
             p.Cover->Background->UseFile = false;
             p.Cover->Background->SrcFileName = g;
         },
         false, true, [](const TProject& p) { return p.Cover->Background->SrcFileName.empty(); }},
        {"bar images not shown",
         [](TProject& p, const std::string& g) {
             p.ControlButton->UseBg = false;
             p.ControlButton->TopBackground->SrcFileName = g;
         },
         false, true, [](const TProject& p) { return p.ControlButton->TopBackground->SrcFileName.empty(); }},
        {"back-cover background",
         [](TProject& p, const std::string& g) {
             p.BackCover->Background->UseFile = true;
             p.BackCover->Background->SrcFileName = g;
         },
         false, false, [](const TProject& p) { return p.BackCover->Background->SrcFileName.empty(); }},
        {"bottom bar image",
         [](TProject& p, const std::string& g) { p.ControlButton->BottomBackground->SrcFileName = g; },
         false, false, [](const TProject& p) { return p.ControlButton->BottomBackground->SrcFileName.empty(); }},
        {"first page's background",
         [](TProject& p, const std::string& g) { p.BookPages->Items(0)->Background->SrcFileName = g; },
         false, true, [](const TProject& p) { return p.BookPages->Items(0)->Background->SrcFileName.empty(); }},
        {"second page's background not shown",
         [](TProject& p, const std::string& g) {
             p.BookPages->Items(1)->Background->UseFile = false;
             p.BookPages->Items(1)->Background->SrcFileName = g;
         },
         false, true, [](const TProject& p) { return p.BookPages->Items(1)->Background->SrcFileName.empty(); }},
        {"third page's background",
         [](TProject& p, const std::string& g) {
             p.BookPages->Items(2)->Background->UseFile = true;
             p.BookPages->Items(2)->Background->SrcFileName = g;
         },
         false, false, [](const TProject& p) { return p.BookPages->Items(2)->Background->SrcFileName.empty(); }},
        {"second page's background of a document page",
         [](TProject& p, const std::string& g) {
             p.BookPages->Items(1)->Photo->PDFFile = "/docs/a.pdf";
             p.BookPages->Items(1)->Background->SrcFileName = g;
         },
         false, true, [](const TProject& p) { return p.BookPages->Items(1)->Background->SrcFileName.empty(); }},
    };
    // Each case starts from the complete project, so any listed entry or cleared field comes from
    // its single broken reference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProject project;
        FillPresent(project);
        const std::string gone = Gone("file.jpg");
        c.breakIt(project, gone);
        const std::vector<MissingFile> missing = ListMissingFiles(project);
        EXPECT_EQ(missing.size(), c.listed ? 1u : 0u);
        if (c.listed && !missing.empty()) {
            EXPECT_EQ(missing[0].path, gone);
        }
        // Only non-page references are broken here, so Delete removes no page and returns 0.
        EXPECT_EQ(DeleteMissingFiles(project), 0);
        EXPECT_EQ(project.BookPages->Count(), 5);
        EXPECT_EQ(c.isCleared(project), c.cleared);
    }
}

TEST_F(MissingFilesTest, OneMissingPictureInAFivePageBookLeavesFourPagesInOrder) {
    TProject project;
    FillPresent(project);
    const std::string moved = Gone("p2.jpg");
    // Only the third page's content is gone; its working copy still exists.
    project.BookPages->Items(2)->Photo->SrcFileName = moved;
    EXPECT_EQ(MissingFileLines(ListMissingFiles(project)), std::vector<std::string>{"[Photo]:  " + moved});
    // Delete removes that one page and returns 1, and the remaining guids show the order is kept
    // with the gap closed.
    EXPECT_EQ(DeleteMissingFiles(project), 1);
    std::vector<std::string> order;
    for (const TBookPage* page : *project.BookPages)
        order.push_back(page->Photo->GUID);
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "3", "4"}));
    EXPECT_TRUE(ListMissingFiles(project).empty());
}

TEST_F(MissingFilesTest, PagesThatAreNotTestedAreNotListedButDeleteRemovesThem) {
    TProject project;
    FillPresent(project);
    // A page with a PDFFile and a page whose FileType is flv are not checked, so their gone
    // content is not listed, yet Delete still removes both.
    project.BookPages->Items(0)->Photo->PDFFile = "/docs/a.pdf";
    project.BookPages->Items(0)->Photo->SrcFileName = Gone("a.swf");
    project.BookPages->Items(1)->Photo->FileType = "flv";
    project.BookPages->Items(1)->Photo->SrcFileName = Gone("clip.flv");
    project.BookPages->Items(2)->Photo->SrcFileName = ""; // tested and listed with an empty path
    EXPECT_EQ(MissingFileLines(ListMissingFiles(project)), std::vector<std::string>{"[Photo]:  "});
    // Three pages removed: the two unchecked ones and the empty-named one, which leaves guid 3
    // first.
    EXPECT_EQ(DeleteMissingFiles(project), 3);
    ASSERT_EQ(project.BookPages->Count(), 2);
    EXPECT_EQ(project.BookPages->Items(0)->Photo->GUID, "3");
}

TEST_F(MissingFilesTest, DeleteKeepsTheTracksAndPresentFiles) {
    TProject project;
    FillPresent(project);
    const std::string kept = project.Audios->Items(0)->SrcFileName;
    project.Audios->Add()->SrcFileName = Gone("b.mp3");
    project.Audios->Add()->SrcFileName = "";
    project.ControlButton->SrcFileName = Gone("buttons.swf");
    // The missing track loses its file name but stays in the list, so three tracks remain and the
    // gone b.mp3 reads back empty. The missing button movie is cleared too.
    DeleteMissingFiles(project);
    ASSERT_EQ(project.Audios->Count(), 3);
    EXPECT_EQ(project.Audios->Items(0)->SrcFileName, kept);
    EXPECT_EQ(project.Audios->Items(1)->SrcFileName, "");
    EXPECT_EQ(project.ControlButton->SrcFileName, "");
    EXPECT_FALSE(project.Background->SrcFileName.empty());
    EXPECT_EQ(project.BookPages->Count(), 5);
}

TEST_F(MissingFilesTest, TheWalkRemakesMissingWorkingImagesOfPresentImagePagesOnly) {
    TProject project;
    FillPresent(project);
    auto page = [&](int i) -> TPhoto& { return *project.BookPages->Items(i)->Photo; };
    page(0).ResizeFileName = Gone("copy0.jpg");           // image, copy gone: remade
    page(1).ResizeFileName = "";                          // image, no copy named: remade
    page(2).SrcFileName = Present("photos/movie.SWF");    // a movie: nothing to remake
    page(2).ResizeFileName = Gone("copy2.jpg");
    page(3).SrcFileName = Gone("p3.jpg");                 // content gone: listed, not remade
    page(3).ResizeFileName = Gone("copy3.jpg");
    page(4).FileType = "flv";                             // not tested
    page(4).ResizeFileName = Gone("copy4.jpg");
    std::vector<std::string> remade;
    const auto missing = ListMissingFiles(project, [&](TBookPage& p) { remade.push_back(p.Photo->GUID); });
    // The upper-case .SWF extension still marks a movie. Page 3 is listed but not remade, and the
    // missing copies of the movie and flv pages are not listed at all.
    EXPECT_EQ(remade, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(missing.size(), 1u);
}

TEST_F(MissingFilesTest, LocateRelinksWhatIsFoundByNameAndLeavesTheRest) {
    TProject project;
    FillPresent(project);
    const fs::path moved = folder / "moved";
    // Two photos and the stage background moved; one photo deleted; a track stored with a
    // backslash path from another system, found by its name.
    project.BookPages->Items(1)->Photo->SrcFileName = Gone("p1.jpg");
    project.BookPages->Items(3)->Photo->SrcFileName = Gone("p3.jpg");
    project.BookPages->Items(4)->Photo->SrcFileName = Gone("lost.jpg");
    project.Background->SrcFileName = Gone("stage.jpg");
    project.Background->ModifiedFileName = Gone("stage.jpg");
    project.Audios->Items(0)->SrcFileName = "C:\\Users\\Ann\\Music\\song one.mp3";
    for (const char* name : {"p1.jpg", "p3.jpg", "stage.jpg", "song one.mp3"})
        test::WriteText(moved / name, "y");
    fs::create_directories(moved / "lost.jpg"); // a folder of that name is not the file

    // Five entries: three photos, the stage background, and the track whose backslash path cannot
    // name a file here.
    EXPECT_EQ(ListMissingFiles(project).size(), 5u);
    // Four, counted per listed entry: the stage background's source and modified names both move
    // but count once, and lost.jpg stays because a folder of that name is no match.
    EXPECT_EQ(RelinkMissingFiles(project, moved), 4);
    EXPECT_EQ(project.BookPages->Items(1)->Photo->SrcFileName, (moved / "p1.jpg").string());
    EXPECT_EQ(project.BookPages->Items(3)->Photo->SrcFileName, (moved / "p3.jpg").string());
    EXPECT_EQ(project.Background->SrcFileName, (moved / "stage.jpg").string());
    EXPECT_EQ(project.Background->ModifiedFileName, (moved / "stage.jpg").string());
    // Only the part after the last backslash is used as the name, so the track is found in the
    // moved folder.
    EXPECT_EQ(project.Audios->Items(0)->SrcFileName, (moved / "song one.mp3").string());
    EXPECT_EQ(ListMissingFiles(project), (std::vector<MissingFile>{{Kind::Photo, Gone("lost.jpg")}}));
    // A second look in the same folder finds nothing more and changes nothing.
    EXPECT_EQ(RelinkMissingFiles(project, moved), 0);
    // A folder that does not exist finds nothing and returns 0.
    EXPECT_EQ(RelinkMissingFiles(project, folder / "no such folder"), 0);
    EXPECT_EQ(project.BookPages->Count(), 5);
}

TEST_F(MissingFilesTest, LocateMovesADocumentPageWithItsDocument) {
    TProject project;
    FillPresent(project);
    TPhoto& page = *project.BookPages->Items(0)->Photo;
    // A document page whose source and PDFFile name the same missing document.
    page.SrcFileName = page.PDFFile = Gone("report.pdf");
    page.PDFPageFile = "3";
    const fs::path moved = folder / "moved";
    test::WriteText(moved / "report.pdf", "%PDF");
    // Relinking moves PDFFile along with the source, counts it once, and leaves PDFPageFile as it
    // was.
    EXPECT_EQ(RelinkMissingFiles(project, moved), 1);
    EXPECT_EQ(page.SrcFileName, (moved / "report.pdf").string());
    EXPECT_EQ(page.PDFFile, page.SrcFileName);
    EXPECT_EQ(page.PDFPageFile, "3");
}

TEST_F(MissingFilesTest, LocateLeavesPresentFilesAndUnnamedReferencesAlone) {
    TProject project;
    FillPresent(project);
    const std::string present = project.BookPages->Items(0)->Photo->SrcFileName;
    project.BookPages->Items(1)->Photo->SrcFileName = "";
    project.BookPages->Items(2)->Photo->SrcFileName = Gone("..");
    const fs::path other = folder / "other";
    test::WriteText(other / "p0.jpg", "z"); // same name as a present file
    test::WriteText(other / "buttons.swf", "z");
    // Files with the names of present references are not taken, since only missing references are
    // relinked, and the empty name is not searched for.
    EXPECT_EQ(RelinkMissingFiles(project, other), 0);
    EXPECT_EQ(project.BookPages->Items(0)->Photo->SrcFileName, present);
    EXPECT_EQ(project.BookPages->Items(1)->Photo->SrcFileName, "");
}

TEST_F(MissingFilesTest, PathsThatCannotBeLookedAtCountAsMissingAndNeverStopTheCheck) {
    const std::string plain = Present("plain.txt");
    const std::string odd = Present("caf\xE9 \xFF.jpg"); // not UTF-8, but a real file name here
    // Each path paired with whether it names a regular file. Only the odd-byte name exists; a path
    // through a file, an over-long component, an embedded NUL, a folder and the relative path all
    // give false.
    const std::vector<std::pair<std::string, bool>> paths = {
        {odd, true},
        {(folder / "gone" / "caf\xE9.jpg").string(), false},
        {plain + "/under a file.jpg", false},
        {(folder / std::string(300, 'n') / "long.jpg").string(), false},
        {(folder / std::string(300, 'n')).string(), false},
        {plain + std::string("\0/x.jpg", 7), false},
        {folder.string(), false}, // a folder is not a file
        {"relative/path.jpg", false},
    };
    // For each path, FileIsThere, the check and Delete must agree, and none of them may throw.
    for (const auto& [path, there] : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileIsThere(path), there);
        TProject project;
        AddPage(project, path);
        EXPECT_EQ(ListMissingFiles(project).size(), there ? 0u : 1u);
        // Delete removes the page exactly when the check lists it.
        EXPECT_EQ(DeleteMissingFiles(project), there ? 0 : 1);
    }
}

TEST_F(MissingFilesTest, AFileInAFolderWithoutSearchPermissionIsMissing) {
    // Root is not held back by permission bits, so the file would still be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    const std::string hidden = Present("locked/p.jpg");
    // With no permissions on its folder, the existing file cannot be looked up and must count as
    // missing.
    fs::permissions(folder / "locked", fs::perms::none);
    TProject project;
    AddPage(project, hidden);
    EXPECT_EQ(ListMissingFiles(project).size(), 1u);
    // Gives the owner access again so the folder can be handled after the test.
    fs::permissions(folder / "locked", fs::perms::owner_all);
}

TEST(MissingFileKinds, Names) {
    // These are the texts inside the brackets of each line; SWF Background has a space and
    // ControlButton has none.
    EXPECT_EQ(MissingFileKindName(MissingFileKind::Audio), "Audio");
    EXPECT_EQ(MissingFileKindName(MissingFileKind::SwfBackground), "SWF Background");
    EXPECT_EQ(MissingFileKindName(MissingFileKind::ControlButton), "ControlButton");
    // StoredFileName keeps what follows the last slash or backslash, so a path ending in a
    // separator gives an empty name and a bare name is returned as is.
    EXPECT_EQ(StoredFileName("C:\\a\\b c.jpg"), "b c.jpg");
    EXPECT_EQ(StoredFileName("/a/b/"), "");
    EXPECT_EQ(StoredFileName("plain"), "plain");
}

} // namespace
} // namespace lw
