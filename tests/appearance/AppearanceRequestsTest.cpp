// The appearance requests on a project, as the editor sends them: the background targets, the
// thumbnail page, title and page-text switches and styles, text elements, the scene effect, and
// requests that name nothing or do not convert.
#include "AppearanceTestKit.h"

#include "bridge/EditorBridge.h"
#include "loop/MessageLoop.h"
#include "bridge/ScriptedFlashControl.h"
#include "appearance/AppearanceRequests.h"
#include "bridge/BadRequest.h"
#include "bridge/FlashParamHandler.h"

#include <vector>

namespace lw::test {
namespace {

// Fixture for the appearance requests. Each request gets a target built from the project, the
// program folder made by AppearanceFolder, and the editor bridge, so a handler can read installed
// files and write to the editor. Whatever the bridge passes to the editor is recorded in
// control.sent.
class AppearanceRequests : public AppearanceFolder {
protected:
    using Handler = void (*)(AppearanceTarget&, const RequestArgs&);

    // A fresh target is built for every call, so no state carries between requests except what the
    // handler wrote into the project. A BadRequest thrown by the handler is not caught here; it
    // reaches the test.
    void Run(TProject& project, Handler handler, const std::string& name, std::vector<std::string> args) {
        AppearanceTarget target{project, program, editor};
        handler(target, RequestArgs(name, std::move(args)));
    }

    // Members are initialised in declaration order, so loop and control already exist when editor
    // is constructed from them; declaring editor first would hand it unconstructed objects.
    MessageLoop loop;
    ScriptedFlashControl control;
    EditorBridge editor{loop, control};
};

// Returns the page background colours in page order. On a fresh Book(n) this reads 1000, 1001 and
// so on, so one changed value shows which page a request reached.
std::vector<std::uint32_t> PageColors(const TProject& project) {
    std::vector<std::uint32_t> colors;
    for (TBookPage* page : *project.BookPages)
        colors.push_back(page->Background->Color);
    return colors;
}

// A PageBg colour lands on the page at index 1 and on the thumbnail and contents pages. Traced:
// Book(5) starts at 1000..1004, and a request for 255 gives 1000, 255, 1002, 1003, 1004. The
// PageBg file switch instead reaches every page but leaves the cover alone.
TEST_F(AppearanceRequests, PageColourReachesPageOneOnlyAndTheFileSwitchEveryPage) {
    auto book = Book(5);
    Run(*book, &OnStyleColorChange, "f2d_StyleColorChange", {"255", "PageBg"});
    EXPECT_EQ(PageColors(*book), (std::vector<std::uint32_t>{1000, 255, 1002, 1003, 1004}));
    EXPECT_EQ(book->ThumbPage->Background->Color, 255u);
    EXPECT_EQ(book->TableContentPage->Background->Color, 255u);

    Run(*book, &OnUseBg, "f2d_UseBg", {"true", "tile", "PageBg"});
    for (TBookPage* page : *book->BookPages) {
        EXPECT_TRUE(page->Background->UseFile);
        EXPECT_EQ(page->Background->FillType, "tile");
    }
    EXPECT_TRUE(book->ThumbPage->Background->UseFile);
    EXPECT_TRUE(book->TableContentPage->Background->UseFile);
    EXPECT_FALSE(book->Cover->Background->UseFile);

    // A book with fewer than two pages: the labelled pages still take the colour.
    auto small = Book(1);
    Run(*small, &OnStyleColorChange, "f2d_StyleColorChange", {"77", "PageBg"});
    EXPECT_EQ(PageColors(*small), (std::vector<std::uint32_t>{1000}));
    EXPECT_EQ(small->ThumbPage->Background->Color, 77u);
}

TEST_F(AppearanceRequests, EachTargetKeyReachesItsBackgrounds) {
    auto book = Book(2);
    Run(*book, &OnStyleColorChange, "f2d_StyleColorChange", {"11", "CoverBg"});
    EXPECT_EQ(book->Cover->Background->Color, 11u);
    EXPECT_EQ(book->BackCover->Background->Color, 11u);
    Run(*book, &OnStyleColorChange, "f2d_StyleColorChange", {"12", "ControlBar"});
    EXPECT_EQ(book->ControlButton->TopBackground->Color, 12u);
    EXPECT_EQ(book->ControlButton->BottomBackground->Color, 12u);
    // The switch takes "1" and, at the next request, "TRUE" as true; "yes" is rejected in the
    // no-change cases.
    Run(*book, &OnUseBg, "f2d_UseBg", {"1", "stretch", "SWFBg"});
    EXPECT_TRUE(book->Background->UseFile);
    EXPECT_EQ(book->Background->FillType, "stretch");
    Run(*book, &OnUseBg, "f2d_UseBg", {"TRUE", "tile", "CoverBg"});
    EXPECT_TRUE(book->Cover->Background->UseFile);
    EXPECT_TRUE(book->BackCover->Background->UseFile);
    Run(*book, &OnUseBg, "f2d_UseBg", {"false", "tile", "ControlBar"});
    EXPECT_FALSE(book->ControlButton->TopBackground->UseFile);
    EXPECT_FALSE(book->ControlButton->BottomBackground->UseFile);
    Run(*book, &OnSWFBackgroundChange, "f2d_SWFBackgroundChange", {"4294967551", "7"}); // 2^32 + 255
    // 4294967551 comes back as 255, so the colour keeps only the low 32 bits of the parsed number.
    EXPECT_EQ(book->Background->Color, 255u);
    EXPECT_EQ(book->Background->Alpha, 7);
}

// Each case below either returns or throws BadRequest. In both outcomes the project's XML must
// match the snapshot, so a handler may not apply part of a request before failing.
TEST_F(AppearanceRequests, RequestsThatNameNothingChangeNothing) {
    auto book = Book(3);
    // The cover's one text sits at index 0, so index 1 and -1 on the cover fall outside its list.
    // Book(3) has pages 0 to 2, so page 3 is out of range.
    book->Cover->Texts->Add();
    const std::string before = book->GetXML();
    struct Case {
        Handler handler;
        std::string name;
        std::vector<std::string> args;
    };
    // Cases include "pagebg" (wrong case), page indices outside 0..2, the spine and thumbnail
    // kinds that hold no editable text here, "zero", "2O" (a letter O), "half" and "yes". The
    // title case carries one argument fewer than the eight passed in the title test.
    const std::vector<Case> cases{
        {&OnStyleColorChange, "f2d_StyleColorChange", {"5", "SWFBg"}},   // not a colour target
        {&OnStyleColorChange, "f2d_StyleColorChange", {"5", "ThumbBg"}},
        {&OnStyleColorChange, "f2d_StyleColorChange", {"5", "pagebg"}},  // keys are exact
        {&OnUseBg, "f2d_UseBg", {"true", "tile", "music"}},
        {&OnTextAdd, "f2d_TextAdd", {"bookType_Page", "3", "", "10", "20"}},
        {&OnTextAdd, "f2d_TextAdd", {"bookType_Page", "-1", "", "10", "20"}},
        {&OnTextAdd, "f2d_TextAdd", {"bookType_Spine", "0", "", "10", "20"}},
        {&OnTextMoved, "f2d_TextMoved", {"bookType_Cover", "0", "1", "10", "20"}},
        {&OnTextMoved, "f2d_TextMoved", {"bookType_Cover", "0", "-1", "10", "20"}},
        {&OnTextMoved, "f2d_TextMoved", {"bookType_Page", "0", "0", "10", "20"}},
        {&OnTextChanged, "f2d_TextChanged",
         {"bookType_Thumb", "0", "0", "1", "2", "Hi", "3", "14", "Arial", "true", "false", "false", "center"}},
        {&OnTextDelete, "f2d_TextDelete", {"bookType_Cover", "0", "1"}},
        {&OnTextDelete, "f2d_TextDelete", {"bookType_Page", "9", "0"}},
        {&OnTextDelete, "f2d_TextDelete", {"bookType_Spine", "0", "0"}},
        {&OnTextDelete, "f2d_TextDelete", {"bookType_Cover", "0", "zero"}},
        // Arguments that do not convert: nothing of the request has been applied.
        {&OnTextMoved, "f2d_TextMoved", {"bookType_Cover", "0", "0", "10", "2O"}},
        {&OnSWFBackgroundChange, "f2d_SWFBackgroundChange", {"255", "half"}},
        {&OnUseBg, "f2d_UseBg", {"yes", "tile", "PageBg"}},
        {&OnTitleTextChange, "f2d_TitleTextChange", {"New title", "Arial", "12", "0", "true", "false", "false"}},
    };
    // Only BadRequest is swallowed; any other exception fails the test. Every case has at least
    // two arguments, so the failure message can read args[1].
    for (const Case& c : cases) {
        try {
            Run(*book, c.handler, c.name, c.args);
        } catch (const BadRequest&) {
        }
        EXPECT_EQ(book->GetXML(), before) << c.name << " " << c.args[0] << " " << c.args[1];
    }
}

// The title's angle bracket, ampersand and quotes must be stored verbatim, and so must the link's
// query string. The colour 16711680 is 0xFF0000.
TEST_F(AppearanceRequests, TitlePageTextThumbnailPageAndSceneEffect) {
    auto book = Book(2);
    Run(*book, &OnTitleTextChange, "f2d_TitleTextChange",
        {"Summer <& \"friends\"", "Georgia", "28", "16711680", "true", "false", "true", "https://example.org/a?b=1&c=2"});
    EXPECT_EQ(book->TitleText->Text, "Summer <& \"friends\"");
    EXPECT_EQ(book->TitleText->FontName, "Georgia");
    EXPECT_EQ(book->TitleText->FontSize(), 28);
    EXPECT_EQ(book->TitleText->FontColor, 0xFF0000u);
    EXPECT_TRUE(book->TitleText->Bold);
    EXPECT_FALSE(book->TitleText->Italic);
    EXPECT_TRUE(book->TitleText->UnderLine);
    EXPECT_EQ(book->TitleText->URL, "https://example.org/a?b=1&c=2");

    // The arguments run font, size, colour, bold, italic, underline; only the fifth is true, which
    // is why Italic is expected.
    Run(*book, &OnPageTextChange, "f2d_PageTextChange", {"Verdana", "-3", "255", "false", "true", "false"});
    EXPECT_EQ(book->PageText->FontName, "Verdana");
    EXPECT_EQ(book->PageText->FontSize(), 12); // a negative size is ignored
    EXPECT_EQ(book->PageText->FontColor, 255u);
    EXPECT_TRUE(book->PageText->Italic);

    // The first flag is the title switch and the second the page-text switch.
    Run(*book, &OnUseTitle, "f2d_UseTitle", {"false", "true"});
    EXPECT_FALSE(book->UseTitle);
    EXPECT_TRUE(book->UsePageText);
    // One label colour is shared by the thumbnail page and the contents page.
    Run(*book, &OnUseThumbChange, "f2d_UseThumbChange", {"false", "3355443"});
    EXPECT_FALSE(book->UseThumbPage);
    EXPECT_EQ(book->ThumbPage->LabelColor, 3355443u);
    EXPECT_EQ(book->TableContentPage->LabelColor, 3355443u);

    Run(*book, &OnSceneEffectChange, "f2d_SceneEffectChange", {"/opt/lw/res/SceneEffect/Snow.swf"});
    EXPECT_EQ(book->SceneEffect->SrcFileName, "/opt/lw/res/SceneEffect/Snow.swf");
    // An empty path is accepted and clears the effect file.
    Run(*book, &OnSceneEffectChange, "f2d_SceneEffectChange", {""});
    EXPECT_EQ(book->SceneEffect->SrcFileName, "");
}

TEST_F(AppearanceRequests, TextsAreAddedMovedAndChangedInTheirLists) {
    auto book = Book(3);
    // The third argument does not become the text: a new text always starts as "Sample Text" in
    // Tahoma at the given x and y. For the contents page the index 9 is not checked, since that
    // page is single.
    Run(*book, &OnTextAdd, "f2d_TextAdd", {"bookType_Page", "2", "whatever", "40", "50"});
    Run(*book, &OnTextAdd, "f2d_TextAdd", {"bookType_TableContent", "9", "", "1", "2"});
    ASSERT_EQ(book->BookPages->Items(2)->Texts->Count(), 1);
    // The test keeps reading this same object after the move and change requests, so those
    // handlers must edit the text in place rather than replace it.
    const TText& added = *book->BookPages->Items(2)->Texts->Items(0);
    EXPECT_EQ(added.Text, "Sample Text");
    EXPECT_EQ(added.FontName, "Tahoma");
    EXPECT_EQ(added.X, 40);
    EXPECT_EQ(added.Y, 50);
    EXPECT_EQ(book->TableContentPage->Texts->Count(), 1);

    Run(*book, &OnTextMoved, "f2d_TextMoved", {"bookType_Page", "2", "0", "60", "70"});
    EXPECT_EQ(added.X, 60);
    EXPECT_EQ(added.Y, 70);
    Run(*book, &OnTextChanged, "f2d_TextChanged",
        {"bookType_Page", "2", "0", "5", "6", "Hello", "65280", "20", "Georgia", "false", "true", "true", "right"});
    EXPECT_EQ(added.X, 5);
    EXPECT_EQ(added.Y, 6);
    EXPECT_EQ(added.Text, "Hello");
    EXPECT_EQ(added.FontColor, 65280u);
    EXPECT_EQ(added.FontSize(), 20);
    EXPECT_EQ(added.FontName, "Georgia");
    EXPECT_FALSE(added.Bold);
    EXPECT_TRUE(added.Italic);
    EXPECT_TRUE(added.UnderLine);
    EXPECT_EQ(added.TextAlign, "right");
    EXPECT_EQ(added.URL, "") << "without a link argument the link stays";
    // The editor's link rides after the alignment; markup, right-to-left text and emoji stay text.
    const std::string words = "<b>&amp;</b> \u05e9\u05dc\u05d5\u05dd \U0001F4DA " + std::string(10000, 'x');
    Run(*book, &OnTextChanged, "f2d_TextChanged",
        {"bookType_Page", "2", "0", "5", "6", words, "0", "20", "Georgia", "false", "true", "true", "right",
         "https://example.org/shop"});
    EXPECT_EQ(added.Text, words);
    EXPECT_EQ(added.URL, "https://example.org/shop");
    TProject reread;
    reread.LoadFromXMLText(book->GetXML());
    EXPECT_EQ(reread.BookPages->Items(2)->Texts->Items(0)->Text, words);
}

// Deleting by index shifts later texts down. The cover texts at x = 1, 2, 3 become 1, 3 after
// index 1 is removed, and the page text is unaffected by the cover deletion.
TEST_F(AppearanceRequests, TextsAreDeletedByTheirPlace) {
    auto book = Book(2);
    for (const char* x : {"1", "2", "3"})
        Run(*book, &OnTextAdd, "f2d_TextAdd", {"bookType_Cover", "0", "", x, "0"});
    Run(*book, &OnTextAdd, "f2d_TextAdd", {"bookType_Page", "1", "", "7", "0"});
    Run(*book, &OnTextDelete, "f2d_TextDelete", {"bookType_Cover", "0", "1"});
    ASSERT_EQ(book->Cover->Texts->Count(), 2);
    EXPECT_EQ(book->Cover->Texts->Items(0)->X, 1);
    EXPECT_EQ(book->Cover->Texts->Items(1)->X, 3);
    Run(*book, &OnTextDelete, "f2d_TextDelete", {"bookType_Page", "1", "0"});
    EXPECT_EQ(book->BookPages->Items(1)->Texts->Count(), 0);
}

// The style file is saved at a template path under the program folder, and its background colour
// of 42 must be copied into the book. The single answer sent to the editor must carry the book's
// own title, "My Holiday" from Book, rather than the style project's title.
TEST_F(AppearanceRequests, LoadStyleFileAnswersTheEditor) {
    TProject style;
    style.Background->Color = 42;
    const auto file = program / "res/Template/Default/Gray.xml";
    std::filesystem::create_directories(file.parent_path());
    style.SaveToFile(file);
    auto book = Book(1);
    Run(*book, &OnLoadStyleFile, "f2d_loadStyleFile", {file.string()});
    // Exactly one message goes to the editor for this request.
    ASSERT_EQ(control.sent.size(), 1u);
    TFlashParamParser answer(control.sent[0]);
    EXPECT_EQ(answer.FunctionName(), "d2f_respLoadStyleFile");
    EXPECT_NE(answer.Params().at(0).find("My Holiday"), std::string::npos);
    EXPECT_EQ(book->Background->Color, 42u);
}

} // namespace
} // namespace lw::test
