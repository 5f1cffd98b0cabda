// Document pages from PDFs made by the test: pages in order with captions, working copies and
// links; bad documents; a renderer that crashes, hangs or floods; Cancel between pages.
#include "media/DocumentImport.h"
#include "media/ImageResize.h"
#include "media/PdfProtocol.h"
#include "media/WorkingCopyCache.h"
#include "media/MediaTestTools.h"
#include "media/PdfFixtures.h"
#include "model/Project.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <chrono>
#include <cmath>

namespace lw {
namespace {

namespace fs = std::filesystem;
using lwtest::MakePdf;
using lwtest::PdfPages;
using lwtest::PdfPageSpec;
using lwtest::TestFolder;
using ::testing::HasSubstr;

// The real renderer, taken from the build's program folder.
const fs::path kRenderer = fs::path(LW_PROGRAM_DIR) / kPdfRendererName;

// Points the import at a renderer and keeps its working copies in folder/Temp, where the tests
// look for them.
DocumentSetup SetupIn(const fs::path& folder, fs::path renderer = kRenderer) {
    DocumentSetup setup;
    setup.renderer = std::move(renderer);
    setup.tempFolder = folder / "Temp";
    return setup;
}

// The colour a quarter of the way down the middle of an image file: inside the page's rectangle,
// above its number.
lwtest::Rgb QuarterColour(const fs::path& file) {
    // Samples the pixel at half width and a quarter of the height. If vips cannot open the file, a
    // failure is recorded and a default colour comes back instead of a null dereference.
    VipsImage* image = vips_image_new_from_file(file.c_str(), nullptr);
    EXPECT_NE(image, nullptr) << file;
    if (!image)
        return {};
    double* values = nullptr;
    int count = 0;
    vips_getpoint(image, &values, &count, vips_image_get_width(image) / 2, vips_image_get_height(image) / 4, nullptr);
    // Reads the first three bands as red, green and blue, so the image must have at least three.
    lwtest::Rgb colour{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2])};
    g_free(values);
    g_object_unref(image);
    return colour;
}

// Allows 12 per channel, since the copies are JPEG files whose colours may shift slightly.
void ExpectColourNear(lwtest::Rgb seen, lwtest::Rgb wanted) {
    EXPECT_NEAR(seen.r, wanted.r, 12);
    EXPECT_NEAR(seen.g, wanted.g, 12);
    EXPECT_NEAR(seen.b, wanted.b, 12);
}

// Writes a shell script with owner read, write and execute rights, so a test can run it in place
// of the renderer.
fs::path StandIn(const fs::path& folder, const std::string& name, const std::string& body) {
    const fs::path script = folder / name;
    lwtest::WriteText(script, "#!/bin/sh\n" + body);
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(DocumentImport, ThreePagesBecomeThreePagesInOrderWithCaptionsCopiesAndLinks) {
    TestFolder folder("doc-three");
    const fs::path pdf = folder / "Spring Brochure.pdf";
    MakePdf(pdf, {{595, 842, {}},
                  {842, 595, {"https://example.com/offer"}},
                  {500, 500, {"https://example.com/a", "http://example.com/b"}}});
    TProject project;
    ImportBlankPage(project, fs::path(LW_PROGRAM_DIR) / "res/Other/CVN-blank.png", folder / "Temp");
    std::vector<int> percents;
    std::vector<std::string> texts;
    ImportCallbacks callbacks;
    callbacks.setPercent = [&](int percent) { percents.push_back(percent); };
    callbacks.showText = [&](const std::string& text) { texts.push_back(text); };

    const DocumentImportOutcome outcome = ImportDocumentPages(project, pdf, SetupIn(folder), callbacks);

    EXPECT_EQ(outcome.pageCount, 3);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.error, "");
    // The blank page imported first sits at index 0, so the three document pages are Items 1 to 3
    // and the count is 4.
    ASSERT_EQ(project.BookPages->Count(), 4);
    // The percent is pages done times 100 over 3 in integers: 33, 66 and 100.
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
    EXPECT_THAT(texts, ::testing::Contains("Rendering page 2 of 3 of \"Spring Brochure.pdf\", please wait..."));
    // These sizes match fitting each page into 800 by 600. 595 x 842 gives 600 high and 595 * 600
    // / 842 = 424 wide, and 842 x 595 gives 800 wide and 565 high.
    const std::vector<PixelSize> sizes{{424, 600}, {800, 565}, {600, 600}};
    // Each thumbnail is a quarter of its copy: 800 / 4 = 200, and 565 / 4 = 141.25 becomes 141.
    const std::vector<PixelSize> thumbnails{{106, 150}, {200, 141}, {150, 150}};
    // One PDFGuid is shared by every page of the document, while each page has its own GUID, as
    // checked below.
    const std::string guid = project.BookPages->Items(1)->Photo->PDFGuid;
    EXPECT_EQ(guid.size(), 38u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TPhoto& photo = *project.BookPages->Items(i + 1)->Photo;
        EXPECT_EQ(photo.Caption, "Spring Brochure \u2013 page " + std::to_string(i + 1));
        EXPECT_EQ(photo.SrcFileName, pdf.string());
        EXPECT_EQ(photo.PDFFile, pdf.string());
        EXPECT_EQ(photo.PDFPageFile, std::to_string(i + 1));
        EXPECT_EQ(photo.PDFGuid, guid);
        EXPECT_EQ(photo.FileType, "photo");
        EXPECT_EQ(photo.FileSize, static_cast<int>(fs::file_size(pdf)));
        EXPECT_EQ(photo.ResizeFileName, photo.ModifiedFileName);
        EXPECT_EQ(fs::path(photo.ResizeFileName), folder / "Temp" / ("Spring Brochure_" + photo.GUID + ".jpg"));
        EXPECT_EQ(ImageFileSize(photo.ResizeFileName), sizes[static_cast<std::size_t>(i)]);
        ExpectColourNear(QuarterColour(photo.ResizeFileName), lwtest::PdfPageColour(i));
        // The page list's small picture beside the copy.
        EXPECT_EQ(ImageFileSize(ThumbnailName(photo.ResizeFileName)), thumbnails[static_cast<std::size_t>(i)]);
    }
    EXPECT_NE(project.BookPages->Items(1)->Photo->GUID, project.BookPages->Items(2)->Photo->GUID);
    EXPECT_EQ(project.BookPages->Items(1)->Photo->URL, "");
    // A page with exactly one link takes that link as its URL.
    EXPECT_EQ(project.BookPages->Items(2)->Photo->URL, "https://example.com/offer");
    EXPECT_EQ(project.BookPages->Items(3)->Photo->URL, ""); // two links: none chosen
}

// Reopening: the pages of a document that has not changed come from the kept copies (no renderer
// needed), each page its own; a changed document is rendered again.
TEST(DocumentImport, AReopenedDocumentTakesItsPagesFromTheKeptCopiesUntilItChanges) {
    TestFolder folder("doc-reopen");
    const fs::path pdf = folder / "catalogue.pdf";
    MakePdf(pdf, {{595, 842, {}}, {842, 595, {}}, {500, 500, {}}});
    TProject project;
    ImportDocumentPages(project, pdf, SetupIn(folder));
    ASSERT_EQ(project.BookPages->Count(), 3);
    WorkingCopyCache kept(folder / "kept");
    const fs::path missingRenderer = folder / "nowhere" / kPdfRendererName;
    std::vector<std::string> errors;
    ImportCallbacks callbacks;
    callbacks.reportError = [&](const std::string& message) { errors.push_back(message); };
    const auto copyOf = [&](int i) { return fs::path(project.BookPages->Items(i)->Photo->ResizeFileName); };
    const auto removeCopies = [&] {
        for (int i = 0; i < 3; ++i) {
            fs::remove(copyOf(i));
            fs::remove(ThumbnailName(copyOf(i)));
        }
    };

    // With the copies gone, the refresh must rebuild them. The real renderer decodes each page
    // once and stores it in the cache.
    removeCopies();
    RefreshDocumentPages(project, kRenderer, callbacks, &kept); // the first run keeps them
    EXPECT_EQ(kept.Decodes(), 3);
    std::vector<lwtest::Bytes> rendered;
    for (int i = 0; i < 3; ++i)
        rendered.push_back(lwtest::ReadBytes(copyOf(i)));

    removeCopies();
    // The renderer path now leads nowhere, so the pages must come from the cache: no errors, three
    // hits, and byte-identical copies with their thumbnails.
    RefreshDocumentPages(project, missingRenderer, callbacks, &kept); // the next: nothing rendered
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(kept.Hits(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lwtest::ReadBytes(copyOf(i)), rendered[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(fs::exists(ThumbnailName(copyOf(i))));
    }

    // Moving the document's modification time five seconds on makes it count as changed. The cache
    // is passed over, each page needs the missing renderer, and three errors follow.
    fs::last_write_time(pdf, fs::last_write_time(pdf) + std::chrono::seconds(5));
    RefreshDocumentPages(project, missingRenderer, callbacks, &kept);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("is missing"));
    EXPECT_EQ(kept.Hits(), 3);
}

TEST(DocumentImport, ABadDocumentIsRefusedNamingItAndTheReasonAndAddsNothing) {
    TestFolder folder("doc-bad");
    const fs::path good = folder / "good.pdf";
    MakePdf(good, PdfPages(2));
    lwtest::WriteText(folder / "letter.pdf", "Dear reader, this is plain text.\n");
    lwtest::WriteText(folder / "empty.pdf", "");
    MakePdf(folder / "cut.pdf", PdfPages(2));
    // Cutting the file to 400 bytes keeps its start but loses the rest of the document.
    fs::resize_file(folder / "cut.pdf", 400);
    lwtest::MakeZeroPagePdf(folder / "none.pdf");
    // qpdf writes an encrypted copy of the good file that needs a password to open.
    lwtest::Run("qpdf --encrypt secret owner 256 -- '" + good.string() + "' '" + (folder / "locked.pdf").string() + "'");
    {
        // A damaged body behind an intact header: the objects are overwritten with noise.
        std::string bytes(reinterpret_cast<const char*>(lwtest::ReadBytes(good).data()), fs::file_size(good));
        // Every third byte from offset 20 is overwritten, so the header at the start survives and
        // the objects after it do not.
        for (std::size_t i = 20; i < bytes.size(); i += 3)
            bytes[i] = static_cast<char>(i * 7);
        lwtest::WriteText(folder / "noise.pdf", bytes);
    }
    struct Case {
        const char* file;
        const char* reason;
    };
    // missing.pdf is never created, and it is reported like a file that is not a PDF.
    const Case cases[] = {
        {"letter.pdf", "it is not a PDF document"},
        {"empty.pdf", "it is not a PDF document"},
        {"missing.pdf", "it is not a PDF document"},
        {"cut.pdf", "it is damaged or not a PDF document"},
        {"noise.pdf", "it is damaged or not a PDF document"},
        {"none.pdf", "it has no pages"},
        {"locked.pdf", "it is protected by a password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TProject project;
        try {
            ImportDocumentPages(project, folder / c.file, SetupIn(folder));
            ADD_FAILURE() << "no error";
        } catch (const PdfRenderError& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + (folder / c.file).string() + "\""));
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
        // Each refused document leaves the fresh project without pages.
        EXPECT_EQ(project.BookPages->Count(), 0);
    }
}

TEST(DocumentImport, APageOfTwoHundredInchesIsRenderedAtTheBoxSize) {
    TestFolder folder("doc-huge");
    const fs::path pdf = folder / "poster.pdf";
    // 14400 points is 200 inches at 72 points per inch, yet the copy is still fitted into the 600
    // by 600 box.
    MakePdf(pdf, {{14400, 14400, {}}});
    TProject project;
    const DocumentImportOutcome outcome = ImportDocumentPages(project, pdf, SetupIn(folder));
    ASSERT_EQ(outcome.pages.size(), 1u);
    EXPECT_EQ(ImageFileSize(outcome.pages[0]->Photo->ResizeFileName), (PixelSize{600, 600}));
    ExpectColourNear(QuarterColour(outcome.pages[0]->Photo->ResizeFileName), lwtest::PdfPageColour(0));
}

TEST(DocumentImport, CancelBetweenPagesKeepsThePagesMadeSoFar) {
    TestFolder folder("doc-cancel");
    const fs::path pdf = folder / "long.pdf";
    MakePdf(pdf, PdfPages(12));
    TProject project;
    int asked = 0;
    const DocumentImportOutcome outcome =
        ImportDocumentPages(project, pdf, SetupIn(folder), {}, [&] { return ++asked > 2; });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.pageCount, 12);
    ASSERT_EQ(project.BookPages->Count(), 2);
    // Items(1) is the second page, since no blank page was imported into this project.
    EXPECT_EQ(project.BookPages->Items(1)->Photo->Caption, "long \u2013 page 2");
    // Only the two pages' copies and their thumbnails stay in the temporary folder.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder / "Temp"))
        kept.push_back(entry.path());
    std::vector<fs::path> expected;
    for (int i = 0; i < 2; ++i) {
        const fs::path copy = project.BookPages->Items(i)->Photo->ResizeFileName;
        expected.push_back(copy);
        expected.push_back(ThumbnailName(copy));
    }
    EXPECT_THAT(kept, ::testing::UnorderedElementsAreArray(expected));
}

// Stand-ins for a renderer that a hostile document has broken: the host survives each one with
// a message naming the document, and keeps the pages made before.
TEST(DocumentImport, ARendererThatCrashesHangsOrFloodsCostsOnlyThatDocument) {
    TestFolder folder("doc-stand-in");
    const fs::path pdf = folder / "hostile.pdf";
    MakePdf(pdf, PdfPages(3));
    const std::string facts = "echo 'pages 3'; echo 'page 595 842 0 -'; echo 'page 595 842 0 -'; echo 'page 595 842 0 -'\n";
    // Renders page 1 by copying a picture, then dies on the next request.
    const std::string onePage = "read line; set -- $line; cp '" +
                                (fs::path(LW_PROGRAM_DIR) / "res/Other/CVN-blank.png").string() + "' \"$5\"; echo done\n";
    struct Case {
        const char* name;
        std::string script;
        const char* reason;
        // How many pages must survive the failure, both in the outcome and in the project.
        std::size_t pagesKept;
    };
    // The flood writes 100000 x characters with no newline, past the 8192-byte line limit.
    // crash-on-page-two keeps page 1 because that page's copy was made before the abort.
    const Case cases[] = {
        {"crash-at-start", "kill -SEGV $$\n", "the renderer stopped (signal 11", 0},
        {"crash-on-page", facts + "read line; kill -SEGV $$\n", "the renderer stopped (signal 11", 0},
        {"crash-on-page-two", facts + onePage + "read line; kill -ABRT $$\n", "the renderer stopped (signal 6", 1},
        {"exits", facts + "exit 3\n", "exit status 3", 0},
        {"hangs", facts + "sleep 30\n", "no answer within 0.5 seconds", 0},
        {"hangs-at-start", "sleep 30\n", "no answer within 0.5 seconds", 0},
        {"floods", "head -c 100000 /dev/zero | tr '\\0' x\n", "longer than 8192 bytes", 0},
        {"talks-nonsense", "echo 'pages many'\n", "not a number", 0},
        {"answers-an-error", facts + "read line; echo 'error it needs more memory than the 1024 MiB a document may use'\n",
         "it needs more memory than the 1024 MiB", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSetup setup = SetupIn(folder, StandIn(folder, c.name, c.script));
        // The half-second answer limit lets the hanging cases fail long before their 30-second
        // sleep ends.
        setup.limits.answerTime = std::chrono::milliseconds(500);
        setup.threads = 1;
        TProject project;
        std::string message;
        std::size_t kept = 0;
        // A failure may come back in outcome.error together with the pages made so far, or as a
        // thrown PdfRenderError. Both are checked the same way.
        try {
            const DocumentImportOutcome outcome = ImportDocumentPages(project, pdf, setup);
            message = outcome.error;
            kept = outcome.pages.size();
        } catch (const PdfRenderError& error) {
            message = error.what();
        }
        EXPECT_THAT(message, HasSubstr("\"" + pdf.string() + "\""));
        EXPECT_THAT(message, HasSubstr(c.reason));
        EXPECT_EQ(kept, c.pagesKept);
        EXPECT_EQ(static_cast<std::size_t>(project.BookPages->Count()), c.pagesKept);
    }
}

// A renderer path inside a folder that does not exist must be reported as the missing renderer.
TEST(DocumentImport, AMissingRendererIsNamed) {
    TestFolder folder("doc-no-renderer");
    MakePdf(folder / "a.pdf", PdfPages(1));
    TProject project;
    try {
        ImportDocumentPages(project, folder / "a.pdf", SetupIn(folder, folder / "nowhere" / kPdfRendererName));
        ADD_FAILURE() << "no error";
    } catch (const PdfRenderError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the document renderer"));
        EXPECT_THAT(error.what(), HasSubstr("is missing"));
    }
}

TEST(DocumentImport, ThePublishBoxIsTheQualityOrTheOriginalSizeBounded) {
    // A quality of 900 gives a 900-pixel square whatever the page's shape.
    EXPECT_EQ(PublishBox({595, 842, 0, ""}, 900), (PixelSize{900, 900}));
    // Quality 0 uses the page's own size at 150 pixels per 72 points, so 72 x 144 becomes 150 x
    // 300.
    EXPECT_EQ(PublishBox({72, 144, 0, ""}, 0), (PixelSize{150, 300}));
    // 14400 x 7200 would become 30000 x 15000, so it is scaled down to 4096 on the long side,
    // keeping the 2:1 shape.
    EXPECT_EQ(PublishBox({14400, 7200, 0, ""}, 0), (PixelSize{4096, 2048}));
}

TEST(DocumentImport, ThePngsThePhotoImportReadsAreNotTakenForDocuments) {
    TestFolder folder("doc-signature");
    MakePdf(folder / "a.pdf", PdfPages(1));
    // A real PDF passes, while a PNG and a file that does not exist do not.
    EXPECT_TRUE(IsPdfFile(folder / "a.pdf"));
    EXPECT_FALSE(IsPdfFile(fs::path(LW_PROGRAM_DIR) / "res/Other/CVN-blank.png"));
    EXPECT_FALSE(IsPdfFile(folder / "missing.pdf"));
}

TEST(DocumentImport, TheHostNeverOpensAPdfItself) {
    // A PDF named like a photo goes to the photo import, which refuses it instead of parsing it.
    TestFolder folder("doc-in-host");
    MakePdf(folder / "holiday.jpg", PdfPages(1));
    EXPECT_THROW(ResizeImageFile(folder / "holiday.jpg", folder / "copy.jpg", 800, 600, 0), VipsError);
    EXPECT_FALSE(fs::exists(folder / "copy.jpg"));
}

TEST(PdfProtocol, LinesReadBackAsWritten) {
    // Values with spaces, percent signs and a newline in the path must survive writing and reading
    // unchanged.
    const PdfPageFacts facts{595.5, 842, 2, "https://example.com/a b%"};
    EXPECT_EQ(ReadPageFacts(WritePageFacts(facts)), facts);
    const PdfRenderRequest request{3, {800, 565}, "/tmp/a folder/x\n%y.jpg"};
    EXPECT_EQ(ReadRenderRequest(WriteRenderRequest(request)), request);
    EXPECT_EQ(ReadPageCount(WritePageCount(12)), 12);
    EXPECT_EQ(ReadError(WriteError("it is damaged (xref)")), "it is damaged (xref)");
    // ReadError gives nullopt for a line that is not an error line, such as done.
    EXPECT_EQ(ReadError("done"), std::nullopt);
}

TEST(PdfProtocol, BadLinesAreRefused) {
    // Each line breaks a rule: a negative page count or one of 10001, missing fields, a NaN or
    // out-of-range number, a link that disagrees with its count or has a refused scheme, an
    // unfinished percent escape, or a render request with a zero or negative number or an unusable
    // path.
    for (const char* line : {"pages -1", "pages 10001", "pages", "page 1 2 3", "page nan 2 0 -", "page 1e300 2 0 -",
                             "page 1 2 1 -", "page 1 2 1 javascript:alert(1)", "page 1 2 0 http://x", "page 1 2 0 %4",
                             "render 0 0 10 /x", "render 0 10 10 -", "render -1 10 10 /x"}) {
        SCOPED_TRACE(line);
        // pages is tested before page, because page is a prefix of every pages line.
        EXPECT_THROW(
            {
                if (std::string_view(line).starts_with("pages"))
                    ReadPageCount(line);
                else if (std::string_view(line).starts_with("page"))
                    ReadPageFacts(line);
                else
                    ReadRenderRequest(line);
            },
            PdfProtocolError);
    }
}

} // namespace
} // namespace lw
