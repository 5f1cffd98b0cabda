// Cost of the project model on a large book (2,000 pages, three texts each): loading, saving and
// the editor text, each next to plain pugixml doing the same parse or write, with peak memory.
#include "model/Project.h"
#include "platform/SafeFile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <string>

// operator new below hands out malloc'ed memory that operator delete frees: matched by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// --- allocation accounting: every operator new and every pugixml allocation --------------------

// The benchmarks run on one thread: plain counters keep the accounting cheap.
long long gCurrent = 0;
// Highest value of gCurrent since the last PeakMeter was constructed; each meter resets it, so it
// tracks one measured span at a time.
long long gPeak = 0;

// Backs every global operator new and, through main, every pugixml allocation. A zero-byte request
// asks malloc for one byte so each call still gets its own pointer. On failure it returns null:
// operator new turns that into std::bad_alloc, while pugixml receives the null itself.
void* CountedAlloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        return nullptr;
    // Counts the usable size malloc reserved, which can exceed the requested size; CountedFree
    // subtracts the same figure, so nothing extra has to be stored per block.
    gCurrent += static_cast<long long>(malloc_usable_size(p));
    if (gCurrent > gPeak)
        gPeak = gCurrent;
    return p;
}

// A null pointer changes nothing, just as deleting nullptr does nothing.
void CountedFree(void* p) {
    if (!p)
        return;
    gCurrent -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// Peak bytes allocated above the level at construction, while the object lives.
class PeakMeter {
public:
    // Resets the shared gPeak to the current level, so a peak reached before this meter existed
    // cannot show up in MiB(); two meters alive at once would disturb each other.
    PeakMeter() : FBase(gCurrent) { gPeak = FBase; }
    // For example, a base of 100 MiB and a peak of 340 MiB gives 240.
    double MiB() const { return static_cast<double>(gPeak - FBase) / (1024.0 * 1024.0); }

private:
    long long FBase;
};

// Collects pugixml output in a string.
struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml may call this several times per save, so each chunk is appended in order.
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// --- the book ----------------------------------------------------------------------------

struct Book {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::string bytes;
};

const Book& TheBook() {
    // Built once, on first use: the book is saved, then read back into bytes, so the raw pugixml
    // benchmarks parse exactly the text the model wrote.
    static const Book book = [] {
        Book b;
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array rather than a
        // string literal.
        char pattern[] = "/tmp/lw-bench-model-XXXXXX";
        b.folder = ::mkdtemp(pattern);
        b.file = b.folder / "book.lwr";
        lw::TProject project;
        project.Version = "1.0.0.1";
        for (int i = 0; i < 2000; ++i) {
            lw::TBookPage* page = project.BookPages->Add();
            std::string n = std::to_string(i + 1);
            page->Photo->SrcFileName = "/home/user/Pictures/Holiday 2026/IMG_" + n + ".jpg";
            page->Photo->ResizeFileName = "/opt/leafwright/Temp/IMG_" + n + "_{8C1F0B55-2D1A-4F0E-9B7D-" + n + "}.jpg";
            page->Photo->ModifiedFileName = page->Photo->ResizeFileName;
            page->Photo->GUID = "{8C1F0B55-2D1A-4F0E-9B7D-" + n + "}";
            page->Photo->Caption = "IMG_" + n;
            page->Photo->FileSize = 3456789 + i;
            page->Photo->DataModified = "2026-07-14 10:22:31";
            page->Photo->Width = 800;
            page->Photo->Height = 533.333333333333;
            // Page i starts at 1,000,000 + 250,000 × i, so page 3 gets 1,750,000 and the last
            // page, 1999, gets 500,750,000, which fits in 32 bits.
            page->Photo->StreamInfo->Position = 1000000u + static_cast<std::uint32_t>(i) * 250000u;
            page->Photo->StreamInfo->Size = 249000;
            for (int t = 0; t < 3; ++t) {
                lw::TText* text = page->Texts->Add();
                text->Text = "Page " + n + " text " + std::to_string(t + 1);
                text->X = 20.5 * t;
                text->Y = 40 + t;
                text->Width = 300;
                text->Height = 24.75;
                text->BookType = "bookType_Page";
            }
        }
        project.SaveToFile(b.file);
        b.bytes = lw::ReadWholeFile(b.file);
        return b;
    }();
    return book;
}

// Runs `body` once per iteration and reports the peak memory it allocated.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    // Only the last iteration's peak is reported.
    double peak = 0;
    for (auto _ : state) {
        // A new meter in each iteration measures from the level at that iteration's start, so
        // memory still held from setup or earlier iterations is left out.
        PeakMeter meter;
        body();
        peak = meter.MiB();
    }
    state.counters["peak_MiB"] = peak;
}

// Setup is kept outside Measure, so loading the book here is neither timed nor counted.
std::unique_ptr<lw::TProject> LoadedBook() {
    auto project = std::make_unique<lw::TProject>();
    project->LoadFromFile(TheBook().file);
    return project;
}

std::unique_ptr<pugi::xml_document> ParsedBook() {
    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer copies the bytes before parsing; that copy comes from CountedAlloc as well.
    document->load_buffer(TheBook().bytes.data(), TheBook().bytes.size());
    return document;
}

// --- loading -------------------------------------------------------------------------------

void BM_ModelLoadFromFile(benchmark::State& state) {
    Measure(state, [] {
        lw::TProject project;
        project.LoadFromFile(TheBook().file);
        benchmark::DoNotOptimize(project.BookPages->Count());
    });
    state.counters["file_MiB"] = static_cast<double>(TheBook().bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ModelLoadFromFile)->Unit(benchmark::kMillisecond);

void BM_RawParseFile(benchmark::State& state) {
    Measure(state, [] {
        // Reading the file happens inside the measured body, so both its time and the string's
        // memory are part of this benchmark.
        std::string content = lw::ReadWholeFile(TheBook().file);
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(content.data(), content.size()));
    });
}
BENCHMARK(BM_RawParseFile)->Unit(benchmark::kMillisecond);

// --- saving (both write through the same safe replacement, flushed to disk) ----------------

void BM_ModelSaveToFile(benchmark::State& state) {
    auto project = LoadedBook();
    Measure(state, [&] { project->SaveToFile(TheBook().folder / "model-save.lwr"); });
}
BENCHMARK(BM_ModelSaveToFile)->Unit(benchmark::kMillisecond);

void BM_RawWriteFile(benchmark::State& state) {
    auto document = ParsedBook();
    Measure(state, [&] {
        StringWriter writer;
        // Indented output is written through WriteFileSafely, the same call the comment above
        // names for the model's save.
        document->save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
        lw::WriteFileSafely(TheBook().folder / "raw-save.lwr", writer.out);
    });
}
BENCHMARK(BM_RawWriteFile)->Unit(benchmark::kMillisecond);

// --- building texts in memory (no disk) ------------------------------------------------------

void BM_ModelDocumentText(benchmark::State& state) {
    auto project = LoadedBook();
    Measure(state, [&] { benchmark::DoNotOptimize(project->ToXMLDocument("Project").size()); });
}
BENCHMARK(BM_ModelDocumentText)->Unit(benchmark::kMillisecond);

void BM_ModelGetXML(benchmark::State& state) {
    auto project = LoadedBook();
    Measure(state, [&] { benchmark::DoNotOptimize(project->GetXML().size()); });
}
BENCHMARK(BM_ModelGetXML)->Unit(benchmark::kMillisecond);

void BM_RawWriteText(benchmark::State& state) {
    auto document = ParsedBook();
    Measure(state, [&] {
        StringWriter writer;
        // With format_raw and an empty indent, the root element is printed on one line with no
        // declaration.
        document->document_element().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.out.size());
    });
}
BENCHMARK(BM_RawWriteText)->Unit(benchmark::kMillisecond);

// The model kept in memory, against the parsed document of the same file.
void BM_ResidentSize(benchmark::State& state) {
    // Unlike Measure, this reports the growth of gCurrent, i.e. memory still held once loading is
    // done, not the peak reached during it.
    double model = 0, raw = 0;
    for (auto _ : state) {
        long long before = gCurrent;
        auto project = LoadedBook();
        model = static_cast<double>(gCurrent - before) / (1024.0 * 1024.0);
        // The model is freed before parsing, so the process holds only one of the two at a time.
        project.reset();
        before = gCurrent;
        auto document = ParsedBook();
        raw = static_cast<double>(gCurrent - before) / (1024.0 * 1024.0);
    }
    state.counters["model_MiB"] = model;
    state.counters["raw_document_MiB"] = raw;
}
BENCHMARK(BM_ResidentSize)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Every global allocation goes through here; the default array new and the sized delete forward to
// these two.
void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }

int main(int argc, char** argv) {
    // Set before any benchmark runs, so TheBook's first build and every pugixml parse are counted
    // too.
    pugi::set_memory_management_functions(CountedAlloc, CountedFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark ran, calling TheBook here builds the book first; then its mkdtemp folder is
    // removed, with the model-save.lwr and raw-save.lwr written into it.
    std::filesystem::remove_all(TheBook().folder);
    return 0;
}
