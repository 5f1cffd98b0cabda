// The pickers' folder listings, the file list text, what a pick changes in the project and tells
// the editor, the file Cancel puts back, and the two control-bar requests.
#include "AppearanceTestKit.h"

#include "appearance/ControlBarRequests.h"
#include "appearance/PickerTargets.h"
#include "bridge/BadRequest.h"
#include "bridge/EditorBridge.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/ScriptedFlashControl.h"
#include "loop/MessageLoop.h"

#include <vector>

namespace lw::test {
namespace {

namespace fs = std::filesystem;

// Gives the pick functions an editor bridge whose scripted control records each request sent.
class PickerTargets : public AppearanceFolder {
protected:
    // The name and arguments of the last request sent to the editor.
    std::pair<std::string, std::vector<std::string>> LastSent() {
        // With nothing sent, returns an empty name and no arguments.
        if (control.sent.empty())
            return {};
        TFlashParamParser parser(control.sent.back());
        return {parser.FunctionName(), parser.Params()};
    }

    // Absolute forward-slash path under the program folder, the form the pick functions store and
    // send.
    std::string Path(const std::string& relative) const { return (program / relative).generic_string(); }

    MessageLoop loop;
    ScriptedFlashControl control;
    EditorBridge editor{loop, control};
};

// For each key, checks the window kind, the folder relative to the program folder, the title
// PickerTitle derives, and the request a pick sends. Lookup is exact and case-sensitive: "pagebg"
// and the empty string find nothing, as do keys with no picker.
TEST_F(PickerTargets, EveryTargetKeyHasItsWindowFolderAndTitle) {
    struct Case {
        const char* key;
        PickerWindow window;
        const char* folder;
        const char* title;
        const char* request;
    };
    const Case cases[] = {
        {"SWFBg", PickerWindow::SwfBgForm, "res/SwfBg/Static", "Swf Background", "d2f_ThumbFormSelect_SWFBg"},
        {"PageBg", PickerWindow::ThumbForm, "res/PageBg", "Page Background", "d2f_ThumbFormSelect_PageBg"},
        {"ThumbBg", PickerWindow::ThumbForm, "res/PageBg", "Thumbnail Background", "d2f_ThumbFormSelect_ThumbBg"},
        {"TableContentBg", PickerWindow::ThumbForm, "res/PageBg", "Contents Background", "d2f_ThumbFormSelect_TableContentBg"},
        {"CoverBg", PickerWindow::ThumbForm, "res/PageBg", "Cover Background", "d2f_ThumbFormSelect_CoverBg"},
        {"BackCoverBg", PickerWindow::ThumbForm, "res/PageBg", "BackCover Background", "d2f_ThumbFormSelect_BackCoverBg"},
        {"ControlBar", PickerWindow::ControlBarForm, "res/ControlBar/Background", "Control Bar", "d2f_ControlBarFormSelect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PickerTarget* target = FindPickerTarget(c.key);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->window, c.window);
        EXPECT_EQ(target->folder, c.folder);
        EXPECT_EQ(PickerTitle(*target), c.title);
        EXPECT_EQ(target->selectRequest, c.request);
    }
    for (const char* other : {"", "pagebg", "music", "Logo"})
        EXPECT_EQ(FindPickerTarget(other), nullptr) << other;
}

// The listing gives absolute paths grouped by kind: the jpg family first (a.jpg, c.JPG, e.jpeg,
// with extension case ignored), then png, then gif, each group in name order. The bmp, the text
// file, the dot-file and the directory named folder.jpg are skipped.
TEST_F(PickerTargets, BackgroundFolderListsKindByKindAndSkipsTheRest) {
    for (const char* name : {"b.png", "a.jpg", "c.JPG", "d.gif", "e.jpeg", ".hidden.jpg", "notes.txt", "f.bmp"})
        Install(std::string("res/PageBg/") + name);
    fs::create_directories(program / "res/PageBg/folder.jpg");
    const PickerTarget& target = *FindPickerTarget("PageBg");
    std::vector<std::string> names;
    for (const fs::path& file : ListBackgroundFolder(program / target.folder, target.kinds)) {
        EXPECT_TRUE(file.is_absolute());
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "c.JPG", "e.jpeg", "b.png", "d.gif"}));
    // A folder that does not exist lists nothing rather than failing.
    EXPECT_TRUE(ListBackgroundFolder(program / "res/Missing", target.kinds).empty());
}

// Only an exact "top.png" inside a subfolder counts as a bar, and no bottom.png is required.
// Results come in subfolder name order, 01 before 02.
TEST_F(PickerTargets, ControlBarsNeedExactlyTopPng) {
    Install("res/ControlBar/Background/02/top.png");
    Install("res/ControlBar/Background/02/bottom.png");
    Install("res/ControlBar/Background/01/top.png");
    Install("res/ControlBar/Background/03/Top.png");    // another letter case: not offered
    Install("res/ControlBar/Background/04/bottom.png"); // no top image: not offered
    Install("res/ControlBar/Background/top.png");       // not in a subfolder
    const std::vector<fs::path> bars = ListControlBars(program / "res/ControlBar/Background");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], program / "res/ControlBar/Background/01/top.png");
    EXPECT_EQ(bars[1], program / "res/ControlBar/Background/02/top.png");
}

// Each path becomes one escaped string element, so & becomes &amp; and < > become &lt; &gt;. An
// empty list gives the self-closing "<strings/>".
TEST_F(PickerTargets, FileListTextIsOneStringPerFileInOrder) {
    EXPECT_EQ(FileListText({"/p/a & b.jpg", "/p/<c>.png"}),
              "<strings><string>/p/a &amp; b.jpg</string><string>/p/&lt;c&gt;.png</string></strings>");
    EXPECT_EQ(FileListText({}), "<strings/>");
}

// A page-background pick sets every book page plus the thumbnail and contents pages, leaves the
// cover alone, and sends one request carrying the picked file.
TEST_F(PickerTargets, PageBackgroundPickSetsEveryPageAndTheLabelledPages) {
    auto book = Book(4);
    const PickerTarget& target = *FindPickerTarget("PageBg");
    ApplyBackgroundPick(*book, editor, target, "/bg/Paper.jpg");
    for (TBookPage* page : *book->BookPages)
        EXPECT_EQ(page->Background->SrcFileName, "/bg/Paper.jpg");
    EXPECT_EQ(book->ThumbPage->Background->SrcFileName, "/bg/Paper.jpg");
    EXPECT_EQ(book->TableContentPage->Background->SrcFileName, "/bg/Paper.jpg");
    EXPECT_EQ(book->Cover->Background->SrcFileName, "");
    EXPECT_EQ(LastSent(), (std::pair<std::string, std::vector<std::string>>{"d2f_ThumbFormSelect_PageBg", {"/bg/Paper.jpg"}}));
}

// Each row marks which of the five backgrounds must hold the pick. Both cover keys change both
// covers, and no key but PageBg touches the book pages.
TEST_F(PickerTargets, EachBackgroundTargetChangesItsOwnFiles) {
    struct Case {
        const char* key;
        bool stage, cover, backCover, thumb, contents;
    };
    const Case cases[] = {
        {"SWFBg", true, false, false, false, false},       {"ThumbBg", false, false, false, true, false},
        {"TableContentBg", false, false, false, false, true}, {"CoverBg", false, true, true, false, false},
        {"BackCoverBg", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto book = Book(3);
        ApplyBackgroundPick(*book, editor, *FindPickerTarget(c.key), "/x.png");
        auto is = [](const std::string& file) { return file == "/x.png"; };
        EXPECT_EQ(is(book->Background->SrcFileName), c.stage);
        EXPECT_EQ(is(book->Cover->Background->SrcFileName), c.cover);
        EXPECT_EQ(is(book->BackCover->Background->SrcFileName), c.backCover);
        EXPECT_EQ(is(book->ThumbPage->Background->SrcFileName), c.thumb);
        EXPECT_EQ(is(book->TableContentPage->Background->SrcFileName), c.contents);
        for (TBookPage* page : *book->BookPages)
            EXPECT_EQ(page->Background->SrcFileName, "");
    }
}

// In a 3-page book, all three page-like targets read page one (index 1); cover, back cover and
// stage read their own files. In a 1-page book there is no page one, so PageBg and ThumbBg fall
// back to the thumbnail page and TableContentBg to the contents page.
TEST_F(PickerTargets, CurrentFileComesFromPageOneOrTheLabelledPageOnShortBooks) {
    auto book = Book(3);
    book->BookPages->Items(0)->Background->SrcFileName = "/page0.jpg";
    book->BookPages->Items(1)->Background->SrcFileName = "/page1.jpg";
    book->ThumbPage->Background->SrcFileName = "/thumb.jpg";
    book->TableContentPage->Background->SrcFileName = "/contents.jpg";
    book->Cover->Background->SrcFileName = "/cover.jpg";
    book->BackCover->Background->SrcFileName = "/back.jpg";
    book->Background->SrcFileName = "/stage.jpg";
    const std::pair<const char*, const char*> expected[] = {
        {"PageBg", "/page1.jpg"}, {"ThumbBg", "/page1.jpg"}, {"TableContentBg", "/page1.jpg"},
        {"CoverBg", "/cover.jpg"}, {"BackCoverBg", "/back.jpg"}, {"SWFBg", "/stage.jpg"},
    };
    for (const auto& [key, file] : expected)
        EXPECT_EQ(CurrentBackgroundFile(*book, *FindPickerTarget(key)), file) << key;

    auto small = Book(1);
    small->ThumbPage->Background->SrcFileName = "/thumb.jpg";
    small->TableContentPage->Background->SrcFileName = "/contents.jpg";
    EXPECT_EQ(CurrentBackgroundFile(*small, *FindPickerTarget("PageBg")), "/thumb.jpg");
    EXPECT_EQ(CurrentBackgroundFile(*small, *FindPickerTarget("ThumbBg")), "/thumb.jpg");
    EXPECT_EQ(CurrentBackgroundFile(*small, *FindPickerTarget("TableContentBg")), "/contents.jpg");
}

// The bottom image is bottom.png beside the picked top.png. Name and margins from config.ini's
// [Info] section go to both images. The request carries top, bottom, name, then left, right, top,
// bottom as text.
TEST_F(PickerTargets, ControlBarPickTakesBottomImageMarginsAndName) {
    Install("res/ControlBar/Background/05/top.png");
    Install("res/ControlBar/Background/05/config.ini", "[Info]\nLeft=30\nRight=31\nTop=7\nBottom=8\n");
    Install("res/ControlBar/Background/06/top.png"); // no config.ini
    auto book = Book(2);
    const TControlButton& bar = *book->ControlButton;

    ApplyControlBarPick(*book, editor, {Path("res/ControlBar/Background/05/top.png"), "05"});
    EXPECT_EQ(bar.TopBackground->SrcFileName, Path("res/ControlBar/Background/05/top.png"));
    EXPECT_EQ(bar.BottomBackground->SrcFileName, Path("res/ControlBar/Background/05/bottom.png"));
    for (const TBarBackground* background : {bar.TopBackground.get(), bar.BottomBackground.get()}) {
        EXPECT_EQ(background->Name, "05");
        EXPECT_EQ((std::vector<int>{background->Left, background->Right, background->Top, background->Bottom}),
                  (std::vector<int>{30, 31, 7, 8}));
    }
    EXPECT_EQ(LastSent(), (std::pair<std::string, std::vector<std::string>>{
                              "d2f_ControlBarFormSelect",
                              {Path("res/ControlBar/Background/05/top.png"), Path("res/ControlBar/Background/05/bottom.png"), "05",
                               "30", "31", "7", "8"}}));

    // Without config.ini, the margins become 20, 20, 10, 10.
    ApplyControlBarPick(*book, editor, {Path("res/ControlBar/Background/06/top.png"), "06"});
    EXPECT_EQ((std::vector<int>{bar.TopBackground->Left, bar.TopBackground->Right, bar.TopBackground->Top,
                                bar.TopBackground->Bottom}),
              (std::vector<int>{20, 20, 10, 10}));

    // An empty top image (a project that had no bar) empties both images.
    ApplyControlBarPick(*book, editor, {"", ""});
    EXPECT_EQ(bar.TopBackground->SrcFileName, "");
    EXPECT_EQ(bar.BottomBackground->SrcFileName, "");
    EXPECT_EQ(bar.BottomBackground->Left, 20);
}

// OnCtrlButtonChange stores its single argument as the button set's file. OnUseCtrlBg's three
// arguments set UseBg, then UseFile and FillType on both bar backgrounds.
TEST_F(PickerTargets, ControlBarRequestsSetTheSetAndTheBarBackgrounds) {
    auto book = Book(1);
    AppearanceTarget target{*book, program, editor};
    OnCtrlButtonChange(target, RequestArgs("f2d_CtrlButtonChange", {"/p/res/ControlBar/Button/Round-Gold.swf"}));
    EXPECT_EQ(book->ControlButton->SrcFileName, "/p/res/ControlBar/Button/Round-Gold.swf");

    OnUseCtrlBg(target, RequestArgs("f2d_UseCtrlBg", {"false", "true", "tile"}));
    const TControlButton& bar = *book->ControlButton;
    EXPECT_FALSE(bar.UseBg);
    for (const TBarBackground* background : {bar.TopBackground.get(), bar.BottomBackground.get()}) {
        EXPECT_TRUE(background->UseFile);
        EXPECT_EQ(background->FillType, "tile");
    }
    // An argument that does not convert changes nothing.
    const std::string before = book->GetXML();
    // A non-boolean argument, a missing argument or no argument at all throws BadRequest. The
    // unchanged project XML shows that nothing is applied before every argument has been checked.
    EXPECT_THROW(OnUseCtrlBg(target, RequestArgs("f2d_UseCtrlBg", {"true", "maybe", "stretch"})), BadRequest);
    EXPECT_THROW(OnUseCtrlBg(target, RequestArgs("f2d_UseCtrlBg", {"true", "false"})), BadRequest);
    EXPECT_THROW(OnCtrlButtonChange(target, RequestArgs("f2d_CtrlButtonChange", {})), BadRequest);
    EXPECT_EQ(book->GetXML(), before);
}

} // namespace
} // namespace lw::test
