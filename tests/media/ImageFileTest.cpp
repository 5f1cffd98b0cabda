// The image test by first bytes and the file-name pieces the import relies on.
#include "media/FileNameParts.h"
#include "media/ImageFile.h"

#include "ImageTestFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using lw::IsImageFile;
using lw::test::FreshFolder;
using lw::test::WriteBytes;

TEST(ImageFile, AcceptsEverySignatureOfTheTable) {
    const auto folder = FreshFolder("image-file-signatures");
    for (const auto& signature : lw::kImageSignatures) {
        std::string bytes;
        bytes += static_cast<char>(signature.word & 0xFF);
        bytes += static_cast<char>(signature.word >> 8);
        bytes += "rest of the file";
        const auto file = folder / "picture.dat";
        WriteBytes(file, bytes);
        EXPECT_TRUE(IsImageFile(file)) << signature.format;
    }
}

TEST(ImageFile, RejectsOtherFirstBytes) {
    const auto folder = FreshFolder("image-file-other");
    const std::pair<const char*, std::string> cases[] = {
        {"big-endian TIFF", std::string("MM\0*rest", 8)},
        {"bytes swapped JPEG", "\xD8\xFFrest"},
        {"text", "hello"},
        {"one byte", "\xFF"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        const auto file = folder / "scan.jpg";
        WriteBytes(file, bytes);
        EXPECT_FALSE(IsImageFile(file)) << what;
    }
}

TEST(ImageFile, JudgesSomeExtensionsWithoutLooking) {
    const auto folder = FreshFolder("image-file-extensions");
    const char* names[] = {"movie.swf", "movie.SWF", "clip.flv", "doc.pdf", "video.mp4",
                           "song.mp3",  "clip.F4V",  "noextension"};
    for (const char* name : names) {
        WriteBytes(folder / name, "\xFF\xD8\xFF\xE0 JPEG bytes");
        EXPECT_FALSE(IsImageFile(folder / name)) << name;
    }
    WriteBytes(folder / "photo.JPG", "\xFF\xD8\xFF\xE0 JPEG bytes");
    EXPECT_TRUE(IsImageFile(folder / "photo.JPG"));
}

TEST(ImageFile, FilesThatCannotBeReadAreNotImages) {
    const auto folder = FreshFolder("image-file-unreadable");
    EXPECT_FALSE(IsImageFile(folder / "missing.jpg"));
    fs::create_directories(folder / "folder.jpg");
    EXPECT_FALSE(IsImageFile(folder / "folder.jpg"));
}

TEST(ImageFile, NamePieces) {
    struct Case {
        const char* path;
        const char* extension;
        const char* base;
    };
    const Case cases[] = {
        {"/pics/Beach.BMP", ".BMP", "Beach"},
        {"/pics/archive.tar.gz", ".gz", "archive.tar"},
        {"/pics/noextension", "", "noextension"},
        {"/pics.d/noextension", "", "noextension"},
        {"/pics/trailing.", ".", "trailing"},
        {"/pics/Été à Noël.jpeg", ".jpeg", "Été à Noël"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lw::ExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(lw::BaseNameOf(c.path), c.base) << c.path;
    }
    EXPECT_EQ(lw::LowerAscii("Photo.JPG É"), "photo.jpg É");
}
