// Importing camera photos as image pages: 800 x 600 working copies made with the import's worker
// threads, and with one thread for comparison. Also a one-shot import mode and a photo maker for
// the whole-process comparisons in import.sh.
//   bench_media_import                         Google Benchmark runs over $LW_BENCH_PHOTOS
//   bench_media_import --import PHOTOS TEMP     import every *.jpg of PHOTOS once into TEMP
//   bench_media_import --make-photos DIR N     write N photo-like 6000 x 4000 JPEGs (quality 90)
#include "media/ImageResize.h"
#include "media/PageImport.h"
#include "media/VipsImage.h"
#include "model/Project.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> PhotosIn(const fs::path& folder) {
    std::vector<fs::path> photos;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg")
            photos.push_back(entry.path());
    std::sort(photos.begin(), photos.end());
    return photos;
}

fs::path PhotoFolder() {
    const char* folder = std::getenv("LW_BENCH_PHOTOS");
    return folder ? fs::path(folder) : fs::path("bench/out/import/photos");
}

fs::path ScratchFolder() {
    return fs::temp_directory_path() / "lw-bench-import";
}

void BM_ImportPages(benchmark::State& state) {
    const auto photos = PhotosIn(PhotoFolder());
    const auto temp = ScratchFolder();
    for (auto _ : state) {
        lw::TProject project;
        int errors = 0;
        lw::ImportCallbacks callbacks;
        callbacks.reportError = [&](const std::string&) { ++errors; };
        lw::ImportPages(project, photos, temp, callbacks);
        if (errors != 0 || project.BookPages->Count() != static_cast<int>(photos.size()))
            state.SkipWithError("some photos were not imported");
        state.PauseTiming();
        fs::remove_all(temp);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(photos.size()));
}
BENCHMARK(BM_ImportPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ResizeOneThread(benchmark::State& state) {
    const auto photos = PhotosIn(PhotoFolder());
    const auto temp = ScratchFolder();
    fs::create_directories(temp);
    for (auto _ : state) {
        for (const auto& photo : photos)
            lw::ResizeImageFile(photo, temp / photo.filename(), 800, 600, lw::kInterpolationDefault);
    }
    fs::remove_all(temp);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(photos.size()));
}
BENCHMARK(BM_ResizeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int ImportOnce(const fs::path& photos, const fs::path& temp) {
    lw::TProject project;
    int errors = 0;
    lw::ImportCallbacks callbacks;
    callbacks.reportError = [&](const std::string& message) {
        ++errors;
        std::cerr << message << "\n";
    };
    lw::ImportPages(project, PhotosIn(photos), temp, callbacks);
    std::cout << project.BookPages->Count() << " pages, " << errors << " errors\n";
    return errors == 0 ? 0 : 1;
}

// Photo-like content: smooth shapes of different sizes per colour band plus sensor-like noise,
// so the files have the size (about 7 MB) and decoding cost of real camera photos. Making one
// takes seconds, so ten different ones are made and the rest are copies of them.
int MakePhotos(const fs::path& folder, int count) {
    lw::StartVips();
    fs::create_directories(folder);
    auto check = [](int result) {
        if (result != 0)
            lw::ThrowVipsError("making a photo");
    };
    constexpr int kDifferent = 10;
    auto nameOf = [](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%03d.jpg", i);
        return std::string(name);
    };
    for (int i = 0; i < std::min(count, kDifferent); ++i) {
        std::vector<lw::VipsPicture> bands;
        for (int b = 0; b < 3; ++b) {
            // The shapes are drawn at a quarter of the size and enlarged: much quicker, as smooth.
            VipsImage *smooth = nullptr, *large = nullptr, *scaled = nullptr, *noise = nullptr, *sum = nullptr;
            check(vips_perlin(&smooth, 1500, 1000, "cell_size", 30 + 22 * b, "seed", i * 3 + b, nullptr));
            lw::VipsPicture s(smooth);
            check(vips_resize(s.get(), &large, 4.0, "kernel", VIPS_KERNEL_LINEAR, nullptr));
            lw::VipsPicture g(large);
            check(vips_linear1(g.get(), &scaled, 110.0, 128.0, nullptr));
            lw::VipsPicture l(scaled);
            check(vips_gaussnoise(&noise, 6000, 4000, "sigma", 5.0, "mean", 0.0, "seed", 100 + i * 3 + b, nullptr));
            lw::VipsPicture n(noise);
            check(vips_add(l.get(), n.get(), &sum, nullptr));
            bands.emplace_back(sum);
        }
        VipsImage* in[] = {bands[0].get(), bands[1].get(), bands[2].get()};
        VipsImage *joined = nullptr, *photo = nullptr;
        check(vips_bandjoin(in, &joined, 3, nullptr));
        lw::VipsPicture j(joined);
        check(vips_cast_uchar(j.get(), &photo, nullptr));
        lw::VipsPicture p(photo);
        check(vips_jpegsave(p.get(), (folder / nameOf(i)).c_str(), "Q", 90, nullptr));
    }
    for (int i = kDifferent; i < count; ++i)
        fs::copy_file(folder / nameOf(i % kDifferent), folder / nameOf(i), fs::copy_options::overwrite_existing);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 3 && args[0] == "--import")
            return ImportOnce(args[1], args[2]);
        if (args.size() == 3 && args[0] == "--make-photos")
            return MakePhotos(args[1], std::stoi(args[2]));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
