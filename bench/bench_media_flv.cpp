// FLV to SWF conversion of a large video, next to copying the same file. The FLV comes from
// bench/flv_convert.sh (about 100 MB, made by ffmpeg) or from LW_BENCH_FLV.
#include "media/FlvToSwf.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

fs::path Input() {
    const char* path = std::getenv("LW_BENCH_FLV");
    return path ? fs::path(path) : fs::path("bench/out/big.flv");
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(benchmark::State& state, const fs::path& input) {
    const auto bytes = static_cast<std::int64_t>(fs::file_size(input));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["input_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// Runs `make(input, output)` on the input FLV for every iteration and reports sizes and memory.
template <class Make>
void RunOnInput(benchmark::State& state, const char* extension, Make make) {
    const fs::path input = Input();
    if (!fs::exists(input))
        return state.SkipWithError("no input FLV: run bench/flv_convert.sh or set LW_BENCH_FLV");
    const fs::path output = fs::path(input).replace_extension(extension);
    for (auto _ : state)
        make(input, output);
    Report(state, input);
    state.counters["output_MB"] = static_cast<double>(fs::file_size(output)) / (1 << 20);
    fs::remove(output);
}

void BM_CopyFlvFile(benchmark::State& state) {
    RunOnInput(state, ".copy.flv", [](const fs::path& input, const fs::path& output) {
        fs::copy_file(input, output, fs::copy_options::overwrite_existing);
    });
}

void BM_ConvertFlvToSwf(benchmark::State& state) {
    RunOnInput(state, ".swf", [](const fs::path& input, const fs::path& output) {
        lw::ConvertFlvToSwf(input, output);
    });
}

} // namespace

BENCHMARK(BM_CopyFlvFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConvertFlvToSwf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
