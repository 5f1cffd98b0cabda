// The editor's page-list edits with a scripted page: "add", "remove" and "sortChange" (one and two
// separators in a row) through both the request and the fscommand, the scratch file in UTF-16,
// indexes outside the list, unreadable fragments, and the placement of a page's content.
#include "PageTestKit.h"

#include "app/PageList.h"
#include "bridge/FuncNameConst.h"
#include "media/ImageTestFiles.h"
#include "model/Project.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using Captions = std::vector<std::string>;

// Every test starts with three pages captioned A, B and C.
class PageListChangeTest : public test::PageCommandsFixture {
protected:
    PageListChangeTest() {
        for (const char* caption : {"A", "B", "C"})
            Project().BookPages->Add()->Photo->Caption = caption;
    }
    // Serialises one page as the XML text the editor would send. The picture path is derived from
    // the caption: caption N gives /pics/N.jpg.
    std::string Fragment(const std::string& caption) {
        TBookPage page;
        page.Photo->Caption = caption;
        page.Photo->SrcFileName = "/pics/" + caption + ".jpg";
        return page.ToXMLText("TBookPage");
    }
    // Captions in list order. Every expectation is written in this form.
    Captions PageCaptions() {
        Captions captions;
        for (TBookPage* page : *Project().BookPages)
            captions.push_back(page->Photo->Caption);
        return captions;
    }
};

// The index is sent as text, so -1 and past-the-end values reach the host unchanged.
struct ListCase {
    const char* name;
    const char* action;
    int index;
    std::vector<std::string> fragments; // captions of the pages sent, joined by `separator`
    const char* separator;
    Captions expected; // empty: the change fails and the list stays A, B, C
};

// Worked rows on a 3-page list: add accepts indexes 0 to 3, where 3 appends, and refuses 4 and -1.
// Remove accepts 0 to 2. sortChange replaces the whole list with the pages sent. An unknown action
// is no failure and changes nothing.
const std::vector<ListCase> kListCases = {
    {"add at the front", "add", 0, {"N"}, "", {"N", "A", "B", "C"}},
    {"add in the middle", "add", 2, {"N"}, "", {"A", "B", "N", "C"}},
    {"add at the end", "add", 3, {"N"}, "", {"A", "B", "C", "N"}},
    {"add past the end", "add", 4, {"N"}, "", {}},
    {"add before the start", "add", -1, {"N"}, "", {}},
    {"remove the first", "remove", 0, {}, "", {"B", "C"}},
    {"remove the last", "remove", 2, {}, "", {"A", "B"}},
    {"remove past the end", "remove", 3, {}, "", {}},
    {"remove before the start", "remove", -1, {}, "", {}},
    {"sort with one separator", "sortChange", 0, {"C", "A"}, "###", {"C", "A"}},
    {"sort with two separators in a row", "sortChange", 0, {"C", "A"}, "######", {"C", "A"}},
    {"sort to one page", "sortChange", 0, {"B"}, "###", {"B"}},
    {"unknown action", "shuffle", 0, {"N"}, "", {"A", "B", "C"}},
};

// Puts the separator only between fragments, never before the first. For example, {x, y} with ###
// gives x###y; a single fragment, or none, gives no separator at all.
std::string JoinFragments(const std::vector<std::string>& fragments, const std::string& separator) {
    std::string data;
    for (std::size_t i = 0; i < fragments.size(); ++i)
        data += (i == 0 ? "" : separator) + fragments[i];
    return data;
}

TEST_F(PageListChangeTest, RequestAndFsCommandApplyEveryCase) {
    // Each case runs twice. As the request, a refusal is a thrown runtime_error; as the
    // pvItemChange fscommand, a refusal goes to the reporter.
    for (const bool asCommand : {false, true}) {
        for (const ListCase& c : kListCases) {
            SCOPED_TRACE(std::string(c.name) + (asCommand ? " (pvItemChange)" : " (f2d_PhotoListChange)"));
            // The list is rebuilt for every case, so each case starts from A, B, C whatever the
            // case before it did.
            Project().BookPages->Clear();
            for (const char* caption : {"A", "B", "C"})
                Project().BookPages->Add()->Photo->Caption = caption;
            reported.clear();
            std::vector<std::string> fragments;
            for (const std::string& caption : c.fragments)
                fragments.push_back(Fragment(caption));
            const std::string data = JoinFragments(fragments, c.separator);
            const std::string index = std::to_string(c.index);
            bool failed = false;
            if (asCommand) {
                // Action, index and data are joined by ###, the same separator sortChange uses
                // between pages. The sort cases pass only if everything after the second
                // separator, its ### included, reaches the handler as the page data.
                control.Command("pvItemChange", std::string(c.action) + "###" + index + "###" + data);
                failed = !reported.empty();
            } else {
                try {
                    Request("f2d_PhotoListChange", {c.action, index, data});
                } catch (const std::runtime_error& error) {
                    failed = true;
                    // The thrown message must name the list size, here 3 pages.
                    EXPECT_NE(std::string(error.what()).find("outside the list of 3 pages"), std::string::npos)
                        << error.what();
                }
            }
            // Failure must happen exactly when the row expects it. The unknown action has a
            // non-empty expectation, so it must not fail.
            EXPECT_EQ(failed, c.expected.empty());
            const Captions unchanged = {"A", "B", "C"};
            EXPECT_EQ(PageCaptions(), c.expected.empty() ? unchanged : c.expected);
            if (!failed) {
                // After a success, the status line counts the pages now in the list. For example,
                // an add gives "4 photos added".
                EXPECT_EQ(PhotoInfo(), std::to_string(c.expected.size()) + " photos added");
            }
        }
    }
}

TEST_F(PageListChangeTest, RemoveWithAnEmptyLastFieldRemovesThatPage) {
    // The trailing separator leaves an empty data field. Remove ignores it and drops page 1, B.
    control.Command("pvItemChange", "remove###1###");
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(PageCaptions(), (Captions{"A", "C"}));
    // A successful edit through the fscommand marks the project modified.
    EXPECT_TRUE(commands->IsModified());
}

TEST_F(PageListChangeTest, FragmentsPassThroughTheScratchFileInUtf16WithItsMark) {
    const std::string fragment = Fragment("Strand \xE6\xB5\xB7 \xF0\x9F\x93\xB7"); // a CJK letter and an emoji
    Request("f2d_PhotoListChange", {"add", "1", fragment});
    EXPECT_EQ(Project().BookPages->Items(1)->Photo->Caption, "Strand \xE6\xB5\xB7 \xF0\x9F\x93\xB7");
    EXPECT_EQ(Project().BookPages->Items(1)->Photo->SrcFileName, "/pics/Strand \xE6\xB5\xB7 \xF0\x9F\x93\xB7.jpg");
    // The page text passes through TmpBook.xml in the temp folder, and the file is read back here.
    const std::string bytes = ReadWholeFile(Temp() / "TmpBook.xml");
    ASSERT_GE(bytes.size(), 4u);
    // Two bytes of mark, then the fragment's opening angle bracket as one two-byte unit.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    // The caption is in the fragment twice; its CJK letter is 3 bytes in UTF-8 and 2 in UTF-16,
    // its emoji 4 and 4, every other character 1 and 2.
    EXPECT_EQ(bytes.size(), 2 + 2 * (fragment.size() - 8));
}

TEST_F(PageListChangeTest, AnUnreadableFragmentChangesNothing) {
    // A fragment cut off mid-tag is refused with a throw.
    EXPECT_THROW(Request("f2d_PhotoListChange", {"add", "0", "<TBookPage><Photo"}), std::runtime_error);
    // The middle fragment is well-formed XML, but FileSize is not a number. The error must name
    // fragment 2 of 3, and the list must stay untouched instead of being partly sorted.
    const std::string sorted = Fragment("C") + "###" + "<TBookPage><Photo FileSize=\"many\"/></TBookPage>" + "###" + Fragment("A");
    try {
        Request("f2d_PhotoListChange", {"sortChange", "0", sorted});
        ADD_FAILURE() << "a bad fragment was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("page fragment 2 of 3"), std::string::npos) << error.what();
    }
    EXPECT_EQ(PageCaptions(), (Captions{"A", "B", "C"}));
}

TEST_F(PageListChangeTest, ASortWithoutPagesEmptiesTheList) {
    // Empty data with sortChange is no error: it leaves zero pages.
    Request("f2d_PhotoListChange", {"sortChange", "0", ""});
    EXPECT_EQ(Project().BookPages->Count(), 0);
    EXPECT_EQ(PhotoInfo(), "0 photos added");
}

TEST_F(PageListChangeTest, ContentPlacementGoesToThePageNamed) {
    // The arguments are the page index, then x, y, width, height, rotation, scale x, scale y, skew
    // x and skew y, in the order the checks read them.
    const auto place = [&](const std::string& index) {
        Request("f2d_onImgResized", {index, "10", "20", "300", "400", "90", "2", "3", "4", "5"});
    };
    // Between them, -1, -2 and 1 must reach all three pages. Because -3 is refused below, the
    // negative values do not count back from the end.
    place("-1");
    place("-2");
    place("1");
    for (int i = 0; i < 3; ++i) {
        const TPhoto& photo = *Project().BookPages->Items(i)->Photo;
        EXPECT_EQ(photo.X, 10);
        EXPECT_EQ(photo.Y, 20);
        EXPECT_EQ(photo.Width, 300);
        EXPECT_EQ(photo.Height, 400);
        EXPECT_EQ(photo.Rotation, 90);
        EXPECT_EQ(photo.ScaleX, 2);
        EXPECT_EQ(photo.ScaleY, 3);
        EXPECT_EQ(photo.SkewX, 4);
        EXPECT_EQ(photo.SkewY, 5);
    }
}

TEST_F(PageListChangeTest, ContentPlacementOutsideTheListOrNotANumberChangesNothing) {
    // The rows are: an index equal to the count, -3, a last value that is not a number, and too
    // few arguments.
    const std::vector<std::vector<std::string>> bad = {
        {"3", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
        {"-3", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
        {"0", "1", "1", "1", "1", "1", "1", "1", "1", "x"},
        {"0", "1", "1"},
    };
    for (const auto& args : bad)
        EXPECT_THROW(Request("f2d_onImgResized", args), std::runtime_error);
    // X is still 0 on every page, so no refused request wrote part of its placement.
    for (TBookPage* page : *Project().BookPages)
        EXPECT_EQ(page->Photo->X, 0);
    Project().BookPages->Clear();
    // With no pages, -1 is refused as well.
    EXPECT_THROW(Request("f2d_onImgResized", {"-1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}), std::runtime_error);
}

} // namespace
} // namespace lw
