// The invoke codec: decoding a page's requests (a table of shapes a page may send), the refusals
// of what cannot be read, the exact form of the host's requests and round trips through both.
#include "bridge/BadRequest.h"
#include "bridge/FlashParamHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lw::BadRequest;
using lw::TFlashParamMerger;
using lw::TFlashParamParser;

namespace {

// Pastes the name into the attribute unescaped and fixes returntype to xml; the argument markup
// goes in as given, so a case can supply no arguments element, a self-closed one or several.
std::string Invoke(const std::string& name, const std::string& arguments) {
    return "<invoke name=\"" + name + "\" returntype=\"xml\">" + arguments + "</invoke>";
}

} // namespace

// Each row pairs a raw request with the name and argument texts the parser must give back; the
// parser returns only texts, so true, false and null come back as empty strings and the element
// names are never checked.
TEST(FlashParamParser, DecodesEveryShapeOfRequest) {
    struct Case {
        const char* what;
        std::string request;
        std::string name;
        std::vector<std::string> params;
    };
    const std::vector<Case> cases = {
        {"empty arguments", Invoke("f2d_projectChange", "<arguments></arguments>"), "f2d_projectChange", {}},
        {"self-closed arguments", Invoke("f2d_Preview", "<arguments/>"), "f2d_Preview", {}},
        {"boolean and null elements read as empty", Invoke("f2d_UseTitle", "<arguments><true/><false/><null/></arguments>"),
         "f2d_UseTitle", {"", "", ""}},
        {"element names are not examined",
         Invoke("f2d_TextAdd", "<arguments><number>5</number><string>a</string><whatever>z</whatever></arguments>"),
         "f2d_TextAdd", {"5", "a", "z"}},
        {"escapes are undone", Invoke("flashLog2Host", "<arguments><string>a &amp; &lt;b&gt; &quot;c&apos; &#13;&#x41;</string></arguments>"),
         "flashLog2Host", {"a & <b> \"c' \rA"}},
        {"CDATA is text", Invoke("flashLog2Host", "<arguments><string><![CDATA[<Project a=\"1\"/> & more]]></string></arguments>"),
         "flashLog2Host", {"<Project a=\"1\"/> & more"}},
        {"layout whitespace between elements is not an argument",
         "<invoke name=\"f2d_MainBtnClick\" returntype=\"xml\">\n  <arguments>\n    <number>1</number>\n  </arguments>\n</invoke>\n",
         "f2d_MainBtnClick", {"1"}},
        {"an argument of spaces keeps them", Invoke("f2d_TitleTextChange", "<arguments><string>  </string><string> x </string></arguments>"),
         "f2d_TitleTextChange", {"  ", " x "}},
        {"non-ASCII text survives", Invoke("f2d_loadStyleFile", "<arguments><string>/home/ö/Fotoğraf 写真 🙂.jpg</string></arguments>"),
         "f2d_loadStyleFile", {"/home/ö/Fotoğraf 写真 🙂.jpg"}},
        {"a missing name reads as empty", "<invoke><arguments><string>x</string></arguments></invoke>", "", {"x"}},
        {"an XML declaration in front is accepted",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + Invoke("f2d_SWFInitEnd", "<arguments/>"), "f2d_SWFInitEnd", {}},
        {"only the first arguments element counts",
         Invoke("f2d_Export", "<arguments><string>ExportType_SWF</string></arguments><arguments><string>no</string></arguments>"),
         "f2d_Export", {"ExportType_SWF"}},
        {"line ends arrive as sent", Invoke("flashLog2Host", "<arguments><string>one\r\ntwo\rthree\n</string></arguments>"),
         "flashLog2Host", {"one\r\ntwo\rthree\n"}},
        {"names keep their letter case", Invoke("F2D_reqFlipShowData", "<arguments/>"), "F2D_reqFlipShowData", {}},
    };
    // SCOPED_TRACE tags every failure with the row's description, so a failing shape can be told
    // apart from the others in the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The request is parsed in the constructor, which is where a refusal is thrown;
        // FunctionName and Params only read what it produced.
        TFlashParamParser parser(c.request);
        EXPECT_EQ(parser.FunctionName(), c.name);
        // The whole vector is compared, so a layout-whitespace text node or a second arguments
        // element taken as an argument would show up as an extra entry.
        EXPECT_EQ(parser.Params(), c.params);
    }
}

// Each row needs only a fragment of the BadRequest text. The child-element row also fixes the
// wording of the position: the second string element is reported as argument 1, so positions count
// from 0.
TEST(FlashParamParser, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::string request;
        std::string message; // a part of the error text
    };
    const std::vector<Case> cases = {
        {"empty text", "", "not well-formed XML"},
        {"not XML", "hello", "not well-formed XML"},
        {"cut short", "<invoke name=\"f2d_x\"><arguments><string>a</string>", "not well-formed XML"},
        {"mismatched end tag", Invoke("f2d_x", "<arguments><string>a</number></arguments>"), "not well-formed XML"},
        {"another root element", "<request name=\"f2d_x\"><arguments/></request>", "no 'invoke' element"},
        {"invoke not at the top", "<wrap><invoke name=\"f2d_x\"><arguments/></invoke></wrap>", "no 'invoke' element"},
        {"no arguments element", "<invoke name=\"f2d_MainBtnClick\"/>", "request 'f2d_MainBtnClick' has no 'arguments' element"},
        {"arguments outside", "<invoke name=\"f2d_x\"/><arguments/>", "has no 'arguments' element"},
        {"argument with a child element", Invoke("f2d_x", "<arguments><string>a</string><string><b>x</b></string></arguments>"),
         "Element does not contain a single text node (request 'f2d_x', argument 1, element 'string')"},
        {"argument of text and CDATA", Invoke("f2d_x", "<arguments><string>a<![CDATA[b]]></string></arguments>"),
         "Element does not contain a single text node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // ADD_FAILURE rather than FAIL, so a request that is wrongly accepted is reported and
            // the loop still goes on to the remaining rows.
            TFlashParamParser parser(c.request);
            ADD_FAILURE() << "no error for: " << c.request;
        } catch (const BadRequest& e) {
            // A substring match, with the full error text printed when the fragment is missing.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// An unclosed request of about 100000 characters must give an error under 300 characters, so the
// message can quote only a bounded start of the request.
TEST(FlashParamParser, ErrorQuotesOnlyTheStartOfALongRequest) {
    // The string, arguments and invoke elements are never closed, so the text is not well-formed.
    std::string request = "<invoke name=\"f2d_x\"><arguments><string>" + std::string(100000, 'x');
    try {
        TFlashParamParser parser(request);
        FAIL() << "no error";
    } catch (const BadRequest& e) {
        EXPECT_LT(std::string(e.what()).size(), 300u);
    }
}

// Two hundred thousand nested a elements inside one argument must come back as the
// single-text-node refusal instead of crashing the process.
TEST(FlashParamParser, DeeplyNestedArgumentIsRefusedWithoutExhaustingTheStack) {
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    for (int i = 0; i < 200000; ++i)
        nested += "</a>";
    try {
        TFlashParamParser parser(Invoke("f2d_x", "<arguments><string>" + nested + "</string></arguments>"));
        FAIL() << "no error";
    } catch (const BadRequest& e) {
        EXPECT_NE(std::string(e.what()).find("Element does not contain a single text node"), std::string::npos);
    }
}

// Arguments appear in call order. Booleans become self-closed true and false elements, an empty
// string becomes a self-closed string element, and a number given as an integer or as text is
// written the same way.
TEST(FlashParamMerger, BuildsTheInvokeElementExactly) {
    TFlashParamMerger merger("d2f_LogoChange");
    merger.AddBool(true);
    merger.AddBool(false);
    merger.AddString("logo.png");
    merger.AddString("");
    merger.AddNumber(-42);
    // The text overload writes "7" unchanged, just as the integer overload writes -42.
    merger.AddNumber("7");
    EXPECT_EQ(merger.GetXML(),
              "<invoke name=\"d2f_LogoChange\" returntype=\"xml\"><arguments><true/><false/>"
              "<string>logo.png</string><string/><number>-42</number><number>7</number></arguments></invoke>");
}

TEST(FlashParamMerger, AnswerWithOneNumber) {
    TFlashParamMerger merger("d2f_respMainBtnClick");
    merger.AddNumber(2);
    EXPECT_EQ(merger.GetXML(),
              "<invoke name=\"d2f_respMainBtnClick\" returntype=\"xml\"><arguments><number>2</number></arguments></invoke>");
}

TEST(FlashParamMerger, CarriageReturnTravelsAsAReference) {
    // A page's XML parser folds a raw CR into LF; the reference keeps it.
    TFlashParamMerger merger("d2f_LoadProject");
    // Only the CR becomes the &#13; reference; the LF after it stays a raw character.
    merger.AddString("a\r\nb");
    EXPECT_EQ(merger.GetXML(),
              "<invoke name=\"d2f_LoadProject\" returntype=\"xml\"><arguments><string>a&#13;\nb</string></arguments></invoke>");
}

// An empty name marks the merger as refused. Later Add calls are still accepted without error, but
// GetXML then returns an empty string.
TEST(FlashParamMerger, EmptyNameIsRefusedAndBuildsNothing) {
    TFlashParamMerger merger("");
    EXPECT_TRUE(merger.IsRefused());
    merger.AddString("x");
    merger.AddBool(true);
    merger.AddNumber(1);
    EXPECT_EQ(merger.GetXML(), "");
}

// Each text goes through the merger and back through the parser and must return byte for byte.
// This covers the empty string, CR line ends, tabs, edge spaces and CDATA delimiters, none of
// which the encoding may lose.
TEST(FlashParamCodec, TextsSurviveARoundTrip) {
    const std::vector<std::string> texts = {
        "",
        "a & b < c > d",
        "quotes \" and ' apostrophes",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project Name=\"B&amp;B\"><Page/></Project>",
        "line one\r\nline two\nline three\r",
        "\ttabbed\t",
        "  spaces around  ",
        "]]> and <![CDATA[",
        "Ünïcødé Fotoğraf 写真 🙂",
        "C:\\Users\\Ann\\Pictures\\a.jpg",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        TFlashParamMerger merger("d2f_LoadProject");
        merger.AddString(text);
        // ASSERT_EQ ends the test when the count is wrong, so Params()[0] is never read from an
        // empty vector.
        TFlashParamParser parser(merger.GetXML());
        EXPECT_EQ(parser.FunctionName(), "d2f_LoadProject");
        ASSERT_EQ(parser.Params().size(), 1u);
        EXPECT_EQ(parser.Params()[0], text);
    }
}

// The name holds <, &, >, both quote marks and a two-byte letter, which the merger must escape
// inside the attribute and the parser must restore.
TEST(FlashParamCodec, NameWithMarkupCharactersSurvivesARoundTrip) {
    const std::string name = "answer<&>\"'é";
    TFlashParamMerger merger(name);
    // INT64_MIN has no positive counterpart in int64, yet it must be written as
    // -9223372036854775808; the true after it reads back as an empty string.
    merger.AddNumber(INT64_MIN);
    merger.AddBool(true);
    TFlashParamParser parser(merger.GetXML());
    EXPECT_EQ(parser.FunctionName(), name);
    EXPECT_EQ(parser.Params(), (std::vector<std::string>{"-9223372036854775808", ""}));
}
