// Lines per second of the application log's WriteLine (open, append, close per line), from one
// thread and from two threads sharing one log.
#include "log/CvnLog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh folder for one benchmark's log file, removed again afterwards.
struct ScratchLog {
    fs::path folder;
    lw::TCvnLog log;

    ScratchLog() : folder(MakeFolder()), log(folder / "log1.txt") {}
    ~ScratchLog() {
        std::error_code error;
        fs::remove_all(folder, error);
    }

    static fs::path MakeFolder() {
        std::string pattern = (fs::temp_directory_path() / "lw-bench-log-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }
};

// One log for the whole program, shared by the threads of a run; removed at exit.
ScratchLog& Scratch() {
    static ScratchLog scratch;
    return scratch;
}

void BM_WriteLine(benchmark::State& state) {
    lw::TCvnLog& log = Scratch().log;
    const std::string message = "[host]:" + std::string(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state)
        log.WriteLine(message);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size() + 23));
}

} // namespace

BENCHMARK(BM_WriteLine)->Arg(16)->Arg(200)->UseRealTime();
BENCHMARK(BM_WriteLine)->Arg(16)->Threads(2)->UseRealTime();

BENCHMARK_MAIN();
