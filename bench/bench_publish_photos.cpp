// Publishing a photo book: the worker re-encodes every page image at PhotoQuality 900 and writes
// the package, as the publish job does (without the window's progress dialog), with the image
// stage on one worker and on the default number; beside it the import of the same photos (its
// time per page is the one the image stage is held to). The photos come from bench/publish.sh
// (LW_BENCH_PHOTOS: a folder of JPEGs; LW_BENCH_PROGRAM: a program folder).
#include "media/PageImport.h"
#include "model/Project.h"
#include "publish/ExportFlash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Photos(const char* folder) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    return sources;
}

// Argument: the image stage's worker threads; 0 = the default (one per core, at most two).
void PublishPhotoBook(benchmark::State& state) {
    const char* photos = std::getenv("LW_BENCH_PHOTOS");
    const char* program = std::getenv("LW_BENCH_PROGRAM");
    if (photos == nullptr || program == nullptr) {
        state.SkipWithError("set LW_BENCH_PHOTOS and LW_BENCH_PROGRAM (bench/publish.sh does)");
        return;
    }
    const fs::path work = fs::path(photos) / "work";
    fs::create_directories(work);
    fs::copy_file(fs::path(program) / "res/Other/Player.swf", work / "Player.swf", fs::copy_options::overwrite_existing);
    const std::vector<fs::path> sources = Photos(photos);
    lw::TProject project;
    for (const fs::path& source : sources) {
        lw::TBookPage* page = project.BookPages->Add();
        page->Photo->SrcFileName = source.string();
        page->Photo->ResizeFileName = (work / source.filename()).string();
        page->Photo->ModifiedFileName = page->Photo->ResizeFileName;
    }
    project.Audios->Clear();
    project.BookSetting->PhotoQuality = 900;
    project.SaveToFile(work / "book.lwr");
    project.OutputFile = (work / "book.swf").string();
    int threads = 0;
    for (auto _ : state) {
        lw::TExportFlash worker(project, nullptr, lw::TExportFlag{}, {program, work});
        if (state.range(0) > 0)
            worker.ImageThreads = static_cast<int>(state.range(0));
        threads = worker.ImageThreads;
        worker.ProcessMedia();
        benchmark::DoNotOptimize(worker.BuildPackage());
    }
    state.counters["photos"] = static_cast<double>(sources.size());
    state.counters["threads"] = threads;
    state.counters["time_per_photo"] = benchmark::Counter(static_cast<double>(sources.size()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["package_MB"] = static_cast<double>(fs::file_size(project.OutputFile)) / 1e6;
}
BENCHMARK(PublishPhotoBook)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The import of the same photos into 800 x 600 working copies, for its time per page.
void ImportSamePhotos(benchmark::State& state) {
    const char* photos = std::getenv("LW_BENCH_PHOTOS");
    if (photos == nullptr) {
        state.SkipWithError("set LW_BENCH_PHOTOS (bench/publish.sh does)");
        return;
    }
    const std::vector<fs::path> sources = Photos(photos);
    const fs::path temp = fs::path(photos) / "import";
    for (auto _ : state) {
        lw::TProject project;
        lw::ImportPages(project, sources, temp);
        state.PauseTiming();
        fs::remove_all(temp);
        state.ResumeTiming();
    }
    state.counters["time_per_photo"] = benchmark::Counter(static_cast<double>(sources.size()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ImportSamePhotos)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
