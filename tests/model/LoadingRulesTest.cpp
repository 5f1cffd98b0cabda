// Loading XML into model objects: names in any case, attributes then elements, number, Boolean and
// range rules, list replacement, defaults for what is missing, and errors that name the place,
// the property and the value.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace lw;

namespace {

// Checks how model objects load from XML text and files. Property names match in any letter case
// and an element wins over an attribute of the same name. Numbers, Booleans and ranges follow
// stricter rules in attributes than in element texts, a list element replaces the whole list, and
// anything absent keeps its default. LoadError runs one load and returns the TLoadError message,
// or "(no error)" if nothing is thrown, so tables of cases can compare messages directly. Error
// messages carry a slash-separated location with 1-based item positions, the property name as
// written, and the value; file loads also quote the file path.
std::string LoadError(TAbstractProject& object, const std::string& xml) {
    try {
        object.LoadFromXMLText(xml);
    } catch (const TLoadError& error) {
        // Only TLoadError is caught; any other exception escapes to the test framework and fails
        // the test instead of being compared as a message.
        return error.what();
    }
    // No expected message equals this text, so a load that unexpectedly succeeds fails the
    // comparison with a readable value.
    return "(no error)";
}

} // namespace

TEST(LoadingRules, AttributeConversions) {
    struct Case {
        const char* xml;
        std::int64_t fontSize;
        std::uint32_t fontColor;
    };
    // Rows expecting 12 and 10066329 show the untouched FontSize and FontColor defaults, so the
    // attribute was ignored rather than rejected. Fractions are truncated ("12.7" gives 12, "99.9"
    // gives 99), spaces are trimmed, and "1E3" gives 1000. The top values 2147483647 and
    // 4294967295 are accepted, while the lowest Integer is ignored like any negative size.
    const Case cases[] = {
        {R"(<T FontSize="20"/>)", 20, 10066329},
        {R"(<T fontsize="21" FONTCOLOR="5"/>)", 21, 5},
        {R"(<T FontSize="12.7" FontColor="99.9"/>)", 12, 99},
        {R"(<T FontSize="12,7"/>)", 12, 10066329},
        {R"(<T FontSize=" 7 " FontColor="1E3"/>)", 7, 1000},
        {R"(<T FontSize="-5"/>)", 12, 10066329}, // a negative size is ignored
        {R"(<T FontColor="4294967295"/>)", 12, 4294967295u},
        {R"(<T FontSize="2147483647"/>)", 2147483647, 10066329},
        {R"(<T FontSize="-2147483648"/>)", 12, 10066329},
    };
    // A new TText for each row, so no value carries over from the previous case; the XML is
    // streamed into a failure to identify the row.
    for (const Case& c : cases) {
        TText text;
        text.LoadFromXMLText(c.xml);
        EXPECT_EQ(text.FontSize(), c.fontSize) << c.xml;
        EXPECT_EQ(text.FontColor, c.fontColor) << c.xml;
    }
}

TEST(LoadingRules, AttributeErrorsNameThePropertyAndTheValue) {
    struct Case {
        const char* xml;
        const char* message;
    };
    // In attributes an empty or non-numeric text, a second period, or a comma before a period is
    // "not a number". One past the Integer or Cardinal bound, or a negative Cardinal, is "out of
    // range", and Booleans accept only True or False. The name keeps its written case (fontcolor),
    // and the last row shows element texts are just as strict for Booleans.
    const Case cases[] = {
        {R"(<T FontSize=""/>)", R"(T: attribute "FontSize" is not a number: "")"},
        {R"(<T FontSize="abc"/>)", R"(T: attribute "FontSize" is not a number: "abc")"},
        {R"(<T FontSize="2147483648"/>)", R"(T: attribute "FontSize" is out of range for Integer: "2147483648")"},
        {R"(<T FontColor="4294967296"/>)", R"(T: attribute "FontColor" is out of range for Cardinal: "4294967296")"},
        {R"(<T fontcolor="-1"/>)", R"(T: attribute "fontcolor" is out of range for Cardinal: "-1")"},
        {R"(<T X="1.2.3"/>)", R"(T: attribute "X" is not a number: "1.2.3")"},
        {R"(<T X="1,5.0"/>)", R"(T: attribute "X" is not a number: "1,5.0")"},
        {R"(<T Bold="1"/>)", R"(T: attribute "Bold" is not "True" or "False": "1")"},
        {R"(<T Bold="yes"/>)", R"(T: attribute "Bold" is not "True" or "False": "yes")"},
        {R"(<T Bold=""/>)", R"(T: attribute "Bold" is not "True" or "False": "")"},
        {R"(<T><Bold>1</Bold></T>)", R"(T: element "Bold" is not "True" or "False": "1")"},
    };
    for (const Case& c : cases) {
        TText text;
        EXPECT_EQ(LoadError(text, c.xml), c.message) << c.xml;
    }
}

TEST(LoadingRules, BooleansInAnyLetterCase) {
    // The attribute value in lower case, the attribute name in lower case, and an element with
    // mixed case each set HasEdit.
    for (const char* xml : {R"(<P HasEdit="true"/>)", R"(<P hasedit="TRUE"/>)", R"(<P><HasEdit>tRuE</HasEdit></P>)"}) {
        TPhoto photo;
        photo.LoadFromXMLText(xml);
        EXPECT_TRUE(photo.HasEdit) << xml;
    }
    TAudio audio;
    // FALSE in capitals must clear UseMusic, covering the false branch on another class.
    audio.LoadFromXMLText(R"(<A UseMusic="FALSE"/>)");
    EXPECT_FALSE(audio.UseMusic);
}

TEST(LoadingRules, ElementTextsAreLenientForNumbers) {
    struct Case {
        const char* xml;
        std::int32_t fontSize;
        double x;
    };
    // Element texts never throw. Empty or non-numeric text sets the number to 0, and FontSize
    // takes only a plain integer while the floating X reads 12.7. Spaces are trimmed, a comma is
    // read as the decimal point (0,25 gives 0.25), and an integer too large for FontSize gives 0.
    // X stays 5 in the last row because no X element appears.
    const Case cases[] = {
        {"<T><FontSize></FontSize><X></X></T>", 0, 0},
        {"<T><FontSize>abc</FontSize><X>abc</X></T>", 0, 0},
        {"<T><FontSize>12.7</FontSize><X>12.7</X></T>", 0, 12.7}, // an element needs a plain integer
        {"<T><fontSIZE> 30 </fontSIZE><x>0,25</x></T>", 30, 0.25},
        {"<T><FontSize>99999999999</FontSize></T>", 0, 5},
    };
    for (const Case& c : cases) {
        TText text;
        // A nonzero start, so a row that sets X to 0 can be told from one that leaves X alone.
        text.X = 5;
        text.LoadFromXMLText(c.xml);
        EXPECT_EQ(text.FontSize(), c.fontSize) << c.xml;
        EXPECT_EQ(text.X, c.x) << c.xml;
    }
    TText text;
    // Only the plain text before the CDATA section ends up in Text, and an empty FontName element
    // sets an empty string.
    text.LoadFromXMLText("<T><Text>inner <![CDATA[<b>]]></Text><FontName/></T>");
    EXPECT_EQ(text.Text, "inner ");
    EXPECT_EQ(text.FontName, "");
}

TEST(LoadingRules, ElementWinsOverAttributeWhateverTheOrder) {
    TText text;
    // Text's element comes before FontSize's, so the order among the elements does not matter
    // either.
    text.LoadFromXMLText(R"(<T FontSize="20" Text="attr"><Text>element</Text><FontSize>30</FontSize></T>)");
    EXPECT_EQ(text.FontSize(), 30);
    EXPECT_EQ(text.Text, "element");
}

TEST(LoadingRules, DecimalsWithPeriodOrComma) {
    TBookSetting setting;
    // The same object is loaded three times, and each load overwrites FlipAPageTime: a comma
    // separator, then exponents in either letter case.
    setting.LoadFromXMLText(R"(<S FlipAPageTime="0,25"/>)");
    EXPECT_EQ(setting.FlipAPageTime, 0.25);
    setting.LoadFromXMLText(R"(<S FlipAPageTime="1.5E20"/>)");
    EXPECT_EQ(setting.FlipAPageTime, 1.5e20);
    setting.LoadFromXMLText(R"(<S FlipAPageTime="1,5e-7"/>)");
    EXPECT_EQ(setting.FlipAPageTime, 1.5e-7);
    // Always written with a period, whatever was read.
    EXPECT_NE(setting.GetXML().find(R"(FlipAPageTime="1.5E-7")"), std::string::npos);
}

TEST(LoadingRules, CoverIndexAndLargestColour) {
    TCover cover;
    cover.LoadFromXMLText(R"(<Cover Index="5"/>)");
    // The second load overwrites the first, and -1 is kept for Index, unlike the negative FontSize
    // that was ignored.
    cover.LoadFromXMLText(R"(<Cover Index="-1"/>)");
    EXPECT_EQ(cover.Index, -1);
    TBackground background;
    background.LoadFromXMLText(R"(<B Color="4294967295"/>)");
    EXPECT_EQ(background.Color, 4294967295u);
}

TEST(LoadingRules, MissingThingsKeepTheirDefaults) {
    TProject fromEmpty;
    // An empty Project element must serialize exactly like a project that was never loaded, so
    // every property and list keeps its constructor value.
    fromEmpty.LoadFromXMLText("<Project/>");
    EXPECT_EQ(fromEmpty.GetXML(), TProject().GetXML());

    TLogo logo;
    logo.LoadFromXMLText("<Logo/>");
    EXPECT_EQ(logo.AnchorX, "left");
    EXPECT_EQ(logo.AnchorY, "bottom");
    EXPECT_EQ(logo.AnchorYValue, 45);
    EXPECT_EQ(logo.Alpha, 10);

    // A page fragment without a Background element has the page background defaults, unlike a
    // background made alone.
    TBookPage page;
    // Only a Photo is given, so every Background value seen below comes from the page itself.
    page.LoadFromXMLText(R"(<TBookPage><Photo Caption="x"/></TBookPage>)");
    EXPECT_EQ(page.Background->Color, 15856076u);
    EXPECT_EQ(page.Background->FillType, "stretch");
    EXPECT_EQ(TBackground().Color, 3158064u);
    EXPECT_EQ(TBackground().FillType, "tile");
}

TEST(LoadingRules, UnknownNamesAreIgnored) {
    TProject project;
    // Skipped: the unknown root name and attributes, an object property given as an attribute,
    // unknown elements, comments, processing instructions and stray text. Known names beside them
    // still load, and the Version under Unknown/Deep is not taken.
    project.LoadFromXMLText(R"(<Whatever Nonsense="1" Version="2.0" Background="not a scalar">
        <Unknown><Deep Version="x"/></Unknown>
        <BookSetting Bogus="True" SwfWd="640"/>
        <!-- a comment -->
        <?pi target?>
        text between
    </Whatever>)");
    EXPECT_EQ(project.Version, "2.0");
    EXPECT_EQ(project.BookSetting->SwfWd, 640);
}

TEST(LoadingRules, ListsAreReplacedAndItemNamesDoNotMatter) {
    TProject project;
    // Populate fills the project first, so the counts below prove the loaded list replaced its
    // items rather than adding to them.
    test::Populate(project, 3);
    project.LoadFromXMLText(R"(<Project><BookPages>
        <Page><Photo Caption="first"/></Page>
        text
        <Anything><Photo Caption="second"/><Texts><TText Text="t"/></Texts></Anything>
    </BookPages></Project>)");
    // Two items come from two elements named Page and Anything; the stray text between them makes
    // no item.
    ASSERT_EQ(project.BookPages->Count(), 2);
    EXPECT_EQ(project.BookPages->Items(0)->Photo->Caption, "first");
    EXPECT_EQ(project.BookPages->Items(1)->Photo->Caption, "second");
    EXPECT_EQ(project.BookPages->Items(1)->Texts->Items(0)->Text, "t");
    // Loaded items are owned by the list they were added to and are created as TBookPage whatever
    // the element was called.
    EXPECT_EQ(project.BookPages->Items(1)->Owner(), project.BookPages.get());
    EXPECT_EQ(project.BookPages->Items(1)->ClassName(), "TBookPage");
    // Lists not mentioned keep their items; an empty list element empties the list.
    EXPECT_EQ(project.Cover->Texts->Count(), 1);
    // A self-closing element and an empty element with a closing tag both clear their list.
    project.LoadFromXMLText("<Project><BookPages/><Audios></Audios></Project>");
    EXPECT_EQ(project.BookPages->Count(), 0);
    EXPECT_EQ(project.Audios->Count(), 0);
}

TEST(LoadingRules, AnErrorStopsTheLoadAndKeepsWhatWasApplied) {
    TProject project;
    // The failure is in the second TText of the second page; what was read before it stays applied
    // and nothing after it is read.
    std::string message = LoadError(project, R"(<Project Version="9">
        <BookPages>
          <TBookPage><Photo Caption="kept"/></TBookPage>
          <TBookPage><Texts><TText Text="ok"/><TText FontSize="big"/></Texts></TBookPage>
        </BookPages>
        <BookSetting SwfWd="1"/>
    </Project>)");
    EXPECT_EQ(message, R"(Project/BookPages/TBookPage[2]/Texts/TText[2]: attribute "FontSize" is not a number: "big")");
    EXPECT_EQ(project.Version, "9");
    // The page being read when the error came is not left in the list.
    ASSERT_EQ(project.BookPages->Count(), 1);
    EXPECT_EQ(project.BookPages->Items(0)->Photo->Caption, "kept");
    // SwfWd stays 900, not the 1 in the document, because BookSetting follows the failing element
    // and is never reached.
    EXPECT_EQ(project.BookSetting->SwfWd, 900);
}

TEST(LoadingRules, FileErrorsNameTheFile) {
    auto dir = test::FreshFolder("loading-files");
    auto write = [&](const std::string& name, const std::string& content) {
        // Written in binary so the bytes reach the file unchanged; the full path is returned for
        // the load and the message checks.
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    };
    struct Case {
        std::string name, content, expected;
    };
    // Plain text and a cut-off document fail to parse, and an empty file has no document element.
    // A well-formed file with a bad Boolean gives the model's own message. Each message must also
    // contain the quoted path.
    const Case cases[] = {
        {"text.lwr", "this is not XML", "not a well-formed XML document"},
        {"empty.lwr", "", "No document element found"},
        {"cut.lwr", "<Project><BookPages>", "not a well-formed XML document"},
        {"bad.lwr", R"(<Project IsExport="maybe"/>)",
         R"(Project: attribute "IsExport" is not "True" or "False": "maybe")"},
    };
    for (const Case& c : cases) {
        auto file = write(c.name, c.content);
        TProject project;
        try {
            project.LoadFromFile(file);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const std::runtime_error& error) {
            std::string message = error.what();
            EXPECT_NE(message.find("\"" + file.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
        // FileName holds the path even after a failed load.
        EXPECT_EQ(project.FileName, file.string());
    }
    TProject project;
    EXPECT_THROW(project.LoadFromFile(dir / "missing.lwr"), std::runtime_error);
}

TEST(LoadingRules, EntitiesAreNotExpandedAndDeepNestingIsHarmless) {
    // A document type with nested entities (the "billion laughs") and an external entity: the
    // entity references stay as they are, nothing is expanded or fetched.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Project [\n<!ENTITY lol \"lol\">\n";
    // Each lolN entity stands for three copies of lol(N-1), so lol9 would grow to 3^9 = 19683
    // copies if expanded; the reference must stay literal instead.
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"&lol" + std::to_string(i - 1) + ";&lol" +
                  std::to_string(i - 1) + ";&lol" + std::to_string(i - 1) + ";\">\n";
    // An external entity; its reference must also stay literal, so nothing is fetched.
    laughs += "<!ENTITY ext SYSTEM \"file:///etc/passwd\">\n]>\n"
              "<Project Version=\"&lol9;\" StyleFile=\"&ext;\"/>";
    TProject project;
    project.LoadFromXMLText(laughs);
    EXPECT_EQ(project.Version, "&lol9;");
    EXPECT_EQ(project.StyleFile, "&ext;");

    // Nesting far deeper than the model: ignored below the known elements.
    std::string deep = "<Project><Cover>";
    // Each nested Texts after the first is an item of the outer list, because item names do not
    // matter, and everything below that item is unknown to TText and skipped.
    for (int i = 0; i < 200000; ++i)
        deep += "<Texts>";
    for (int i = 0; i < 200000; ++i)
        deep += "</Texts>";
    deep += "</Cover></Project>";
    TProject nested;
    nested.LoadFromXMLText(deep);
    // One item: the second Texts element, with the 199998 levels under it ignored.
    EXPECT_EQ(nested.Cover->Texts->Count(), 1);
}

TEST(LoadingRules, PageFragmentsInOtherEncodings) {
    auto dir = test::FreshFolder("loading-encodings");
    // UTF-16 with a byte-order mark (the editor's page fragments).
    std::u16string text = u"<TBookPage><Photo Caption=\"Gr\u00FCn \u4E66\" FileType=\"swf\"/></TBookPage>";
    // FF FE is the little-endian byte-order mark, and each UTF-16 unit is then written low byte
    // first.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : text) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    std::ofstream(dir / "TmpBook.xml", std::ios::binary) << utf16;
    TBookPage page;
    page.LoadFromXMLFile(dir / "TmpBook.xml");
    // The caption comes back as the UTF-8 bytes of the same characters.
    EXPECT_EQ(page.Photo->Caption, "Gr\xC3\xBCn \xE4\xB9\xA6");
    EXPECT_EQ(page.Photo->FileType, "swf");

    // A declared 8-bit encoding is turned into UTF-8.
    std::ofstream(dir / "latin1.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><TBookPage><Photo Caption=\"Gr\xFCn\"/></TBookPage>";
    TBookPage latin;
    latin.LoadFromXMLFile(dir / "latin1.xml");
    // The Latin-1 byte 0xFC becomes the two UTF-8 bytes C3 BC.
    EXPECT_EQ(latin.Photo->Caption, "Gr\xC3\xBCn");
}
