// Decode rate of the invoke codec: requests per second and bytes per second for a typical request
// from the editor (a text change with thirteen arguments), a whole project sent back as one string
// argument (large), and the cost of building the host's answers.
#include "bridge/FlashParamHandler.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string TypicalRequest() {
    lw::TFlashParamMerger merger("f2d_TextChanged");
    for (const char* arg : {"bookType_Page", "3", "0", "120", "48", "Chapter one: the river & the hill", "16711680",
                            "18", "DejaVu Sans", "true", "false", "false", "left"})
        merger.AddString(arg);
    return merger.GetXML();
}

// A project of `pages` pages as XML text, escaped once more inside the request.
std::string LargeRequest(int pages) {
    std::string project = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project Version=\"1.0.0.1\">";
    for (int i = 0; i < pages; ++i)
        project += "<BookPage Index=\"" + std::to_string(i) + "\"><Photo FileName=\"/home/ann/Pictures/Holiday 2026/IMG_" +
                   std::to_string(1000 + i) + ".jpg\" WorkFile=\"/opt/leafwright/Temp/img" + std::to_string(i) +
                   ".jpg\" X=\"0\" Y=\"0\" Width=\"800\" Height=\"600\" Rotation=\"0\"/><Texts/></BookPage>";
    project += "</Project>";
    lw::TFlashParamMerger merger("f2d_PhotoListChange");
    merger.AddString("add");
    merger.AddNumber(pages);
    merger.AddString(project);
    return merger.GetXML();
}

void Decode(benchmark::State& state, const std::string& request) {
    for (auto _ : state) {
        lw::TFlashParamParser parser(request);
        benchmark::DoNotOptimize(parser.Params().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(request.size()));
    state.counters["request_bytes"] = static_cast<double>(request.size());
}

void BM_DecodeTypical(benchmark::State& state) { Decode(state, TypicalRequest()); }
void BM_DecodeLarge(benchmark::State& state) { Decode(state, LargeRequest(static_cast<int>(state.range(0)))); }

void BM_EncodeAnswer(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        lw::TFlashParamMerger merger("d2f_respFlipShowData");
        merger.AddString("/opt/leafwright/flmres.dat");
        std::string xml = merger.GetXML();
        bytes += xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_DecodeTypical);
BENCHMARK(BM_DecodeLarge)->Arg(100)->Arg(5000);
BENCHMARK(BM_EncodeAnswer);

BENCHMARK_MAIN();
