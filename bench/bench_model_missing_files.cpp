// Cost of the missing-file check on a large book (2,000 pages, a background, music and the bar):
// listing with every file present, with every tenth photo gone, and Delete; next to the floor,
// one stat() per path the check looks at.
#include "model/MissingFiles.h"
#include "model/Project.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 2000;

fs::path Folder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / "lw_bench_missing_files";
        fs::create_directories(made / "photos");
        for (int i = 0; i < kPages; ++i)
            std::ofstream(made / "photos" / ("photo " + std::to_string(i) + ".jpg")) << "x";
        std::ofstream(made / "stage.jpg") << "x";
        std::ofstream(made / "music.mp3") << "x";
        return made;
    }();
    return folder;
}

// Every tenth photo names a file that is not there when `gaps`.
void Fill(lw::TProject& project, bool gaps) {
    const fs::path folder = Folder();
    project.Audios->Items(0)->SrcFileName = (folder / "music.mp3").string();
    project.Background->UseFile = true;
    project.Background->SrcFileName = (folder / "stage.jpg").string();
    for (int i = 0; i < kPages; ++i) {
        lw::TPhoto& photo = *project.BookPages->Add()->Photo;
        const std::string name = (gaps && i % 10 == 3 ? "gone " : "photo ") + std::to_string(i) + ".jpg";
        photo.SrcFileName = (folder / "photos" / name).string();
        photo.ResizeFileName = photo.SrcFileName;
    }
}

void BM_ListAllPresent(benchmark::State& state) {
    lw::TProject project;
    Fill(project, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::ListMissingFiles(project, [](lw::TBookPage&) {}));
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ListAllPresent)->Unit(benchmark::kMillisecond);

void BM_ListTenthGone(benchmark::State& state) {
    lw::TProject project;
    Fill(project, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::ListMissingFiles(project, [](lw::TBookPage&) {}));
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ListTenthGone)->Unit(benchmark::kMillisecond);

void BM_DeleteTenthGone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        lw::TProject project;
        Fill(project, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(lw::DeleteMissingFiles(project));
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_DeleteTenthGone)->Unit(benchmark::kMillisecond);

// The floor: one stat() for each photo and its working copy, nothing else.
void BM_FloorStatEachPath(benchmark::State& state) {
    lw::TProject project;
    Fill(project, false);
    for (auto _ : state) {
        int found = 0;
        for (const lw::TBookPage* page : *project.BookPages) {
            struct stat info {};
            found += ::stat(page->Photo->SrcFileName.c_str(), &info) == 0 ? 1 : 0;
            found += ::stat(page->Photo->ResizeFileName.c_str(), &info) == 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_FloorStatEachPath)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
