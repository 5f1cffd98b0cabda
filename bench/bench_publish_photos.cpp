// Publishing a photo book: the worker re-encodes every page image at PhotoQuality 900 and writes
// the package, as the publish job does (without the window's progress dialog). The photos come
// from bench/publish.sh (LW_BENCH_PHOTOS: a folder of JPEGs; LW_BENCH_PROGRAM: a program folder).
#include "model/Project.h"
#include "publish/ExportFlash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(photos))
        if (entry.path().extension() == ".jpg")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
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
    for (auto _ : state) {
        lw::TExportFlash worker(project, nullptr, lw::TExportFlag{}, {program, work});
        worker.ProcessMedia();
        benchmark::DoNotOptimize(worker.BuildPackage());
    }
    state.counters["photos"] = static_cast<double>(sources.size());
    state.counters["package_MB"] = static_cast<double>(fs::file_size(project.OutputFile)) / 1e6;
}
BENCHMARK(PublishPhotoBook)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);

} // namespace

BENCHMARK_MAIN();
