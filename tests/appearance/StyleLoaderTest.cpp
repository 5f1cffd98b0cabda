// Applying a style file: what is copied and what stays (the title above all), page 0 and the later
// pages, the bar margins from config.ini, relative and absolute paths, styles with fewer pages, and
// a style file that does not load.
#include "AppearanceTestKit.h"

#include "appearance/StyleLoader.h"

#include <optional>
#include <vector>

namespace lw::test {
namespace {

namespace fs = std::filesystem;

// Fixture that writes style files into the program folder and applies them to projects built by
// the AppearanceFolder helpers; each test checks both the changed project and the XML answer sent
// back through the callback.
class StyleFile : public AppearanceFolder {
protected:
    // A style with `pages` pages (backgrounds 7000 + index, files relative) and a distinct look.
    fs::path WriteStyle(const std::string& name, int pages, const std::string& barFolder = "res/ControlBar/Background/05") {
        // The style is a whole TProject saved as XML; each field gets a value unlike the book's so
        // that the tests can tell whether it was copied.
        TProject style;
        style.TitleText->Text = "Title of the style";
        style.UseThumbPage = false;
        style.UseTitle = false;
        style.UsePageText = false;
        style.SymmetricBg = true;
        style.ThumbPage->LabelColor = 0x123456;
        style.BookSetting->PageWd = 420;
        style.BookSetting->PageHt = 560;
        // SwfWd gets a value here so that the first test can show it is not copied: the book still
        // has 900 afterwards.
        style.BookSetting->SwfWd = 1234; // not a style value
        style.Background->Color = 0xABCDEF;
        style.Background->UseFile = true;
        // A relative path written with backslashes; the paths test expects it resolved against the
        // program folder with forward slashes.
        style.Background->SrcFileName = "res\\SwfBg\\Static\\night.jpg";
        style.Cover->Background->SrcFileName = "res/PageBg/leather.jpg";
        // These three are absolute in the three forms the tests cover (root slash, drive letter,
        // double-backslash share); they are kept as they are, with backslashes turned into
        // slashes.
        style.BackCover->Background->SrcFileName = "/home/ann/back.jpg";
        style.ThumbPage->Background->SrcFileName = "C:\\Pictures\\thumb.jpg";
        style.TableContentPage->Background->SrcFileName = "\\\\server\\share\\toc.jpg";
        style.ControlButton->SrcFileName = "res/ControlBar/Button/Round.swf";
        style.ControlButton->UseBg = false;
        style.ControlButton->HintNext = "Onwards";
        // With an empty barFolder this becomes "/top.png", a root path with no config.ini beside
        // it, so the bar case for "no bar image at all" expects the default margins.
        style.ControlButton->TopBackground->SrcFileName = barFolder + "/top.png";
        style.ControlButton->BottomBackground->SrcFileName = barFolder + "/bottom.png";
        style.SceneEffect->SrcFileName = "res/SceneEffect/Snow.swf";
        style.PageText->FontName = "Georgia";
        // Page i gets colour 7000 + i, so the colours afterwards show which style page each book
        // page took: with 2 pages these are 7000 and 7001.
        for (int i = 0; i < pages; ++i) {
            TBookPage* page = style.BookPages->Add();
            page->Background->Color = 7000 + i;
            page->Background->SrcFileName = "res/PageBg/paper" + std::to_string(i) + ".jpg";
        }
        // Saved under res/Template/Default, the folder the relative-name test later names with
        // backslashes.
        const fs::path file = program / "res/Template/Default" / (name + ".xml");
        fs::create_directories(file.parent_path());
        style.SaveToFile(file);
        return file;
    }

    // Applies the style and returns the answer the editor would get (nullopt when none was sent).
    std::optional<std::string> Apply(TProject& project, const std::string& styleFile) {
        // Stays nullopt unless ApplyStyleFile calls the callback; if the callback runs more than
        // once, only the last XML is kept.
        std::optional<std::string> answer;
        ApplyStyleFile(project, styleFile, program, [&](const std::string& xml) { answer = xml; });
        return answer;
    }

    // Parses the answer into a fresh project so its fields can be checked like the book's.
    static std::unique_ptr<TProject> Answered(const std::string& xml) {
        auto style = std::make_unique<TProject>();
        style->LoadFromXMLText(xml);
        return style;
    }
};

// The style has 2 pages and the book 3; style values are copied, but the title, scene effect,
// page-text font, hints, page count and SwfWd stay as they were.
TEST_F(StyleFile, TakesTheLookAndKeepsTheTitleAndEverythingElse) {
    const fs::path file = WriteStyle("Gray", 2);
    auto book = Book(3);
    book->SceneEffect->SrcFileName = "/mine/Hearts.swf";
    book->PageText->FontName = "Verdana";
    book->ControlButton->HintNext = "Next Page";
    const auto answer = Apply(*book, file.string());
    ASSERT_TRUE(answer);

    // The answer carries the book's own title and resolved paths, not the texts stored in the
    // style file.
    const auto style = Answered(*answer);
    EXPECT_EQ(style->TitleText->Text, "My Holiday");
    EXPECT_EQ(style->StyleFile, file.string());
    // The relative "res/PageBg/leather.jpg" in the style comes back joined to the program folder.
    EXPECT_EQ(style->Cover->Background->SrcFileName, program.string() + "/res/PageBg/leather.jpg");

    EXPECT_EQ(book->TitleText->Text, "My Holiday");
    EXPECT_EQ(book->StyleFile, file.string());
    EXPECT_FALSE(book->UseThumbPage);
    EXPECT_FALSE(book->UseTitle);
    EXPECT_FALSE(book->UsePageText);
    EXPECT_TRUE(book->SymmetricBg);
    EXPECT_EQ(book->ThumbPage->LabelColor, 0x123456u);
    EXPECT_EQ(book->BookSetting->PageWd, 420);
    EXPECT_EQ(book->BookSetting->PageHt, 560);
    // The style's 1234 is not taken; 900 is the value the book already had.
    EXPECT_EQ(book->BookSetting->SwfWd, 900);
    EXPECT_EQ(book->Background->Color, 0xABCDEFu);
    EXPECT_TRUE(book->Background->UseFile);
    EXPECT_FALSE(book->ControlButton->UseBg);
    EXPECT_EQ(book->ControlButton->SrcFileName, program.string() + "/res/ControlBar/Button/Round.swf");
    // Not taken from a style: texts' styles, scene effect, hints.
    EXPECT_EQ(book->SceneEffect->SrcFileName, "/mine/Hearts.swf");
    EXPECT_EQ(book->PageText->FontName, "Verdana");
    EXPECT_EQ(book->ControlButton->HintNext, "Next Page");
    // Applying a style never adds or removes pages: 3 pages stay 3 with a 2-page style.
    EXPECT_EQ(book->BookPages->Count(), 3);
}

TEST_F(StyleFile, RelativePathsAreReadAgainstTheProgramFolderAndAbsoluteOnesKept) {
    const fs::path file = WriteStyle("Paths", 2);
    auto book = Book(2);
    // The editor may name the style relative to the program folder, with either separator.
    ASSERT_TRUE(Apply(*book, "res\\Template\\Default\\Paths.xml"));
    EXPECT_EQ(book->StyleFile, "res\\Template\\Default\\Paths.xml");
    const std::string root = program.string() + "/";
    EXPECT_EQ(book->Background->SrcFileName, root + "res/SwfBg/Static/night.jpg");
    EXPECT_EQ(book->Cover->Background->SrcFileName, root + "res/PageBg/leather.jpg");
    EXPECT_EQ(book->BackCover->Background->SrcFileName, "/home/ann/back.jpg");
    // Absolute paths are not joined to the program folder; only their separators change, for
    // example C:\Pictures\thumb.jpg becomes C:/Pictures/thumb.jpg.
    EXPECT_EQ(book->ThumbPage->Background->SrcFileName, "C:/Pictures/thumb.jpg");
    EXPECT_EQ(book->TableContentPage->Background->SrcFileName, "//server/share/toc.jpg");
    EXPECT_EQ(book->ControlButton->TopBackground->SrcFileName, root + "res/ControlBar/Background/05/top.png");
    EXPECT_EQ(book->ControlButton->BottomBackground->SrcFileName, root + "res/ControlBar/Background/05/bottom.png");
    // Page backgrounds are resolved the same way as the other resources.
    EXPECT_EQ(book->BookPages->Items(0)->Background->SrcFileName, root + "res/PageBg/paper0.jpg");
    EXPECT_EQ(book->BookPages->Items(1)->Background->SrcFileName, root + "res/PageBg/paper1.jpg");
}

// Book page 0 takes style page 0 and every later book page takes style page 1; a one-page style
// serves every page, and a style with no pages leaves the page colours alone.
TEST_F(StyleFile, FirstPageTakesPageZeroAndEveryLaterPagePageOne) {
    struct Case {
        int stylePages, bookPages;
        std::vector<std::uint32_t> colors; // each page's colour afterwards
    };
    // Tracing the first case: 2 style pages on 5 book pages give 7000 for the first page and 7001
    // for the other four. The last case expects the colours 1000 + index that the book had before.
    const std::vector<Case> cases{
        {2, 5, {7000, 7001, 7001, 7001, 7001}},
        {2, 1, {7000}},
        {2, 0, {}},
        {3, 3, {7000, 7001, 7001}},     // a third style page is never used
        {1, 3, {7000, 7000, 7000}},     // one page serves every page
        {0, 3, {1000, 1001, 1002}},     // no pages: the pages keep theirs
    };
    for (const Case& c : cases) {
        // Cases with the same style page count write the same file again.
        const fs::path file = WriteStyle("Pages" + std::to_string(c.stylePages), c.stylePages);
        auto book = Book(c.bookPages);
        ASSERT_TRUE(Apply(*book, file.string()));
        std::vector<std::uint32_t> colors;
        for (TBookPage* page : *book->BookPages)
            colors.push_back(page->Background->Color);
        EXPECT_EQ(colors, c.colors) << c.stylePages << " style pages on " << c.bookPages;
        // The values before the pages are in place whatever the style's pages.
        EXPECT_EQ(book->ThumbPage->LabelColor, 0x123456u);
        EXPECT_EQ(book->Cover->Background->SrcFileName, program.string() + "/res/PageBg/leather.jpg");
    }
}

TEST_F(StyleFile, BarMarginsComeFromConfigIniBesideTheTopImage) {
    // Only folder 05 gets a config.ini; folder 06 is never installed.
    Install("res/ControlBar/Background/05/config.ini", "[Info]\nLeft=8\nRight=9\nTop=3\nBottom=4\n");
    struct Case {
        std::string barFolder;
        int left, right, top, bottom;
    };
    // With config.ini, its Left, Right, Top and Bottom are taken; without it, or with no bar
    // folder, every case expects 20, 20, 10, 10.
    const std::vector<Case> cases{
        {"res/ControlBar/Background/05", 8, 9, 3, 4},
        {"res/ControlBar/Background/06", 20, 20, 10, 10}, // no config.ini
        {"", 20, 20, 10, 10},                            // no bar image at all
    };
    for (const Case& c : cases) {
        const fs::path file = WriteStyle("Bar", 2, c.barFolder);
        auto book = Book(1);
        const auto answer = Apply(*book, file.string());
        ASSERT_TRUE(answer);
        const auto style = Answered(*answer);
        // The margins must be set both in the book and in the answer, on the top bar and the
        // bottom bar alike.
        for (TProject* project : {book.get(), style.get()})
            for (TBarBackground* bar :
                 {project->ControlButton->TopBackground.get(), project->ControlButton->BottomBackground.get()}) {
                EXPECT_EQ(bar->Left, c.left) << c.barFolder;
                EXPECT_EQ(bar->Right, c.right) << c.barFolder;
                EXPECT_EQ(bar->Top, c.top) << c.barFolder;
                EXPECT_EQ(bar->Bottom, c.bottom) << c.barFolder;
            }
    }
}

// Whether the style is bad XML content, not XML at all or missing, Apply must throw an error
// naming the file, send no answer and change only StyleFile.
TEST_F(StyleFile, AStyleThatDoesNotLoadChangesOnlyTheStyleFileAndSendsNothing) {
    // Well-formed XML with a colour that is not a number.
    Install("res/Template/Default/Broken.xml", "<Project><Background Color=\"red\"/></Project>");
    // Content that is not XML at all.
    Install("res/Template/Default/NotXml.xml", "\x89PNG not a style");
    // Missing is never installed, so its file does not exist.
    for (const std::string name : {"Broken", "NotXml", "Missing"}) {
        auto book = Book(3);
        // Snapshot of the whole project before the failed apply.
        const std::string before = book->GetXML();
        const std::string file = (program / "res/Template/Default" / (name + ".xml")).string();
        std::optional<std::string> answer;
        // Apply is expected to throw; reaching ADD_FAILURE means the bad style was accepted.
        try {
            answer = Apply(*book, file);
            ADD_FAILURE() << name << " applied";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(name + ".xml"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(answer) << name;
        // StyleFile is set to the file even though loading failed.
        EXPECT_EQ(book->StyleFile, file);
        // Once StyleFile is reset, the rest of the XML must match the snapshot exactly, which
        // proves nothing else was touched.
        book->StyleFile = "";
        EXPECT_EQ(book->GetXML(), before) << name;
    }
}

} // namespace
} // namespace lw::test
