// Cost of undo and redo on a large book (2,000 pages with captions and three texts each): taking
// the project's state after a request that changed one caption (the project's XML, compared and
// deflated), the same for a request that changed nothing, an undo, and the memory the history holds
// after 100 such edits.
#include "app/EditHistory.h"
#include "model/Project.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPages = 2000;

lw::TProject& Book() {
    static const std::unique_ptr<lw::TProject> project = [] {
        auto book = std::make_unique<lw::TProject>();
        lw::TProject& made = *book;
        for (int i = 0; i < kPages; ++i) {
            lw::TPhoto& photo = *made.BookPages->Add()->Photo;
            photo.SrcFileName = "/home/user/Pictures/Holiday 2026/photo " + std::to_string(i) + ".jpg";
            photo.ResizeFileName = "/home/user/.local/share/leafwright/Temp/photo " + std::to_string(i) + "_{GUID}.jpg";
            photo.ModifiedFileName = photo.ResizeFileName;
            photo.Caption = "Photo " + std::to_string(i);
            for (int t = 0; t < 3; ++t)
                made.BookPages->Items(i)->Texts->Add()->Text = "Text " + std::to_string(t) + " of page " + std::to_string(i);
        }
        return book;
    }();
    return *project;
}

void RecordAnEdit(benchmark::State& state) {
    lw::TEditHistory history;
    int edit = 0;
    for (auto _ : state) {
        Book().BookPages->Items(edit % kPages)->Photo->Caption = "Edited " + std::to_string(edit);
        ++edit;
        history.Record(Book().GetXML(), 1);
    }
    state.counters["steps"] = static_cast<double>(history.Steps());
    state.counters["MiB held"] = static_cast<double>(history.Bytes()) / (1 << 20);
    state.counters["XML MiB"] = static_cast<double>(Book().GetXML().size()) / (1 << 20);
}
BENCHMARK(RecordAnEdit)->Unit(benchmark::kMillisecond);

void RecordNoChange(benchmark::State& state) {
    lw::TEditHistory history;
    history.Record(Book().GetXML(), 1);
    for (auto _ : state)
        history.Record(Book().GetXML(), 1);
}
BENCHMARK(RecordNoChange)->Unit(benchmark::kMillisecond);

void UndoAndRedo(benchmark::State& state) {
    static int run = 0; // the function runs more than once: each run edits the book anew
    ++run;
    lw::TEditHistory history;
    for (int i = 0; i < 100; ++i) {
        Book().BookPages->Items(i)->Photo->Caption = "Step " + std::to_string(i) + " of run " + std::to_string(run);
        history.Record(Book().GetXML(), 1);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo());
        benchmark::DoNotOptimize(history.Redo());
    }
    state.counters["steps"] = static_cast<double>(history.Steps());
    state.counters["MiB held"] = static_cast<double>(history.Bytes()) / (1 << 20);
}
BENCHMARK(UndoAndRedo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
