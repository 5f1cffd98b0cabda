// Working copies kept across runs: the same bytes as a fresh reduction, a changed source decoded
// again, a reopened project decoding nothing unchanged, the folder kept within its limit.
#include "media/ImageResize.h"
#include "media/ImageTestFiles.h"
#include "media/PageImport.h"
#include "media/WorkingCopyCache.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lw::test {
namespace {

// Counts the direct entries of the folder, subfolders included, without recursing.
std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(WorkingCopyCache, KeptCopiesEqualAFreshReductionUntilTheSourceChanges) {
    const fs::path folder = FreshFolder("kept-copies");
    WriteImage(folder / "beach.jpg", 1600, 1200, Format::Jpeg);
    // A direct reduction of the same source; the cached copies must match its bytes exactly.
    ResizeImageFile(folder / "beach.jpg", folder / "fresh.jpg", kImportBox.width, kImportBox.height, kInterpolationDefault);
    WorkingCopyCache cache(folder / "cache");

    cache.MakeCopy(folder / "beach.jpg", folder / "copy1.jpg");
    cache.MakeCopy(folder / "beach.jpg", folder / "copy2.jpg");
    // With a different output encoder the kept copy cannot be reused, so this third call decodes
    // again: two decodes and one hit.
    cache.MakeCopy(folder / "beach.jpg", folder / "copy3.png"); // another encoder: kept apart
    EXPECT_EQ(cache.Decodes(), 2);
    EXPECT_EQ(cache.Hits(), 1);
    EXPECT_EQ(ReadBytes(folder / "copy1.jpg"), ReadBytes(folder / "fresh.jpg"));
    EXPECT_EQ(ReadBytes(folder / "copy2.jpg"), ReadBytes(folder / "fresh.jpg"));
    // 1600 × 1200 becomes 800 × 600, keeping the 4:3 shape.
    EXPECT_EQ(StoredSize(folder / "copy3.png"), (PixelSize{800, 600}));
    // The cache holds one copy and one thumbnail for each encoder, JPEG and PNG.
    EXPECT_EQ(FilesIn(folder / "cache"), 4u); // two copies, two thumbnails
    // The thumbnail of an 800 × 600 copy is 200 × 150, and the one served from the cache equals
    // the first one byte for byte.
    EXPECT_EQ(StoredSize(ThumbnailName(folder / "copy2.jpg")), (PixelSize{200, 150}));
    EXPECT_EQ(ReadBytes(ThumbnailName(folder / "copy2.jpg")), ReadBytes(ThumbnailName(folder / "copy1.jpg")));

    struct Change {
        const char* name;
        std::function<void()> apply;
        PixelSize expected;
    };
    // A new picture and a mere newer modification time each force a new decode, so a kept copy is
    // tied to the source's time as well as its contents; 600 × 900 becomes 400 × 600.
    const std::vector<Change> changes{
        {"another picture of another size", [&] { WriteImage(folder / "beach.jpg", 600, 900, Format::Jpeg); }, {400, 600}},
        {"same bytes, newer time",
         [&] { fs::last_write_time(folder / "beach.jpg", fs::last_write_time(folder / "beach.jpg") + std::chrono::seconds(5)); },
         {400, 600}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const int decodes = cache.Decodes();
        change.apply();
        cache.MakeCopy(folder / "beach.jpg", folder / "copy4.jpg");
        EXPECT_EQ(cache.Decodes(), decodes + 1);
        EXPECT_EQ(StoredSize(folder / "copy4.jpg"), change.expected);
    }
    // A missing source fails as a reduction does, whatever is kept.
    fs::remove(folder / "beach.jpg");
    // A kept copy is never served for a source that is gone; the reduction's own VipsError comes
    // through.
    EXPECT_THROW(cache.MakeCopy(folder / "beach.jpg", folder / "copy5.jpg"), VipsError);
}

// A plain file stands where the cache folder should be, so nothing can be kept: each call decodes,
// the copy is still made, and no temporary files are left in the folder.
TEST(WorkingCopyCache, AFolderThatCannotBeWrittenKeepsNothingButMakesTheCopy) {
    const fs::path folder = FreshFolder("kept-copies-blocked");
    WriteImage(folder / "a.png", 100, 50, Format::Png);
    WriteBytes(folder / "cache", "a file where the folder should be");
    WorkingCopyCache cache(folder / "cache");
    for (int i = 0; i < 2; ++i)
        cache.MakeCopy(folder / "a.png", folder / "copy.png");
    EXPECT_EQ(cache.Decodes(), 2);
    EXPECT_EQ(StoredSize(folder / "copy.png"), (PixelSize{800, 400}));
    EXPECT_EQ(FilesIn(folder), 4u); // a.png, cache, copy.png, copy.thumb.jpg: no leftovers
}

// With a 9000-byte limit the newest files are kept while they fit: new and recent take 8000, and
// old would bring the total to 12000, so old and older go. The five-minute-old part file is
// removed as stale while the fresh one stays.
TEST(WorkingCopyCache, TrimDropsTheLeastRecentlyUsedAndStaleLeftovers) {
    const fs::path folder = FreshFolder("kept-copies-trim");
    const fs::path cacheFolder = folder / "cache";
    fs::create_directories(cacheFolder);
    const auto now = fs::file_time_type::clock::now();
    // name, bytes, age in minutes
    const std::vector<std::tuple<std::string, std::size_t, int>> files{
        {"old.jpg", 4000, 30}, {"older.jpg", 4000, 60}, {"recent.jpg", 4000, 1}, {"new.jpg", 4000, 0},
        {"x.jpg.part-1", 10, 5}, {"y.jpg.part-2", 10, 0}};
    for (const auto& [name, size, age] : files) {
        WriteBytes(cacheFolder / name, std::string(size, 'x'));
        fs::last_write_time(cacheFolder / name, now - std::chrono::minutes(age));
    }
    WorkingCopyCache(cacheFolder, 9000).Trim();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(cacheFolder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"new.jpg", "recent.jpg", "y.jpg.part-2"}));
}

// The 2-second time bump makes sure p3's modification time differs from the first run even on file
// systems with coarse timestamps; the second run writes into Temp2, so only p3 decodes again (8 +
// 1 = 9) while the other seven are hits.
TEST(WorkingCopyCache, AReopenedProjectDecodesOnlyWhatChanged) {
    const fs::path folder = FreshFolder("kept-copies-reopen");
    TProject project;
    for (int i = 0; i < 8; ++i) {
        const fs::path source = folder / ("p" + std::to_string(i) + ".jpg");
        WriteImage(source, 900 + 10 * i, 700, Format::Jpeg);
        TPhoto& photo = *project.BookPages->Add()->Photo;
        photo.SrcFileName = source.string();
        photo.GUID = "{G" + std::to_string(i) + "}";
        photo.FileType = "photo";
    }
    WorkingCopyCache cache(folder / "cache");
    ImportCallbacks callbacks;
    callbacks.makeWorkingCopy = [&cache](const fs::path& source, const fs::path& copy) { cache.MakeCopy(source, copy); };
    std::vector<std::string> errors;
    callbacks.reportError = [&errors](const std::string& message) { errors.push_back(message); };

    RefreshImagePages(project, folder / "Temp1", callbacks);
    EXPECT_EQ(cache.Decodes(), 8);
    WriteImage(folder / "p3.jpg", 640, 480, Format::Jpeg); // changed between the two runs
    fs::last_write_time(folder / "p3.jpg", fs::last_write_time(folder / "p3.jpg") + std::chrono::seconds(2));
    RefreshImagePages(project, folder / "Temp2", callbacks); // the next run: another temporary folder
    EXPECT_EQ(cache.Decodes(), 9);
    EXPECT_EQ(cache.Hits(), 7);
    EXPECT_TRUE(errors.empty());
    for (int i = 0; i < 8; ++i) {
        const TPhoto& photo = *project.BookPages->Items(i)->Photo;
        // Hits too are written into the new run's folder, not left pointing at Temp1.
        EXPECT_EQ(fs::path(photo.ResizeFileName).parent_path(), folder / "Temp2");
        ResizeImageFile(photo.SrcFileName, folder / "expected.jpg", 800, 600, kInterpolationDefault);
        EXPECT_EQ(ReadBytes(photo.ResizeFileName), ReadBytes(folder / "expected.jpg")) << "page " << i + 1;
    }
}

} // namespace
} // namespace lw::test
