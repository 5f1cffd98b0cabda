// Working copies made by the real image library: exact sizes, formats chosen by the destination's
// extension, and sources that are damaged, missing, oddly named or huge.
#include "media/ImageFile.h"
#include "media/ImageResize.h"
#include "media/ImageSave.h"
#include "media/VipsImage.h"
#include "media/VipsMessages.h"
#include "log/CvnLog.h"

#include "ImageTestFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using lw::PixelSize;
using lw::ResizeImageFile;
using namespace lw::test;

namespace {
// The first two bytes are enough to tell which encoder wrote a copy, so the cases below compare
// just those against each format's opening bytes.
std::string FirstTwo(const fs::path& file) {
    return ReadBytes(file, 2);
}
} // namespace

// Each case is source size, box, expected size; the aspect ratio is kept and small sources are
// enlarged to fill the box.
TEST(ImageResize, BoxSizesOfTheImport) {
    const auto folder = FreshFolder("resize-box-sizes");
    struct Case {
        PixelSize source, box, expected;
    };
    // Worked fits: 1000x1000 into 800x600 scales by min(0.8, 0.6) = 0.6, giving 600x600; 1600x900
    // scales by min(0.5, 0.67) = 0.5, giving 800x450. The last two cases land on half pixels (4x2
    // into 5x5 gives 5x2.5, expected 5x2; 4x3 into 2x2 gives 2x1.5, expected 2x2), so they pin
    // down how those halves are rounded.
    const Case cases[] = {
        {{400, 300}, {800, 600}, {800, 600}},
        {{1000, 1000}, {800, 600}, {600, 600}},
        {{1600, 900}, {800, 600}, {800, 450}},
        {{4, 2}, {5, 5}, {5, 2}},
        {{4, 3}, {2, 2}, {2, 2}},
    };
    // Every case runs once from a JPEG and once from a PNG source, always into a .jpg copy, so the
    // fit must not depend on the source format.
    for (const Case& c : cases)
        for (Format format : {Format::Jpeg, Format::Png}) {
            const auto source = folder / (format == Format::Jpeg ? "source.jpg" : "source.png");
            WriteImage(source, c.source.width, c.source.height, format);
            const auto copy = folder / "copy.jpg";
            ResizeImageFile(source, copy, c.box.width, c.box.height, lw::kInterpolationDefault);
            EXPECT_EQ(StoredSize(copy), c.expected) << source << " " << c.source.width << "x"
                                                    << c.source.height;
        }
}

TEST(ImageResize, ShrinkOnLoadStillGivesTheExactSize) {
    // Large JPEGs are decoded at 1/2, 1/4 or 1/8 first; odd sides test the last resize step.
    const auto folder = FreshFolder("resize-shrink-exact");
    // Odd sides and extreme shapes such as 6400x10 and 12x4801 squeeze the short side to a pixel
    // or two, the case where a size computed after a reduced-scale decode is most likely to drift.
    const PixelSize sources[] = {{6000, 4000}, {4001, 2999}, {3000, 4500}, {1601, 1201},
                                 {7999, 5333}, {2401, 1799}, {6400, 10},   {12, 4801}};
    for (PixelSize size : sources) {
        const auto source = folder / "big.jpg";
        WriteImage(source, size.width, size.height, Format::Jpeg);
        for (PixelSize box : {PixelSize{800, 600}, PixelSize{900, 900}, PixelSize{333, 211}}) {
            ResizeImageFile(source, folder / "copy.jpg", box.width, box.height, 0);
            // The expected size comes from lw::FitSize itself, so this checks that the stored file
            // matches the computed fit, not the fit rule, which BoxSizesOfTheImport covers.
            EXPECT_EQ(StoredSize(folder / "copy.jpg"), lw::FitSize(size, box))
                << size.width << "x" << size.height << " in " << box.width << "x" << box.height;
        }
    }
}

TEST(ImageResize, TheDestinationExtensionChoosesTheEncoder) {
    const auto folder = FreshFolder("resize-encoders");
    const auto source = folder / "source.png";
    WriteImage(source, 40, 30, Format::Png);
    // Each destination name is paired with the opening bytes its encoder writes; a.JPG shows the
    // extension is matched regardless of case. A 40x30 source in a 20x20 box scales by 0.5, giving
    // 20x15.
    const std::pair<const char*, std::string> cases[] = {
        {"a.png", "\x89P"}, {"a.jpg", "\xFF\xD8"}, {"a.jpeg", "\xFF\xD8"}, {"a.JPG", "\xFF\xD8"},
        {"a.gif", "GI"},    {"a.bmp", "BM"},       {"a.tif", "II"},
    };
    for (const auto& [name, signature] : cases) {
        ResizeImageFile(source, folder / name, 20, 20, 0);
        EXPECT_EQ(FirstTwo(folder / name), signature) << name;
        EXPECT_EQ(StoredSize(folder / name), (PixelSize{20, 15})) << name;
    }
}

TEST(ImageResize, AnExtensionWithoutEncoderWritesNothing) {
    const auto folder = FreshFolder("resize-no-encoder");
    const auto source = folder / "source.png";
    WriteImage(source, 40, 30, Format::Png);
    // .tif has an encoder above but .tiff does not, and a name with no extension is refused too;
    // each refusal must throw before anything is created.
    for (const char* name : {"a.tiff", "a.pcx", "a.webp", "noextension"}) {
        EXPECT_THROW(ResizeImageFile(source, folder / name, 20, 20, 0), lw::NoImageEncoderError) << name;
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    // Only source.png remains in the folder, so no failed save left a partial or temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(ImageResize, ContentDecidesHowTheSourceIsRead) {
    const auto folder = FreshFolder("resize-content");
    // A PNG named photo.jpg passes the image test and is written through the JPEG encoder.
    WriteImage(folder / "photo.jpg", 80, 60, Format::Png);
    EXPECT_EQ(FirstTwo(folder / "photo.jpg"), "\x89P");
    EXPECT_TRUE(lw::IsImageFile(folder / "photo.jpg"));
    // The PNG is 80x60, and fitting it into 800x600 scales by 10, giving exactly 800x600.
    ResizeImageFile(folder / "photo.jpg", folder / "photo_copy.jpg", 800, 600, 0);
    EXPECT_EQ(FirstTwo(folder / "photo_copy.jpg"), "\xFF\xD8");
    EXPECT_EQ(StoredSize(folder / "photo_copy.jpg"), (PixelSize{800, 600}));

    // A big-endian TIFF named scan.jpg is scaled and saved, though the image test rejects it.
    WriteBigEndianTiff(folder / "scan.jpg", 16, 9);
    EXPECT_EQ(FirstTwo(folder / "scan.jpg"), "MM");
    EXPECT_FALSE(lw::IsImageFile(folder / "scan.jpg"));
    // 16x9 into 800x600 scales by min(50, 66.7) = 50, giving 800x450.
    ResizeImageFile(folder / "scan.jpg", folder / "scan_copy.jpg", 800, 600, 0);
    EXPECT_EQ(StoredSize(folder / "scan_copy.jpg"), (PixelSize{800, 450}));

    // A BMP source, and upper-case extensions on both sides.
    WriteImage(folder / "Beach.BMP", 30, 40, Format::Bmp);
    // 30x40 into 800x600 scales by min(26.7, 15) = 15, giving 450x600.
    ResizeImageFile(folder / "Beach.BMP", folder / "Beach_copy.JPG", 800, 600, 0);
    EXPECT_EQ(FirstTwo(folder / "Beach_copy.JPG"), "\xFF\xD8");
    EXPECT_EQ(StoredSize(folder / "Beach_copy.JPG"), (PixelSize{450, 600}));
}

TEST(ImageResize, SourcesThatCannotBeDecodedThrowAndWriteNothing) {
    const auto folder = FreshFolder("resize-undecodable");
    WriteBytes(folder / "text.jpg", "this is not a picture\n");
    WriteBytes(folder / "empty.jpg", "");
    WriteBytes(folder / "movie.swf", std::string("FWS\x0A\x10\x00\x00\x00", 8) + std::string(8, '\0'));
    fs::create_directories(folder / "folder.jpg");
    // An older working copy at the destination survives a failed remake.
    WriteBytes(folder / "copy.jpg", "older copy");
    // missing.jpg is never created, so the folder holds five entries: four fixtures and the old
    // copy.
    for (const char* name : {"text.jpg", "empty.jpg", "movie.swf", "missing.jpg", "folder.jpg"}) {
        try {
            ResizeImageFile(folder / name, folder / "copy.jpg", 800, 600, 0);
            // Reached only when no exception was thrown, which counts as a failure for that name.
            ADD_FAILURE() << name << " was decoded";
        } catch (const lw::VipsError& error) {
            // The error text must name the source file that could not be read.
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
        // A failed remake must leave the previous destination bytes untouched, not truncated or
        // partly written.
        EXPECT_EQ(ReadBytes(folder / "copy.jpg"), "older copy") << name;
    }
    // Nothing but the fixtures and the old copy: no temporary files left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);
}

TEST(ImageResize, ATruncatedJpegGivesWhatCanBeRead) {
    const auto folder = FreshFolder("resize-truncated");
    WriteImage(folder / "whole.jpg", 1200, 900, Format::Jpeg);
    const std::string bytes = ReadBytes(folder / "whole.jpg");
    WriteBytes(folder / "cut.jpg", bytes.substr(0, bytes.size() / 2));
    // Half the bytes of a 1200x900 JPEG still yield a full 800x600 copy (scale 2/3), so a
    // truncated scan produces what was read instead of an error.
    ResizeImageFile(folder / "cut.jpg", folder / "copy.jpg", 800, 600, 0);
    EXPECT_EQ(StoredSize(folder / "copy.jpg"), (PixelSize{800, 600}));
    // Cut inside the header: nothing usable.
    WriteBytes(folder / "header.jpg", bytes.substr(0, 40));
    // Forty bytes stop inside the header, so no picture can be built; the call must throw and
    // write no copy2.jpg.
    EXPECT_THROW(ResizeImageFile(folder / "header.jpg", folder / "copy2.jpg", 800, 600, 0), lw::VipsError);
    EXPECT_FALSE(fs::exists(folder / "copy2.jpg"));
}

TEST(ImageResize, PathsWithSpacesNonAsciiAndBrackets) {
    // The folder name adds an apostrophe, accented letters and spaces to every path below.
    const auto folder = FreshFolder("resize-names") / "Fotos de l'été 2026";
    fs::create_directories(folder);
    // The names cover non-ASCII text, doubled and trailing spaces, brackets, and a source with no
    // extension at all, which must still be decoded by its content.
    for (const char* name : {"Plage à Noël.jpg", "two  spaces .png", "photo[1].jpg", "ends]"}) {
        const bool png = std::string(name).ends_with(".png");
        WriteImage(folder / name, 64, 48, png ? Format::Png : Format::Jpeg);
        // Appending .png makes the PNG encoder write every copy; a 64x48 source scales by 12.5,
        // giving 800x600.
        const auto copy = folder / (std::string("Копия ") + name + ".png");
        ResizeImageFile(folder / name, copy, 800, 600, 0);
        EXPECT_EQ(StoredSize(copy), (PixelSize{800, 600})) << name;
    }
}

TEST(ImageResize, OrientationTagIsApplied) {
    const auto folder = FreshFolder("resize-orientation");
    // Stored 1200 x 600 but tagged "turn 90 degrees": the photo is 600 wide and 1200 high.
    WriteImage(folder / "portrait.jpg", 1200, 600, Format::Jpeg, false, 6);
    // The reported size already has the tag applied, so width and height are swapped relative to
    // the stored pixels.
    EXPECT_EQ(lw::ImageFileSize(folder / "portrait.jpg"), (PixelSize{600, 1200}));
    ResizeImageFile(folder / "portrait.jpg", folder / "copy.jpg", 800, 600, 0);
    // The turned 600x1200 photo fits 800x600 at scale 0.5, giving 300x600.
    EXPECT_EQ(StoredSize(folder / "copy.jpg"), (PixelSize{300, 600}));
}

TEST(ImageResize, TransparencySurvivesInPng) {
    const auto folder = FreshFolder("resize-alpha");
    WriteImage(folder / "logo.png", 100, 50, Format::Png, true);
    // 100x50 scales by min(8, 12) = 8, giving 800x400.
    ResizeImageFile(folder / "logo.png", folder / "copy.png", 800, 600, 0);
    // The library is started before it is called directly here, as the fixture helpers also do.
    lw::StartVips();
    lw::VipsPicture copy(vips_image_new_from_file((folder / "copy.png").c_str(), nullptr));
    // ASSERT stops this test at once if the copy cannot be opened, so the checks below never read
    // through a null image.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.Width(), 800);
    EXPECT_EQ(copy.Height(), 400);
    EXPECT_TRUE(copy.HasAlpha());
}

TEST(ImageResize, AHugeImageIsReducedWithoutHoldingItWhole) {
    const auto folder = FreshFolder("resize-huge");
    // 30000x30000 is 900 million one-bit pixels, yet the file is small because every row is
    // identical and compresses well.
    WriteHugePlainPng(folder / "huge.png", 30000, 30000);
    ResizeImageFile(folder / "huge.png", folder / "copy.png", 800, 600, 0);
    // Only the result is checked: a scale of 0.02 gives 600x600.
    EXPECT_EQ(StoredSize(folder / "copy.png"), (PixelSize{600, 600}));
}

// A damaged file makes the image library warn over and over: the warnings go to the log, a
// limited number of them, and none to the standard error stream.
TEST(ImageResize, WarningsOfTheImageLibraryGoToTheLogInLimitedNumber) {
    const auto folder = FreshFolder("resize-warnings");
    // The log has to be running before the resize, since warnings sent during it are read back
    // from log1.txt.
    lw::StartAppLog(folder / "Log");
    WriteImage(folder / "whole.png", 1600, 1200, Format::Png);
    const std::string bytes = ReadBytes(folder / "whole.png");
    // A third of a PNG is damaged enough to make the library warn as it reads.
    WriteBytes(folder / "cut.png", bytes.substr(0, bytes.size() / 3));
    ::testing::internal::CaptureStderr();
    try {
        ResizeImageFile(folder / "cut.png", folder / "copy.png", 800, 600, 0);
    } catch (const lw::VipsError&) {
        // a damaged file may also be refused; what counts here is where its warnings went
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    // Standard error must stay empty; every warning belongs in the log.
    EXPECT_EQ(stderrText, "");
    const std::string log = ReadBytes(folder / "Log" / "log1.txt");
    std::size_t lines = 0;
    // Every line carrying the host prefix counts, including any summary of dropped messages, so at
    // least one warning must arrive but no more than 21 may.
    for (std::size_t at = log.find("[Host]: libvips: "); at != std::string::npos; at = log.find("[Host]: libvips: ", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u) << log;
    EXPECT_LE(lines, 21u) << log;
}

TEST(LineThrottle, LetsThroughALimitedNumberPerPeriodAndCountsTheRest) {
    using Clock = lw::TLineThrottle::Clock;
    std::vector<std::string> written;
    // At most two lines per ten-second period pass to the sink, which collects them in written.
    lw::TLineThrottle throttle(2, std::chrono::seconds(10), [&](const std::string& line) { written.push_back(line); });
    const Clock::time_point start = Clock::now();
    struct Step {
        int second;
        std::string line;
    };
    // a and b fill the first period and c and d are dropped. At second 11 the period has passed,
    // so the summary of the 2 dropped lines is written before e; then f fits the same period, and
    // g at 30 opens another.
    const Step steps[] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {11, "e"}, {12, "f"}, {30, "g"}};
    for (const Step& step : steps)
        throttle.Write(step.line, start + std::chrono::seconds(step.second));
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "2 more messages like these were not logged", "e", "f", "g"}));
}
