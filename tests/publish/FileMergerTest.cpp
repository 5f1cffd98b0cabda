// The book package writer on real projects and files: exact bytes of an empty book, the order and
// conditions of the resource block, every resource read back through its place, and failures
// injected at each step (missing player, unwritable output, vanished, changed and oversized media).
#include "publish/FileMerger.h"

#include "model/Project.h"
#include "publish/PackageReader.h"

#include "publish/PublishFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lw {
namespace {

using test::Be32;
using test::PatternBytes;
using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The explicit length 8 keeps the zero bytes in the header; a plain C-string constructor would
// stop at the first one.
const std::string PlayerBytes = std::string("FWS\x0A\x1C\x00\x00\x00", 8) + "player movie body";
// EngineBytes is assigned to FlipShowStream before every merge, and ReadBack expects it back
// unchanged.
const std::string EngineBytes = "book engine script";

// A project saved in a fresh folder with a player movie beside it.
struct TBook {
    // `folder` is declared first because members are initialised in declaration order, and
    // `player` and `output` are built from it.
    TTestFolder folder;
    TProject project;
    std::filesystem::path player = folder / "Player.swf";
    std::filesystem::path output = folder / "book.swf";

    TBook() {
        WriteBytes(player, PlayerBytes);
        // Saving gives the project a file name, which the merger is constructed with and whose
        // bytes it embeds.
        project.SaveToFile(folder / "book.lwr");
    }

    // A media file of `size` distinct bytes; returns its path as the model stores it.
    std::string Media(const std::string& name, std::size_t size) {
        // The pattern is seeded from the name, so different media get different bytes and a
        // resource read from the wrong place fails ExpectBlock's byte comparison.
        WriteBytes(folder / name, PatternBytes(size, static_cast<unsigned>(std::hash<std::string>{}(name))));
        return (folder / name).string();
    }

    void Merge() {
        TFileMerger merger(player, project.FileName);
        merger.FlipShowStream = EngineBytes;
        // MergeFile's return value is checked for success; failures are tested through MergeError.
        EXPECT_TRUE(merger.MergeFile(output, project));
    }

    // Returns the runtime_error message. If the merge succeeds, it records a test failure and
    // returns an empty string.
    std::string MergeError() {
        TFileMerger merger(player, project.FileName);
        merger.FlipShowStream = EngineBytes;
        try {
            merger.MergeFile(output, project);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        ADD_FAILURE() << "MergeFile succeeded";
        return {};
    }
};

// Reads the package, checks what every package guarantees, and returns it.
TPackage ReadBack(const TBook& book) {
    const TPackage package = ReadPackage(book.output, static_cast<std::uint32_t>(PlayerBytes.size()));
    const std::string bytes = ReadBytes(book.output);
    EXPECT_EQ(bytes.substr(0, PlayerBytes.size()), PlayerBytes);
    // The trailer ends with the same 10-byte marker that follows the player.
    EXPECT_EQ(bytes.substr(bytes.size() - 10), bytes.substr(package.Layout.PlayerLength, 10))
        << "the last 10 bytes are the first marker";
    EXPECT_EQ(package.FlipShowStream, EngineBytes);
    EXPECT_EQ(package.ProjectXml, ReadBytes(book.project.FileName)) << "the project file is embedded as saved";
    EXPECT_EQ(ReadPackage(book.output).Layout.PlayerLength, PlayerBytes.size()) << "found without the hint";
    return package;
}

// Expects the resource block to be exactly these files, in this order, each at the place its
// TStreamInfo gives.
void ExpectBlock(const TBook& book, const TPackage& package,
                 const std::vector<std::pair<const TStreamInfo*, std::string>>& resources) {
    // Positions are counted from the start of the resource block. Each resource starts where the
    // previous one ended, so a matching total means the block has no gaps or extra bytes.
    std::uint64_t position = 0;
    for (const auto& [info, file] : resources) {
        const std::string source = ReadBytes(file);
        EXPECT_EQ(info->Position, position) << file;
        EXPECT_EQ(info->Size, source.size()) << file;
        EXPECT_EQ(ReadPackageResource(book.output, package.Layout, info->Position, info->Size), source) << file;
        position += source.size();
    }
    EXPECT_EQ(package.Layout.ResourceBlockLength, position);
}

TEST(FileMerger, EmptyBookIsPlayerMarkerEngineProjectAndTrailer) {
    TBook book;
    book.Merge();
    const std::string project = ReadBytes(book.project.FileName);
    ASSERT_THAT(project, HasSubstr("<Project "));
    // The expected bytes are the player, the marker, a big-endian engine length (0x12 = 18, the
    // length of "book engine script"), the engine, a big-endian project length and the project.
    // The trailer then holds the length of all of that, which is where the trailer begins,
    // followed by the marker again.
    const std::string head = PlayerBytes + "#1@2#3$4%5" + std::string("\0\0\0\x12", 4) + "book engine script" +
                             Be32(static_cast<std::uint32_t>(project.size())) + project;
    EXPECT_EQ(ReadBytes(book.output), head + Be32(static_cast<std::uint32_t>(head.size())) + "#1@2#3$4%5");

    const TPackage package = ReadBack(book);
    // With no media, the block is empty and starts exactly where the trailer does.
    EXPECT_EQ(package.Layout.ResourceBlockOffset, package.Layout.TrailerOffset) << "B = P";
    EXPECT_EQ(package.Layout.ResourceBlockLength, 0u);
    // Exactly the three files remain, so no temporary was left beside the output.
    EXPECT_THAT(book.folder.Listing(), ElementsAre("Player.swf", "book.lwr", "book.swf"));
}

// Every object with a file is given one, and the expected list fixes the block's order. The stage
// background comes first, then the cover and back cover, the thumbnail and contents pages, each
// page's background and photo, the audio tracks, the control button with its two bars, the scene
// effect and the logo, with used page music last.
TEST(FileMerger, StoresEveryObjectsFileInTableOrder) {
    TBook book;
    TProject& p = book.project;
    p.Background->SrcFileName = book.Media("stage.jpg", 100);
    p.Background->UseFile = false; // a background's file is stored whether it is shown or not
    p.Cover->Background->SrcFileName = book.Media("cover-bg.jpg", 101);
    p.Cover->Photo->ModifiedFileName = book.Media("cover.jpg", 102);
    p.BackCover->Background->SrcFileName = book.Media("back-bg.jpg", 103);
    p.BackCover->Photo->ModifiedFileName = book.Media("back.jpg", 104);
    p.ThumbPage->Background->SrcFileName = book.Media("thumb-bg.png", 105);
    p.TableContentPage->Background->SrcFileName = book.Media("toc-bg.png", 106);
    for (int i = 0; i < 2; ++i) {
        TBookPage* page = p.BookPages->Add();
        page->Background->SrcFileName = book.Media("page-bg" + std::to_string(i) + ".jpg", 200 + i);
        page->Photo->ModifiedFileName = book.Media("page" + std::to_string(i) + ".jpg", 300 + i);
    }
    // A new project already holds one audio item, so Items(0) exists before the second is added.
    p.Audios->Items(0)->SrcFileName = book.Media("music1.mp3", 400);
    p.Audios->Add()->SrcFileName = book.Media("music2.mp3", 401);
    p.ControlButton->SrcFileName = book.Media("buttons.swf", 500);
    p.ControlButton->TopBackground->SrcFileName = book.Media("bar-top.png", 501);
    p.ControlButton->BottomBackground->SrcFileName = book.Media("bar-bottom.png", 502);
    p.SceneEffect->SrcFileName = book.Media("snow.swf", 600);
    p.Logo->UseLogo = true;
    p.Logo->FileName = book.Media("logo.png", 700);
    // A page's own music is stored only when the page uses it, after everything else.
    p.BookPages->Items(0)->Photo->MusicFile = book.Media("unused-page-music.mp3", 801);
    p.BookPages->Items(1)->Photo->UseMusic = true;
    p.BookPages->Items(1)->Photo->MusicFile = book.Media("page-music.mp3", 800);
    book.Merge();

    const TPackage package = ReadBack(book);
    auto page = [&](int i) { return p.BookPages->Items(i); };
    ExpectBlock(book, package,
                {{p.Background->StreamInfo.get(), p.Background->SrcFileName},
                 {p.Cover->Background->StreamInfo.get(), p.Cover->Background->SrcFileName},
                 {p.Cover->Photo->StreamInfo.get(), p.Cover->Photo->ModifiedFileName},
                 {p.BackCover->Background->StreamInfo.get(), p.BackCover->Background->SrcFileName},
                 {p.BackCover->Photo->StreamInfo.get(), p.BackCover->Photo->ModifiedFileName},
                 {p.ThumbPage->Background->StreamInfo.get(), p.ThumbPage->Background->SrcFileName},
                 {p.TableContentPage->Background->StreamInfo.get(), p.TableContentPage->Background->SrcFileName},
                 {page(0)->Background->StreamInfo.get(), page(0)->Background->SrcFileName},
                 {page(0)->Photo->StreamInfo.get(), page(0)->Photo->ModifiedFileName},
                 {page(1)->Background->StreamInfo.get(), page(1)->Background->SrcFileName},
                 {page(1)->Photo->StreamInfo.get(), page(1)->Photo->ModifiedFileName},
                 {p.Audios->Items(0)->StreamInfo.get(), p.Audios->Items(0)->SrcFileName},
                 {p.Audios->Items(1)->StreamInfo.get(), p.Audios->Items(1)->SrcFileName},
                 {p.ControlButton->StreamInfo.get(), p.ControlButton->SrcFileName},
                 {p.ControlButton->TopBackground->StreamInfo.get(), p.ControlButton->TopBackground->SrcFileName},
                 {p.ControlButton->BottomBackground->StreamInfo.get(), p.ControlButton->BottomBackground->SrcFileName},
                 {p.SceneEffect->StreamInfo.get(), p.SceneEffect->SrcFileName},
                 {p.Logo->StreamInfo.get(), p.Logo->FileName},
                 {page(1)->Photo->MusicStreamInfo.get(), page(1)->Photo->MusicFile}});
    EXPECT_EQ(page(0)->Photo->MusicStreamInfo->Size, 0u) << "an unused page music file is not stored";

    // The embedded project carries the same places as the project in memory.
    WriteBytes(book.folder / "embedded.lwr", package.ProjectXml);
    TProject embedded;
    embedded.LoadFromFile(book.folder / "embedded.lwr");
    EXPECT_EQ(embedded.Logo->StreamInfo->Position, p.Logo->StreamInfo->Position);
    EXPECT_EQ(embedded.Logo->StreamInfo->Size, 700u);
    EXPECT_EQ(embedded.BookPages->Items(1)->Photo->StreamInfo->Position, page(1)->Photo->StreamInfo->Position);
    EXPECT_EQ(embedded.Audios->Items(1)->StreamInfo->Size, 401u);
    EXPECT_EQ(embedded.BookPages->Items(1)->Photo->MusicStreamInfo->Position, page(1)->Photo->MusicStreamInfo->Position);
    EXPECT_EQ(embedded.BookPages->Items(1)->Photo->MusicStreamInfo->Size, 800u);
}

// Six objects name the same file, and each gets its own copy: 6 × 1234 = 7404 bytes, with no
// sharing.
TEST(FileMerger, SameBackgroundOnEveryPageIsStoredOncePerObject) {
    TBook book;
    TProject& p = book.project;
    const std::string background = book.Media("paper.jpg", 1234);
    p.Background->SrcFileName = background;
    p.Cover->Background->SrcFileName = background;
    for (int i = 0; i < 4; ++i)
        p.BookPages->Add()->Background->SrcFileName = background;
    book.Merge();

    const TPackage package = ReadBack(book);
    std::vector<std::pair<const TStreamInfo*, std::string>> expected = {
        {p.Background->StreamInfo.get(), background}, {p.Cover->Background->StreamInfo.get(), background}};
    for (TBookPage* page : *p.BookPages)
        expected.emplace_back(page->Background->StreamInfo.get(), background);
    ExpectBlock(book, package, expected);
    EXPECT_EQ(package.Layout.ResourceBlockLength, 6u * 1234u);
}

// Objects that contribute a different file than their first name suggests, or none at all.
TEST(FileMerger, PhotoAndLogoConditions) {
    struct Case {
        const char* what;
        std::function<void(TBook&, TPhoto&)> setUp;
        // A null storedFile means nothing may be stored and the photo's old place must be kept.
        const char* storedFile; // null: the page contributes nothing
    } cases[] = {
        {"SWF page stores the user's movie",
         [](TBook& b, TPhoto& photo) {
             // The type "swf" makes the page store SrcFileName and ignore ModifiedFileName; the
             // other types store ModifiedFileName.
             photo.FileType = "swf";
             photo.SrcFileName = b.Media("movie.swf", 77);
             photo.ModifiedFileName = b.Media("marked.swf", 88);
         },
         "movie.swf"},
        {"image page stores its working copy",
         [](TBook& b, TPhoto& photo) {
             photo.SrcFileName = b.Media("big.jpg", 99);
             photo.ModifiedFileName = b.Media("big_work.jpg", 33);
         },
         "big_work.jpg"},
        {"FLV page whose conversion failed stores nothing",
         [](TBook& b, TPhoto& photo) {
             photo.FileType = "flv";
             photo.SrcFileName = b.Media("clip.flv", 55);
             photo.ModifiedFileName = "";
         },
         nullptr},
        {"file type compared exactly",
         [](TBook& b, TPhoto& photo) {
             // Upper-case "SWF" does not match "swf", so the empty ModifiedFileName is used and
             // nothing is stored.
             photo.FileType = "SWF";
             photo.SrcFileName = b.Media("movie.swf", 77);
             photo.ModifiedFileName = "";
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBook book;
        TPhoto& photo = *book.project.BookPages->Add()->Photo;
        c.setUp(book, photo);
        // A stale place is preset so the test can tell that a page contributing nothing keeps it
        // unchanged.
        photo.StreamInfo->Position = 7; // from an earlier package
        photo.StreamInfo->Size = 9;
        book.Merge();
        const TPackage package = ReadBack(book);
        if (c.storedFile) {
            ExpectBlock(book, package, {{photo.StreamInfo.get(), (book.folder / c.storedFile).string()}});
        } else {
            EXPECT_EQ(package.Layout.ResourceBlockLength, 0u);
            EXPECT_EQ(photo.StreamInfo->Position, 7u);
            EXPECT_EQ(photo.StreamInfo->Size, 9u);
            EXPECT_THAT(package.ProjectXml, HasSubstr("<StreamInfo Position=\"7\" Size=\"9\""))
                << "the old place is kept in the embedded project";
        }
    }
}

// The logo is stored only when UseLogo is set and the named file exists. In every other row, the
// preset place 5/6 must survive.
TEST(FileMerger, LogoIsStoredOnlyWhenUsedAndPresent) {
    struct Case {
        const char* what;
        bool useLogo;
        const char* file; // created when it ends in ".png"
        bool stored;
    } cases[] = {
        {"used and present", true, "logo.png", true},
        {"used but missing", true, "gone.png", false},
        {"used without a name", true, "", false},
        {"present but not used", false, "logo.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBook book;
        TLogo& logo = *book.project.Logo;
        logo.UseLogo = c.useLogo;
        // An empty name stays empty instead of becoming the folder's path.
        logo.FileName = std::string(c.file).empty() ? "" : (book.folder / c.file).string();
        // Only "logo.png" is created, so "gone.png" names a missing file.
        if (std::string(c.file) == "logo.png")
            book.Media("logo.png", 321);
        logo.StreamInfo->Position = 5;
        logo.StreamInfo->Size = 6;
        book.Merge();
        const TPackage package = ReadBack(book);
        if (c.stored) {
            ExpectBlock(book, package, {{logo.StreamInfo.get(), logo.FileName}});
        } else {
            EXPECT_EQ(package.Layout.ResourceBlockLength, 0u);
            EXPECT_EQ(logo.StreamInfo->Position, 5u);
            EXPECT_EQ(logo.StreamInfo->Size, 6u);
        }
    }
}

TEST(FileMerger, ReplacesAnOlderPackageAndALargerBookReadsBackWhole) {
    TBook book;
    WriteBytes(book.output, "an older package");
    // The older output is read-only before the merge, yet it is replaced, and the new package ends
    // up writable.
    std::filesystem::permissions(book.output, std::filesystem::perms::owner_read); // read-only, as copied
    for (int i = 0; i < 3; ++i)
        book.project.BookPages->Add()->Photo->ModifiedFileName = book.Media("p" + std::to_string(i), (3 << 20) + i);
    book.Merge();
    const TPackage package = ReadBack(book);
    std::vector<std::pair<const TStreamInfo*, std::string>> expected;
    for (TBookPage* page : *book.project.BookPages)
        expected.emplace_back(page->Photo->StreamInfo.get(), page->Photo->ModifiedFileName);
    ExpectBlock(book, package, expected);
    EXPECT_NE(std::filesystem::status(book.output).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none)
        << "the package is a normal, writable file";
}

// Every failure leaves the output name as it was (absent or the older file), no stray file in
// the folder, and, when it happens before the project is saved, the project untouched.
TEST(FileMerger, FailuresLeaveNoHalfWrittenPackage) {
    // `message` is a substring the error must contain. `projectSaved` says whether the failure
    // comes after the project file was rewritten.
    struct Case {
        const char* what;
        std::function<void(TBook&)> inject;
        std::function<std::string(const TBook&)> message;
        bool projectSaved;
    } cases[] = {
        {"player movie missing while an older package exists",
         [](TBook& b) { std::filesystem::remove(b.player); },
         [](const TBook& b) { return "File not found: \"" + b.output.string() + "\""; }, false},
        {"player movie is a folder",
         [](TBook& b) {
             std::filesystem::remove(b.player);
             std::filesystem::create_directory(b.player);
         },
         [](const TBook& b) { return "File not found: \"" + b.output.string() + "\""; }, false},
        {"output folder does not exist",
         [](TBook& b) { b.output = b.folder / "no-such-folder" / "book.swf"; },
         [](const TBook& b) { return "File not found: \"" + b.output.string() + "\""; }, false},
        {"output folder is a file",
         [](TBook& b) { b.output = b.folder / "Player.swf" / "book.swf"; },
         [](const TBook& b) { return "File not found: \"" + b.output.string() + "\""; }, false},
        {"page photo vanished",
         [](TBook& b) { b.project.BookPages->Add()->Photo->ModifiedFileName = (b.folder / "vanished.jpg").string(); },
         [](const TBook& b) {
             return "page 2 photo: Cannot open \"" + (b.folder / "vanished.jpg").string() + "\": No such file or directory";
         },
         false},
        {"music file is a folder",
         [](TBook& b) { b.project.Audios->Items(0)->SrcFileName = b.folder.Path().string(); },
         [](const TBook& b) { return "music track 1: Cannot open \"" + b.folder.Path().string() + "\": Is a directory"; },
         false},
        {"page music missing",
         [](TBook& b) {
             TPhoto& photo = *b.project.BookPages->Items(0)->Photo;
             photo.UseMusic = true;
             photo.MusicFile = (b.folder / "gone.mp3").string();
         },
         [](const TBook& b) {
             return "page 1 music: Cannot open \"" + (b.folder / "gone.mp3").string() + "\": No such file or directory";
         },
         false},
        {"project file as a background changes when the project is saved",
         [](TBook& b) { b.project.Background->SrcFileName = b.project.FileName; },
         [](const TBook& b) { return "stage background: file \"" + b.project.FileName + "\" changed while the package was written"; },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBook book;
        // Each case starts from a saved project with one page and an older package under the
        // output name.
        book.project.BookPages->Add();
        book.project.Save();
        WriteBytes(book.output, "an older package");
        c.inject(book);
        // The snapshots are taken after injection, so the folders a case creates belong to the
        // expected listing.
        const std::string projectBefore = ReadBytes(book.project.FileName);
        const auto listing = book.folder.Listing();

        EXPECT_THAT(book.MergeError(), HasSubstr(c.message(book)));
        // The file is read by its fixed name because some cases point `output` elsewhere.
        EXPECT_EQ(ReadBytes(book.folder / "book.swf"), "an older package");
        EXPECT_EQ(book.folder.Listing(), listing);
        if (!c.projectSaved) {
            EXPECT_EQ(ReadBytes(book.project.FileName), projectBefore) << "the project was not saved";
        }
    }
}

// The outer error names the output. Its nested cause, reached through rethrow_if_nested, names the
// missing player.
TEST(FileMerger, FileNotFoundCarriesItsCause) {
    TBook book;
    std::filesystem::remove(book.player);
    TFileMerger merger(book.player, book.project.FileName);
    try {
        merger.MergeFile(book.output, book.project);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "File not found: \"" + book.output.string() + "\"");
        try {
            std::rethrow_if_nested(e);
            ADD_FAILURE() << "no cause";
        } catch (const std::runtime_error& cause) {
            EXPECT_THAT(cause.what(), HasSubstr("Cannot open \"" + book.player.string() + "\""));
        }
    }
}

// Sizes past 4 GiB - 1 are refused before anything is copied (the media are sparse files).
TEST(FileMerger, RefusesBooksPastTheThirtyTwoBitLimit) {
    // resize_file makes sparse files, so gigabyte sizes cost no disk. The limit is checked before
    // anything is copied or saved: no output appears, the project bytes are unchanged and the
    // preset Size of 42 stays.
    constexpr std::uint64_t GiB = 1ull << 30;
    struct Case {
        const char* what;
        std::vector<std::uint64_t> sizes;
        const char* message;
    } cases[] = {
        {"one 4 GiB file", {4 * GiB}, "its media files (the resource block) would have 4294967296 bytes"},
        {"two files adding up past the limit", {2 * GiB + 1, 2 * GiB}, "its media files (the resource block) would have 4294967297 bytes"},
        {"block fits, package does not", {MaxPackageLength - 20}, "the package would have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBook book;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const auto file = book.folder / ("huge" + std::to_string(i) + ".flv.swf");
            WriteBytes(file, "");
            std::filesystem::resize_file(file, c.sizes[i]);
            TPhoto& photo = *book.project.BookPages->Add()->Photo;
            photo.ModifiedFileName = file.string();
            photo.StreamInfo->Size = 42;
        }
        // Saving first makes projectBefore include the preset sizes of 42.
        book.project.Save();
        const std::string projectBefore = ReadBytes(book.project.FileName);
        const std::string message = book.MergeError();
        EXPECT_THAT(message, HasSubstr("The book is too large to publish: "));
        EXPECT_THAT(message, HasSubstr(c.message));
        EXPECT_THAT(message, HasSubstr("more than the 4294967295 a package can hold"));
        EXPECT_FALSE(std::filesystem::exists(book.output));
        EXPECT_EQ(ReadBytes(book.project.FileName), projectBefore);
        EXPECT_EQ(book.project.BookPages->Items(0)->Photo->StreamInfo->Size, 42u);
    }
}

TEST(CheckPackageLength, AcceptsExactlyTheLargestPackage) {
    // The test counts 32 fixed bytes.
    const std::uint64_t fixed = 10 + 4 + 4 + 14;
    EXPECT_NO_THROW(CheckPackageLength(100, 200, 300, MaxPackageLength - fixed - 600));
    EXPECT_THROW(CheckPackageLength(100, 200, 300, MaxPackageLength - fixed - 599), std::runtime_error);
    // A single length past the maximum is refused even when the others are zero.
    EXPECT_THROW(CheckPackageLength(MaxPackageLength + 1, 0, 0, 0), std::runtime_error);
}

} // namespace
} // namespace lw
