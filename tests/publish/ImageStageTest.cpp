// The publish job's image stage on several workers: the same files and package bytes as one page
// after another, pages reported in order once written, a failing page stopping the stage at its
// turn, and a cancel at any moment leaving no worker thread and no half-written file.
#include "media/ImportPool.h"
#include "model/Project.h"
#include "publish/ExportFlash.h"
#include "publish/ExportThread.h"
#include "publish/ImageStage.h"
#include "publish/PublishBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <thread>

namespace lw::test {
namespace {

namespace fs = std::filesystem;

using FileMap = std::map<std::string, std::string>; // file name -> bytes

// Threads of this process still carrying the pool's worker name.
int RunningPoolWorkers() {
    int running = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        running += name == kImportThreadName ? 1 : 0;
    }
    return running;
}

FileMap FilesIn(const fs::path& folder) {
    FileMap files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

void PutFiles(const fs::path& folder, const FileMap& files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files)
        WriteBytes(folder / name, bytes);
}

class ImageStageTest : public PublishBench {
public:
    // Adds a page reading `source` (in books/) and writing `copy` (in Temp/), whose working copy
    // starts as a small placeholder picture.
    TPhoto& AddPage(const std::string& source, const std::string& copy) {
        TPhoto& photo = *project.BookPages->Add()->Photo;
        photo.SrcFileName = (folder / "books" / source).string();
        photo.ResizeFileName = (temp / copy).string();
        photo.ModifiedFileName = photo.ResizeFileName;
        if (!fs::exists(photo.ResizeFileName))
            WriteImage(photo.ResizeFileName, 16, 12, Format::Jpeg);
        return photo;
    }

    // A book holding what the stage must keep in page order beside ordinary pages of several
    // kinds and sizes.
    void MakeMixedBook() {
        project.Audios->Clear();
        const std::vector<std::pair<PixelSize, Format>> pictures{
            {{900, 600}, Format::Jpeg}, {{500, 800}, Format::Jpeg}, {{640, 480}, Format::Png},
            {{300, 200}, Format::Jpeg}, {{1000, 700}, Format::Jpeg}, {{700, 700}, Format::Png}};
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const auto& [size, format] = pictures[i];
            const std::string name = "photo" + std::to_string(i) + (format == Format::Png ? ".png" : ".jpg");
            WriteImage(folder / "books" / name, size.width, size.height, format, format == Format::Png);
            AddPage(name, "photo" + std::to_string(i) + "_work" + fs::path(name).extension().string());
        }
        WriteImage(folder / "books" / "turned.jpg", 800, 500, Format::Jpeg, false, 6);
        AddPage("turned.jpg", "turned_work.jpg");
        AddPage("photo0.jpg", "photo0_again.jpg");    // one source on two pages
        // Two pages writing one copy, the earlier slow and the later quick: the later wins. Then a
        // page reading that copy.
        WriteImage(folder / "books" / "large.jpg", 2400, 1800, Format::Jpeg);
        AddPage("large.jpg", "shared_work.jpg");
        AddPage("photo3.jpg", "shared_work.jpg");
        TPhoto& chained = AddPage("photo0.jpg", "chained.jpg");
        chained.SrcFileName = (temp / "shared_work.jpg").string();
        TPhoto& edited = AddPage("photo2.png", "edited_work.png"); // edited, its copy gone
        edited.HasEdit = true;
        edited.ModifiedFileName = (temp / "edited_copy.png").string();
        edited.EditXMLFile = (folder / "books" / "edits" / "page.xml").string();
        fs::create_directories(folder / "books" / "edits");
        WriteImage(folder / "books" / "edits" / "edited_copy.png", 40, 30, Format::Png);
        fs::copy_file(program / "res/Other/Player.swf", folder / "books" / "clip.swf");
        TPhoto& movie = AddPage("clip.swf", "movie_work.jpg"); // a movie page stays untouched
        movie.FileType = "swf";
        fs::copy_file(program / "res/Other/Player.swf", temp / "Player.swf");
    }

    struct Published {
        FileMap copies;
        std::string package;
    };

    // Publishes a copy of the project with `threads` workers from the working copies `start`.
    Published Publish(const FileMap& start, int threads) {
        PutFiles(temp, start);
        TProject copy;
        copy.Assign(project);
        copy.OutputFile = (folder / "out" / "Book.swf").string();
        TExportFlash worker(copy, nullptr, TExportFlag{nullptr, "ExportType_SWF", false}, {program, temp});
        worker.ImageThreads = threads;
        worker.ProcessMedia();
        worker.BuildPackage();
        return {FilesIn(temp), ReadBytes(copy.OutputFile)};
    }
};

TEST_F(ImageStageTest, WorkersWriteTheSameFilesAndPackageAsOnePageAfterAnother) {
    MakeMixedBook();
    const FileMap start = FilesIn(temp);
    for (int quality : {500, 0}) {
        SCOPED_TRACE("PhotoQuality " + std::to_string(quality));
        project.BookSetting->PhotoQuality = quality;
        const Published sequential = Publish(start, 1);
        // The stage did its work: reduced, copied, restored, later page wins, movie untouched.
        EXPECT_NE(sequential.copies.at("photo0_work.jpg"), start.at("photo0_work.jpg"));
        EXPECT_EQ(sequential.copies.at("edited_copy.png"), ReadBytes(folder / "books/edits/edited_copy.png"));
        EXPECT_EQ(sequential.copies.at("movie_work.jpg"), start.at("movie_work.jpg"));
        if (quality == 0) {
            EXPECT_EQ(sequential.copies.at("shared_work.jpg"), ReadBytes(folder / "books/photo3.jpg"));
            EXPECT_EQ(sequential.copies.at("chained.jpg"), ReadBytes(folder / "books/photo3.jpg"));
        } else {
            EXPECT_EQ(StoredSize(temp / "shared_work.jpg"), (PixelSize{500, 333}));
            EXPECT_EQ(StoredSize(temp / "chained.jpg"), (PixelSize{500, 333}));
        }
        for (int threads : {2, 3}) {
            SCOPED_TRACE(std::to_string(threads) + " workers");
            const Published parallel = Publish(start, threads);
            EXPECT_EQ(parallel.copies, sequential.copies);
            EXPECT_TRUE(parallel.package == sequential.package) << "the package bytes differ";
        }
    }
    EXPECT_EQ(RunningPoolWorkers(), 0);
}

TEST_F(ImageStageTest, PagesAreReportedInOrderEachOnceWrittenAndAFailureStopsAtItsTurn) {
    project.BookSetting->PhotoQuality = 200;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        WriteImage(folder / "books" / name, 400 + 20 * i, 300, Format::Jpeg);
        AddPage(name, "p" + std::to_string(i) + "_work.jpg");
    }
    struct Case {
        const char* name;
        int brokenPage; // -1: none
    };
    for (const Case& c : {Case{"every page fine", -1}, Case{"page 8 cut short", 7}}) {
        SCOPED_TRACE(c.name);
        if (c.brokenPage >= 0) {
            const fs::path broken = project.BookPages->Items(c.brokenPage)->Photo->SrcFileName;
            const std::string bytes = ReadBytes(broken);
            WriteBytes(broken, bytes.substr(0, 40)); // cut inside the header: nothing to decode
        }
        std::vector<int> reported;
        auto run = [&] {
            ProcessPageImages(project, program / "lw_pdfpage", 2,
                              {.pageDone = [&](int index) {
                                  reported.push_back(index);
                                  // Written before it is reported: at its fitted size.
                                  const PixelSize size = StoredSize(project.BookPages->Items(index)->Photo->ResizeFileName);
                                  EXPECT_EQ(size.width, 200) << "page " << index + 1;
                              }});
        };
        if (c.brokenPage < 0) {
            run();
        } else {
            try {
                run();
                ADD_FAILURE() << "the truncated page did not stop the stage";
            } catch (const std::exception& error) {
                EXPECT_NE(std::string(error.what()).find("p7.jpg"), std::string::npos) << error.what();
            }
        }
        std::vector<int> expected;
        for (int i = 0; i < (c.brokenPage < 0 ? 12 : c.brokenPage); ++i)
            expected.push_back(i);
        EXPECT_EQ(reported, expected);
        EXPECT_EQ(RunningPoolWorkers(), 0);
    }
}

TEST_F(ImageStageTest, CancelAtAnyMomentLeavesNoWorkerAndNoHalfWrittenFile) {
    project.BookSetting->PhotoQuality = 300;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "c" + std::to_string(i) + ".jpg";
        WriteImage(folder / "books" / name, 900, 600, Format::Jpeg);
        AddPage(name, "c" + std::to_string(i) + "_work.jpg");
    }
    const FileMap start = FilesIn(temp);
    const int threads = 2;
    std::mt19937 random(std::random_device{}());
    auto began = std::chrono::steady_clock::now();
    ProcessPageImages(project, program / "lw_pdfpage", threads, {});
    const auto whole = std::chrono::steady_clock::now() - began;
    // Under ThreadSanitizer one cancel is enough to show how the threads meet (each round costs
    // minutes there); the plain build tries four moments.
#if defined(__SANITIZE_THREAD__)
    const int rounds = 1;
#else
    const int rounds = 4;
#endif
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PutFiles(temp, start);
        std::atomic<bool> cancel{false};
        int reported = 0;
        bool cancelled = false;
        auto check = [&] {
            if (cancel.load())
                throw TExportCancel();
        };
        std::thread job([&] {
            try {
                ProcessPageImages(project, program / "lw_pdfpage", threads,
                                  {.pageDone = [&](int) { check(), ++reported; }, .checkCancel = check});
            } catch (const TExportCancel&) {
                cancelled = true;
            }
        });
        std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(whole).count());
        std::this_thread::sleep_for(std::chrono::nanoseconds(moment(random)));
        cancel.store(true);
        job.join();
        EXPECT_EQ(RunningPoolWorkers(), 0);
        const FileMap after = FilesIn(temp);
        int rewritten = 0;
        for (const auto& [name, bytes] : after) {
            EXPECT_TRUE(start.contains(name)) << "left behind: " << name;
            if (bytes != start.at(name)) {
                ++rewritten;
                EXPECT_EQ(StoredSize(temp / name), (PixelSize{300, 200})) << name;
            }
        }
        // Only the pages the workers had been given: the one waited for and those ahead of it.
        EXPECT_LE(rewritten, reported + 1 + 2 * threads);
        if (!cancelled) {
            EXPECT_EQ(reported, 10);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(FilesIn(temp), after) << "a file changed after the stage had returned";
    }
}

} // namespace
} // namespace lw::test
