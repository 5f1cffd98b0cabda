// Making pages from chosen files: names, captions, working copies, file facts and progress in the
// dialog's order, movies, and files that cannot become pages.
#include "media/PageImport.h"
#include "media/WorkingCopyCache.h"
#include "model/Project.h"

#include "ImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>
#include <sys/time.h>

namespace fs = std::filesystem;
using namespace lw::test;
using lw::PixelSize;

namespace {

// Everything an import reports, in order.
struct Recorder {
    // One entry per showText, setPercent and reportError call, kept in call order.
    std::vector<std::string> texts;
    std::vector<int> percents;
    std::vector<std::string> errors;

    // The lambdas capture this, so the Recorder must outlive every import that is given these
    // callbacks.
    lw::ImportCallbacks Callbacks() {
        lw::ImportCallbacks callbacks;
        callbacks.showText = [this](const std::string& text) { texts.push_back(text); };
        callbacks.setPercent = [this](int percent) { percents.push_back(percent); };
        callbacks.reportError = [this](const std::string& message) { errors.push_back(message); };
        return callbacks;
    }
};

// Matches exactly 38 characters: two braces around 32 uppercase hex digits in 8-4-4-4-12 groups,
// with 4 dashes.
bool IsGuidText(const std::string& text) {
    static const std::regex form(
        R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
    return std::regex_match(text, form);
}

// Sets a file's last-write time to a local date and time.
void SetModified(const fs::path& file, int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies, so the stored time reads back as the
    // same local wall-clock time.
    local.tm_isdst = -1;
    // utimes takes the access time and then the modification time. Both get the same seconds and
    // zero microseconds.
    const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

// The smallest uncompressed movie: header, empty stage rectangle, rate, one frame, End tag.
std::string TinySwf(char version) {
    // The little-endian length field is 15. That is the sum of the 8-byte header, the 1-byte
    // rectangle, 4 bytes of rate and frame count, and the 2-byte End tag.
    std::string swf = std::string("FWS") + version + std::string("\x0F\x00\x00\x00", 4);
    swf += std::string("\x00", 1);             // stage rectangle with 0-bit fields
    swf += std::string("\x00\x0C\x01\x00", 4); // 12 frames per second, 1 frame
    swf += std::string("\x00\x00", 2);         // End
    return swf;
}

} // namespace

TEST(PageImport, ThreeFilesBecomeThreePagesInOrder) {
    const auto folder = FreshFolder("import-three");
    const auto temp = folder / "Temp"; // made by the import
    WriteImage(folder / "Beach.jpg", 1600, 900, Format::Jpeg);
    WriteImage(folder / "Hills.BMP", 400, 300, Format::Bmp);
    WriteImage(folder / "Logo.png", 1000, 1000, Format::Png);
    // Gives Hills.BMP a known local modification time for the DataModified check further down.
    SetModified(folder / "Hills.BMP", 2024, 2, 29, 13, 45, 7);

    lw::TProject project;
    Recorder recorder;
    const auto pages = lw::ImportPages(project, {folder / "Beach.jpg", folder / "Hills.BMP", folder / "Logo.png"},
                                       temp, recorder.Callbacks());

    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(project.BookPages->Count(), 3);
    EXPECT_TRUE(recorder.errors.empty());
    // Progress is done * 100 / count, truncated, after each file: 100/3 = 33, 200/3 = 66, 300/3 =
    // 100.
    EXPECT_EQ(recorder.percents, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Loading \"Beach.jpg\", please wait...",
                                                        "Loading \"Hills.BMP\", please wait...",
                                                        "Loading \"Logo.png\", please wait..."}));
    const char* captions[] = {"Beach", "Hills", "Logo"};
    const char* sources[] = {"Beach.jpg", "Hills.BMP", "Logo.png"};
    // The BMP's copy takes .jpg, while the JPEG and PNG sources keep their own extensions.
    const char* extensions[] = {".jpg", ".jpg", ".png"};
    // Landscape sources go to width 800: 1600x900 becomes 800x450, and 400x300 is enlarged to
    // 800x600. The square source goes to 600x600.
    const PixelSize sizes[] = {{800, 450}, {800, 600}, {600, 600}};
    std::set<std::string> guids;
    for (int i = 0; i < 3; ++i) {
        const lw::TPhoto& photo = *project.BookPages->Items(i)->Photo;
        EXPECT_EQ(pages[static_cast<std::size_t>(i)], project.BookPages->Items(i));
        EXPECT_EQ(photo.Caption, captions[i]);
        EXPECT_EQ(photo.SrcFileName, (folder / sources[i]).string());
        EXPECT_EQ(photo.FileType, "photo");
        EXPECT_TRUE(IsGuidText(photo.GUID)) << photo.GUID;
        guids.insert(photo.GUID);
        // The copy name is the caption, an underscore, the GUID and the extension, inside the
        // temporary folder.
        const auto copy = temp / (std::string(captions[i]) + "_" + photo.GUID + extensions[i]);
        EXPECT_EQ(photo.ResizeFileName, copy.string());
        EXPECT_EQ(photo.ModifiedFileName, copy.string());
        EXPECT_EQ(StoredSize(copy), sizes[i]) << copy;
        EXPECT_EQ(photo.FileSize, static_cast<std::int32_t>(fs::file_size(folder / sources[i])));
        EXPECT_FALSE(photo.HasEdit);
        EXPECT_FALSE(photo.IsAVM1Movie);
        EXPECT_TRUE(photo.PDFFile.empty());
    }
    // Three distinct GUIDs show that each page gets a new one.
    EXPECT_EQ(guids.size(), 3u);
    EXPECT_EQ(project.BookPages->Items(1)->Photo->DataModified, "2024-02-29 13:45:07");
    // The BMP's working copy starts with the JPEG start-of-image bytes.
    EXPECT_EQ(ReadBytes(project.BookPages->Items(1)->Photo->ResizeFileName, 2), "\xFF\xD8");
}

TEST(PageImport, ContentAndNameDisagree) {
    const auto folder = FreshFolder("import-content");
    WriteImage(folder / "photo.jpg", 80, 60, Format::Png);
    WriteBigEndianTiff(folder / "scan.jpg", 16, 9);
    lw::TProject project;
    const auto pages = lw::ImportPages(project, {folder / "photo.jpg", folder / "scan.jpg"}, folder / "Temp");
    ASSERT_EQ(pages.size(), 2u);

    // A PNG named photo.jpg: written through the JPEG encoder.
    const lw::TPhoto& png = *pages[0]->Photo;
    EXPECT_TRUE(png.ResizeFileName.ends_with("_" + png.GUID + ".jpg"));
    EXPECT_EQ(png.ModifiedFileName, png.ResizeFileName);
    // The copy holds JPEG bytes although the source holds PNG, so the extension picks the encoder,
    // not the content.
    EXPECT_EQ(ReadBytes(png.ResizeFileName, 2), "\xFF\xD8");

    // A big-endian TIFF named scan.jpg: reduced, but the image test rejects it, so the page names
    // no copy.
    const lw::TPhoto& tiff = *pages[1]->Photo;
    EXPECT_EQ(tiff.Caption, "scan");
    EXPECT_EQ(tiff.FileType, "photo");
    EXPECT_TRUE(tiff.ResizeFileName.empty());
    EXPECT_TRUE(tiff.ModifiedFileName.empty());
    // The reduced copy still exists on disk: 16x9 fitted to width 800 gives 800x450.
    EXPECT_EQ(StoredSize(folder / "Temp" / ("scan_" + tiff.GUID + ".jpg")), (PixelSize{800, 450}));
}

TEST(PageImport, BadFilesAreReportedAndTheOthersStillAdded) {
    const auto folder = FreshFolder("import-bad");
    const auto odd = folder / "Fotos de l'été" / "Noël à la plage.jpg";
    fs::create_directories(odd.parent_path());
    WriteImage(folder / "first.jpg", 640, 480, Format::Jpeg);
    // Besides the good files there are five bad kinds: text named .jpg, half a JPEG, an empty PNG,
    // a path with non-ASCII letters, and a file deleted before import. The cut JPEG and the
    // non-ASCII path still become pages.
    WriteBytes(folder / "notes.jpg", "not a picture at all\n");
    WriteImage(folder / "whole.jpg", 1200, 900, Format::Jpeg);
    const std::string whole = ReadBytes(folder / "whole.jpg");
    WriteBytes(folder / "cut.jpg", whole.substr(0, whole.size() / 2));
    WriteBytes(folder / "empty.png", "");
    WriteImage(odd, 300, 200, Format::Jpeg);
    WriteImage(folder / "gone.jpg", 300, 200, Format::Jpeg);
    fs::remove(folder / "gone.jpg"); // deleted between the dialog and the import
    WriteImage(folder / "last.png", 30, 40, Format::Png);

    lw::TProject project;
    Recorder recorder;
    const std::vector<fs::path> files = {folder / "first.jpg", folder / "notes.jpg", folder / "cut.jpg",
                                         folder / "empty.png", odd,                  folder / "gone.jpg",
                                         folder / "last.png"};
    const auto pages = lw::ImportPages(project, files, folder / "Temp", recorder.Callbacks());

    std::vector<std::string> captions;
    for (lw::TBookPage* page : *project.BookPages)
        captions.push_back(page->Photo->Caption);
    // Pages keep the chosen order, and the failed files are simply skipped.
    EXPECT_EQ(captions, (std::vector<std::string>{"first", "cut", "Noël à la plage", "last"}));
    EXPECT_EQ(pages.size(), 4u);
    // There is one error per failed file, in file order, and each names its file.
    ASSERT_EQ(recorder.errors.size(), 3u);
    EXPECT_NE(recorder.errors[0].find("notes.jpg"), std::string::npos) << recorder.errors[0];
    EXPECT_NE(recorder.errors[1].find("empty.png"), std::string::npos) << recorder.errors[1];
    EXPECT_NE(recorder.errors[2].find("gone.jpg"), std::string::npos) << recorder.errors[2];
    // Progress advances for every file, failed or not: 100/7 = 14, 200/7 = 28, and so on up to
    // 700/7 = 100.
    EXPECT_EQ(recorder.percents, (std::vector<int>{14, 28, 42, 57, 71, 85, 100}));
    EXPECT_EQ(recorder.texts.size(), files.size());
    // Each of the four pages leaves a working copy and a thumbnail, which is why the folder count
    // below is eight.
    for (lw::TBookPage* page : *project.BookPages) {
        EXPECT_TRUE(fs::exists(page->Photo->ResizeFileName)) << page->Photo->Caption;
        EXPECT_TRUE(fs::exists(lw::ThumbnailName(page->Photo->ResizeFileName))) << page->Photo->Caption;
    }
    // No working copy, thumbnail or temporary file is left for the files that failed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Temp"), fs::directory_iterator()), 8);
}

TEST(PageImport, MoviePages) {
    const auto folder = FreshFolder("import-movies");
    WriteBytes(folder / "intro.swf", TinySwf(6));
    WriteBytes(folder / "OUTRO.SWF", TinySwf(6));
    WriteBytes(folder / "modern.swf", TinySwf(10)); // already for the new player: declined
    const auto clip = folder / "clip.flv";
    const std::string ffmpeg = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=5 "
                               "-t 1 -c:v flv1 '" + clip.string() + "'";
    // Needs ffmpeg on the PATH. It makes a one-second 32x24 FLV clip.
    ASSERT_EQ(std::system(ffmpeg.c_str()), 0);

    lw::TProject project;
    Recorder recorder;
    const auto temp = folder / "Temp";
    lw::ImportPages(project, {folder / "intro.swf", folder / "OUTRO.SWF", folder / "modern.swf", clip}, temp,
                    recorder.Callbacks());

    // Four files give three pages: OUTRO.SWF fails as an image, while the declined modern.swf
    // still gets a page.
    ASSERT_EQ(project.BookPages->Count(), 3);
    const lw::TPhoto& swf = *project.BookPages->Items(0)->Photo;
    EXPECT_EQ(swf.FileType, "swf");
    EXPECT_EQ(swf.Caption, "intro");
    EXPECT_EQ(swf.ModifiedFileName, (temp / ("intro_" + swf.GUID + ".swf")).string());
    EXPECT_TRUE(swf.ResizeFileName.empty());
    const std::string marked = ReadBytes(swf.ModifiedFileName);
    ASSERT_GE(marked.size(), 4u);
    EXPECT_EQ(marked.substr(0, 3), "FWS");
    // In the copy, the version byte at index 3 is raised from the source's 6 to 9.
    EXPECT_EQ(marked[3], 9);

    const lw::TPhoto& declined = *project.BookPages->Items(1)->Photo;
    EXPECT_EQ(declined.Caption, "modern");
    EXPECT_EQ(declined.FileType, "swf");
    // A declined movie keeps its page but names no working copy.
    EXPECT_TRUE(declined.ModifiedFileName.empty());

    const lw::TPhoto& video = *project.BookPages->Items(2)->Photo;
    EXPECT_EQ(video.FileType, "flv");
    // The video's page points to a .swf made from it, named after the caption and GUID.
    EXPECT_EQ(video.ModifiedFileName, (temp / ("clip_" + video.GUID + ".swf")).string());
    EXPECT_TRUE(video.ResizeFileName.empty());
    EXPECT_TRUE(fs::exists(video.ModifiedFileName));

    // The branch follows the extension exactly as written: "OUTRO.SWF" is read as an image.
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_NE(recorder.errors[0].find("OUTRO.SWF"), std::string::npos);
    EXPECT_EQ(recorder.texts[0], "Loading \"intro.swf\" file, please wait...");
    EXPECT_EQ(recorder.texts[1], "Loading \"OUTRO.SWF\", please wait...");
    // texts[3] belongs to the fourth file. The movie branch uses wording with "file" that image
    // loads do not use.
    EXPECT_EQ(recorder.texts[3], "Loading \"clip.flv\" file, please wait...");
}

TEST(PageImport, SingleFileAndBlankPage) {
    const auto folder = FreshFolder("import-single");
    WriteImage(folder / "one.jpeg", 50, 50, Format::Jpeg);
    WriteImage(folder / "CVN-blank.png", 200, 150, Format::Png);
    lw::TProject project;
    std::vector<std::string> texts;
    // ImportPageFile reports only through this single text callback.
    lw::TBookPage* page = lw::ImportPageFile(project, folder / "one.jpeg", folder / "Temp",
                                             [&](const std::string& text) { texts.push_back(text); });
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading \"one.jpeg\", please wait..."}));
    EXPECT_EQ(page->Photo->Caption, ""); // the caller's to set
    EXPECT_TRUE(page->Photo->ResizeFileName.ends_with(".jpeg"));
    // A 50x50 source becomes 600x600, like the square case in the three-file test.
    EXPECT_EQ(StoredSize(page->Photo->ResizeFileName), (PixelSize{600, 600}));

    lw::TBookPage* blank = lw::ImportBlankPage(project, folder / "CVN-blank.png", folder / "Temp");
    // A blank page gets the fixed caption "Blank", and its 200x150 source becomes an 800x600 copy.
    EXPECT_EQ(blank->Photo->Caption, "Blank");
    EXPECT_EQ(blank->Photo->FileType, "photo");
    EXPECT_EQ(blank->Photo->ModifiedFileName, blank->Photo->ResizeFileName);
    EXPECT_EQ(StoredSize(blank->Photo->ResizeFileName), (PixelSize{800, 600}));
    EXPECT_EQ(project.BookPages->Count(), 2);

    // A missing file throws instead of being reported, and no page is added.
    EXPECT_THROW(lw::ImportPageFile(project, folder / "missing.jpg", folder / "Temp"), std::runtime_error);
    EXPECT_EQ(project.BookPages->Count(), 2);
}

TEST(PageImport, WorkingCopyNames) {
    const std::string guid = "{8F2A61C4-0B7E-4D3A-9C55-1E2F3A4B5C6D}";
    struct Case {
        const char* source;
        const char* copy;
    };
    const Case cases[] = {
        {"D:\\Pics\\Beach.BMP", "Beach_{8F2A61C4-0B7E-4D3A-9C55-1E2F3A4B5C6D}.jpg"},
        {"/home/me/Pics/Beach.bmp", "Beach_{8F2A61C4-0B7E-4D3A-9C55-1E2F3A4B5C6D}.jpg"},
        {"/home/me/Pics/Logo.PNG", "Logo_{8F2A61C4-0B7E-4D3A-9C55-1E2F3A4B5C6D}.png"},
        {"/home/me/Pics/a.b.JPEG", "a.b_{8F2A61C4-0B7E-4D3A-9C55-1E2F3A4B5C6D}.jpeg"},
        {"/home/me/Pics/noextension", "noextension_{8F2A61C4-0B7E-4D3A-9C55-1E2F3A4B5C6D}"},
    };
    // Backslash and slash paths both give the stem Beach. BMP maps to .jpg, and other extensions
    // keep their letters in lower case. The stem of a.b.JPEG stays a.b, and a source with no
    // extension gets no suffix.
    for (const Case& c : cases) {
        lw::TBookPage page;
        page.Photo->SrcFileName = c.source;
        page.Photo->GUID = guid;
        EXPECT_EQ(lw::WorkingCopyName(page, "/opt/lw/Temp"), fs::path("/opt/lw/Temp") / c.copy) << c.source;
    }
}

TEST(PageImport, GuidsAreRegistryTextAndNew) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string guid = lw::NewGuidText();
        // 38 is the 2 braces plus 32 hex digits and 4 dashes.
        ASSERT_EQ(guid.size(), 38u);
        ASSERT_TRUE(IsGuidText(guid)) << guid;
        seen.insert(guid);
    }
    // 1000 calls must give 1000 distinct texts.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(PageImport, UpgradeOldImagePages) {
    const auto folder = FreshFolder("import-upgrade");
    WriteImage(folder / "a.JPG", 10, 10, Format::Jpeg);
    WriteImage(folder / "b.bmp", 10, 10, Format::Bmp);
    WriteImage(folder / "c.jpeg", 10, 10, Format::Jpeg);
    WriteImage(folder / "d.png", 10, 10, Format::Png);
    WriteImage(folder / "e.jpg", 10, 10, Format::Jpeg);
    struct Page {
        std::string source, resize, expectedResize;
        bool expectUpgrade;
    };
    // In the expected names, .JPG lowers to .jpg, .bmp becomes .jpg, and a .jpg copy of a .jpeg
    // source becomes .jpeg. The folder part, backslash included, stays as written.
    const Page pages[] = {
        {(folder / "a.JPG").string(), "T\\a_{G}.JPG", "T\\a_{G}.jpg", true},
        {(folder / "b.bmp").string(), "T/b_{G}.bmp", "T/b_{G}.jpg", true},
        {(folder / "c.jpeg").string(), "T/c_{G}.jpg", "T/c_{G}.jpeg", true},
        {(folder / "d.png").string(), "T/d_{G}.png", "T/d_{G}.png", false},  // other extensions stay
        {(folder / "e.jpg").string(), "", "", false},                         // no copy named
        {"D:\\Gone\\f.jpg", "T/f_{G}.bmp", "T/f_{G}.bmp", false},             // not an image file here
    };
    // Every page starts edited, with an old caption, so an upgrade shows as a reset of all three
    // fields.
    auto fill = [&](lw::TProject& project) {
        for (const Page& p : pages) {
            lw::TPhoto& photo = *project.BookPages->Add()->Photo;
            photo.SrcFileName = p.source;
            photo.ResizeFileName = p.resize;
            photo.ModifiedFileName = "edited.png";
            photo.HasEdit = true;
            photo.Caption = "old caption";
        }
    };

    lw::TProject stamped;
    // A project that has a Version set is left entirely alone.
    stamped.Version = "1.0.0.1";
    fill(stamped);
    lw::UpgradeOldImagePages(stamped);
    for (lw::TBookPage* page : *stamped.BookPages) {
        EXPECT_EQ(page->Photo->Caption, "old caption");
        EXPECT_EQ(page->Photo->ModifiedFileName, "edited.png");
        EXPECT_TRUE(page->Photo->HasEdit);
    }

    lw::TProject old;
    fill(old);
    // Without a Version, every page's caption becomes its source's stem, even where the copy is
    // not upgraded. Upgraded pages also point ModifiedFileName at the new copy and lose HasEdit.
    lw::UpgradeOldImagePages(old);
    const char* captions[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
        const lw::TPhoto& photo = *old.BookPages->Items(i)->Photo;
        const Page& p = pages[i];
        EXPECT_EQ(photo.Caption, captions[i]);
        EXPECT_EQ(photo.ResizeFileName, p.expectedResize) << p.source;
        EXPECT_EQ(photo.ModifiedFileName, p.expectUpgrade ? p.expectedResize : "edited.png") << p.source;
        EXPECT_EQ(photo.HasEdit, !p.expectUpgrade) << p.source;
    }
}

TEST(PageImport, RefreshMakesFreshCopiesInTheNewTemporaryFolder) {
    const auto folder = FreshFolder("import-refresh");
    const auto temp = folder / "NewTemp";
    WriteImage(folder / "a.jpg", 1600, 900, Format::Jpeg);
    WriteImage(folder / "b.BMP", 300, 400, Format::Bmp);
    WriteBytes(folder / "m.swf", TinySwf(6));

    lw::TProject project;
    auto add = [&](const std::string& source, const std::string& guid, const std::string& type,
                   const std::string& resize, const std::string& modified) {
        lw::TPhoto& photo = *project.BookPages->Add()->Photo;
        photo.SrcFileName = source;
        photo.GUID = guid;
        photo.FileType = type;
        photo.ResizeFileName = resize;
        photo.ModifiedFileName = modified;
    };
    // Old names from another folder must move to the new folder, keeping only their file name.
    add((folder / "a.jpg").string(), "{A}", "photo", "C:\\Old\\Temp\\a_{A}.jpg", "C:\\Old\\Temp\\a_{A}.jpg");
    // A page with no copy named still gets a fresh copy.
    add((folder / "b.BMP").string(), "{B}", "photo", "", "");
    add((folder / "m.swf").string(), "{M}", "swf", "", "C:\\Old\\Temp\\m_{M}.swf");
    add((folder / "gone.png").string(), "{G}", "photo", "/old/gone_{G}.png", "/old/gone_{G}.png");

    Recorder recorder;
    lw::RefreshImagePages(project, temp, recorder.Callbacks());

    // Four pages give five values: 0 before the first page, then 25 more after each one.
    EXPECT_EQ(recorder.percents, (std::vector<int>{0, 25, 50, 75, 100}));
    // The movie page is announced with the plain wording, not the one used when importing a movie.
    EXPECT_EQ(recorder.texts[2], "Loading \"m.swf\", please wait...");
    const auto photo = [&](int i) -> const lw::TPhoto& { return *project.BookPages->Items(i)->Photo; };
    EXPECT_EQ(photo(0).ResizeFileName, (temp / "a_{A}.jpg").string());
    EXPECT_EQ(photo(0).ModifiedFileName, photo(0).ResizeFileName);
    EXPECT_EQ(StoredSize(temp / "a_{A}.jpg"), (PixelSize{800, 450}));
    EXPECT_EQ(photo(1).ResizeFileName, (temp / "b_{B}.jpg").string());
    EXPECT_TRUE(photo(1).ModifiedFileName.empty()); // never turned into the bare folder name
    EXPECT_EQ(StoredSize(temp / "b_{B}.jpg"), (PixelSize{450, 600}));
    // In a refresh the movie page gains a ResizeFileName as well, equal to its modified name.
    EXPECT_EQ(photo(2).ResizeFileName, (temp / "m_{M}.swf").string());
    EXPECT_EQ(photo(2).ModifiedFileName, (temp / "m_{M}.swf").string());
    EXPECT_EQ(ReadBytes(temp / "m_{M}.swf").substr(0, 4), std::string("FWS\x09")); // marked again
    // A page whose source is gone still has its name moved to the new folder. The failure is
    // reported with its 1-based page number.
    EXPECT_EQ(photo(3).ResizeFileName, (temp / "gone_{G}.png").string());
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].rfind("page 4: ", 0), 0u) << recorder.errors[0];
    EXPECT_NE(recorder.errors[0].find("gone.png"), std::string::npos) << recorder.errors[0];
}

// Videos of the same file name get movies of their own, and a reopened project (its temporary
// folder emptied at exit) gets them made again, also one saved with the older shared name.
TEST(PageImport, VideoMoviesCarryThePageGuidAndAreMadeAgainWhenMissing) {
    const auto folder = FreshFolder("import-video-again");
    fs::create_directories(folder / "one");
    fs::create_directories(folder / "two");
    const fs::path clips[] = {folder / "one" / "v.flv", folder / "two" / "v.flv"};
    const char* sizes[] = {"32x24", "48x32"};
    for (int i = 0; i < 2; ++i) {
        const std::string ffmpeg = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" +
                                   std::string(sizes[i]) + ":rate=5 -t 1 -c:v flv1 '" + clips[i].string() + "'";
        ASSERT_EQ(std::system(ffmpeg.c_str()), 0);
    }
    lw::TProject project;
    Recorder recorder;
    const auto temp = folder / "Temp";
    lw::ImportPages(project, {clips[0], clips[1]}, temp, recorder.Callbacks());
    ASSERT_EQ(project.BookPages->Count(), 2);
    const auto photo = [&](int i) -> lw::TPhoto& { return *project.BookPages->Items(i)->Photo; };
    // Both sources are named v.flv, and the GUID in each movie name keeps their movies apart.
    ASSERT_NE(photo(0).ModifiedFileName, photo(1).ModifiedFileName);
    const std::string movies[] = {ReadBytes(photo(0).ModifiedFileName), ReadBytes(photo(1).ModifiedFileName)};
    // The different frame sizes make the two movies differ in content, so a swap would show.
    EXPECT_NE(movies[0], movies[1]);

    // The program ended (Temp emptied); the second page was saved by an older version.
    fs::remove_all(temp);
    // A name without the GUID, as an older version saved it.
    photo(1).ModifiedFileName = "C:\\Old\\Temp\\v.swf";
    const auto again = folder / "Temp2";
    lw::RefreshImagePages(project, again, recorder.Callbacks());
    EXPECT_TRUE(recorder.errors.empty()) << recorder.errors.front();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(photo(i).ModifiedFileName, (again / ("v_" + photo(i).GUID + ".swf")).string());
        // Each remade movie matches, byte for byte, what the first import made.
        EXPECT_EQ(ReadBytes(photo(i).ModifiedFileName), movies[i]);
    }
    // A movie that is there is left as it is; a video that is gone is reported, the rest goes on.
    WriteBytes(photo(0).ModifiedFileName, "kept");
    fs::remove(clips[1]);
    fs::remove(photo(1).ModifiedFileName);
    lw::RefreshImagePages(project, again, recorder.Callbacks());
    EXPECT_EQ(ReadBytes(photo(0).ModifiedFileName), "kept");
    // The recorder held no errors before this, so the single error comes from the missing clip,
    // tagged with page 2.
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].rfind("page 2: ", 0), 0u) << recorder.errors[0];
}
