// Opening a 2,000-page project of small pictures (640 x 480 JPEGs): loading the file; the upgrade
// and the missing-file check; the working-copy check that remakes every copy, with nothing kept
// (the first open) and with every copy kept by an earlier run (a reopen); and the page list sent
// to the editor. Pictures and project are made once in the system's temporary folder.
#include "media/ImageResize.h"
#include "media/PageImport.h"
#include "media/VipsImage.h"
#include "media/WorkingCopyCache.h"
#include "model/MissingFiles.h"
#include "model/Project.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 2000;

fs::path Folder() {
    return fs::temp_directory_path() / "lw_bench_open";
}

// The pictures (one picture written once, copied under 2,000 names: every path is its own
// source) and the saved project naming them.
fs::path ProjectFile() {
    static const fs::path file = [] {
        const fs::path folder = Folder();
        fs::create_directories(folder / "photos");
        const fs::path first = folder / "photos" / "photo0.jpg";
        if (!fs::exists(first)) {
            lw::StartVips();
            VipsImage* noise = nullptr;
            if (vips_gaussnoise(&noise, 640, 480, "mean", 128.0, "sigma", 40.0, nullptr) != 0)
                throw std::runtime_error("vips_gaussnoise failed");
            const int saved = vips_jpegsave(noise, first.c_str(), "Q", 85, nullptr);
            g_object_unref(noise);
            if (saved != 0)
                throw std::runtime_error("vips_jpegsave failed");
        }
        lw::TProject project;
        for (int i = 0; i < kPages; ++i) {
            const fs::path photo = folder / "photos" / ("photo" + std::to_string(i) + ".jpg");
            if (i > 0 && !fs::exists(photo))
                fs::copy_file(first, photo);
            lw::TPhoto& page = *project.BookPages->Add()->Photo;
            page.SrcFileName = photo.string();
            page.GUID = "{" + std::to_string(100000 + i) + "}";
            page.FileType = "photo";
            page.Caption = "photo" + std::to_string(i);
            page.ResizeFileName = (folder / "Temp" / ("photo" + std::to_string(i) + ".jpg")).string();
            page.ModifiedFileName = page.ResizeFileName;
        }
        project.Version = "1.0.0.1";
        project.SaveToFile(folder / "book.lwr");
        return folder / "book.lwr";
    }();
    return file;
}

void Load(lw::TProject& project) {
    project.LoadFromFile(ProjectFile());
}

void OpenLoad(benchmark::State& state) {
    for (auto _ : state) {
        lw::TProject project;
        Load(project);
        benchmark::DoNotOptimize(project.BookPages->Count());
    }
}
BENCHMARK(OpenLoad)->Unit(benchmark::kMillisecond);

void OpenUpgradeAndMissingFileCheck(benchmark::State& state) {
    lw::TProject project;
    Load(project);
    for (auto _ : state) {
        lw::UpgradeOldImagePages(project);
        benchmark::DoNotOptimize(lw::ListMissingFiles(project).size());
    }
}
BENCHMARK(OpenUpgradeAndMissingFileCheck)->Unit(benchmark::kMillisecond);

// Argument 0: nothing kept (every copy decoded); 1: every copy kept by an earlier run.
void OpenLoadAndWorkingCopies(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    const fs::path cacheFolder = Folder() / (kept ? "kept" : "cold");
    lw::WorkingCopyCache cache(cacheFolder);
    lw::ImportCallbacks callbacks;
    callbacks.makeWorkingCopy = [&cache](const fs::path& source, const fs::path& copy) { cache.MakeCopy(source, copy); };
    if (kept) {
        lw::TProject project;
        Load(project);
        lw::RefreshImagePages(project, Folder() / "Temp", callbacks); // the earlier run
    }
    const int decodesBefore = cache.Decodes();
    for (auto _ : state) {
        if (!kept) {
            state.PauseTiming();
            fs::remove_all(cacheFolder);
            state.ResumeTiming();
        }
        lw::TProject project;
        Load(project);
        lw::RefreshImagePages(project, Folder() / "Temp", callbacks);
        cache.Trim();
    }
    state.counters["decoded_per_open"] = static_cast<double>(cache.Decodes() - decodesBefore) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(OpenLoadAndWorkingCopies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void OpenPageListForTheEditor(benchmark::State& state) {
    lw::TProject project;
    Load(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(project.GetXML().size());
}
BENCHMARK(OpenPageListForTheEditor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
