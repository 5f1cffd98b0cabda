// Document import: the document's facts from one renderer, its pages rendered on a few renderer
// processes at once, the pages made and appended here in order.
#include "media/DocumentImport.h"

#include "media/FileNameParts.h"
#include "media/ImageResize.h"
#include "media/ImportPool.h"
#include "media/WorkingCopyCache.h"
#include "model/Project.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>

namespace lw {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& file) { return "\"" + file.string() + "\""; }

// The page's shape in hundredths of a point, for FitSize.
PixelSize PageShape(const PdfPageFacts& page, const fs::path& document, int number) {
    // Points are scaled by 100 and rounded, so a 612 x 792 pt page gives 61200 x 79200. The
    // negated test also rejects NaN, because every comparison with NaN is false. A side under
    // 0.005 pt rounds to 0 and is refused.
    const double width = std::round(page.width * 100);
    const double height = std::round(page.height * 100);
    if (!(width >= 1 && height >= 1))
        throw PdfRenderError("Cannot render page " + std::to_string(number) + " of the document " +
                             Quoted(document) + ": the page has no size");
    return {static_cast<int>(width), static_cast<int>(height)};
}

// Scales the page's shape into `box` through FitSize. It throws PdfRenderError for a page with no
// size, so planning and rendering report that case the same way.
PixelSize FitPage(const PdfPageFacts& page, PixelSize box, const fs::path& document, int number) {
    return FitSize(PageShape(page, document, number), box);
}

// `number` counts from 1, and `count` is the document's page count from the first renderer.
std::string RenderingText(const fs::path& document, int number, int count) {
    return "Rendering page " + std::to_string(number) + " of " + std::to_string(count) + " of \"" +
           FileNameOf(document.string()) + "\", please wait...";
}

// The renderers of one import; each job borrows a free one.
class RendererShelf {
public:
    // Jobs on pool threads put renderers back here, so every access takes the mutex.
    void Put(PdfRenderer* renderer) {
        std::lock_guard lock(mutex_);
        free_.push_back(renderer);
    }
    // Returns the most recently put renderer. The pool has one worker per renderer, so at most
    // that many jobs run at once and each finds one free; the note on the next line depends on
    // that match.
    PdfRenderer* Take() {
        std::lock_guard lock(mutex_);
        PdfRenderer* renderer = free_.back(); // never empty: one renderer per worker
        free_.pop_back();
        return renderer;
    }

private:
    std::mutex mutex_;
    std::vector<PdfRenderer*> free_;
};

// `page` is owned here until it is moved into the project. `size` is the render target and `copy`
// is the path of the working copy. Jobs keep a reference to their plan, so the vector holding
// plans must never reallocate while jobs run.
struct PlannedDocumentPage {
    std::unique_ptr<TBookPage> page;
    PixelSize size;
    fs::path copy;
};

} // namespace

// A file that cannot be opened reads 0 bytes, so the view is empty and the answer is false. The
// marker may appear anywhere in the first 1024 bytes, not only at offset 0.
bool IsPdfFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[1024];
    in.read(head, sizeof head);
    const std::string_view text(head, static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text.find("%PDF-") != std::string_view::npos;
}

bool IsDocumentPage(const TPhoto& photo) { return !photo.PDFFile.empty(); }

std::string DocumentPageCaption(const fs::path& document, int number) {
    return BaseNameOf(document.string()) + " \u2013 page " + std::to_string(number);
}

// A nonzero quality gives a square box. For quality 0, a 612 x 792 pt page uses 150/72 dots per
// point (4096/792 is larger) and gives 1275 x 1650. A 3000 x 2000 pt page is capped by 4096/3000
// and gives 4096 x 2731. The 1.0 in the max keeps a sizeless page from dividing by zero, and each
// side is at least 1.
PixelSize PublishBox(const PdfPageFacts& page, int photoQuality) {
    if (photoQuality > 0)
        return {photoQuality, photoQuality};
    constexpr double kDotsPerPoint = 150.0 / 72.0;
    constexpr double kLongestSide = 4096;
    const double scale = std::min(kDotsPerPoint, kLongestSide / std::max({page.width, page.height, 1.0}));
    return {std::max(1, static_cast<int>(std::lround(page.width * scale))),
            std::max(1, static_cast<int>(std::lround(page.height * scale)))};
}

// Checks run in order so nothing is added when they fail: the file must look like a PDF, the temp
// folder must exist, and the first renderer must open. Its page facts fix the page count for the
// whole import. After that, a failure or a cancel no longer throws; it ends the loop with
// `outcome.error` or `cancelled` set, and the pages added so far stay.
DocumentImportOutcome ImportDocumentPages(TProject& project, const fs::path& document, const DocumentSetup& setup,
                                          const ImportCallbacks& callbacks, const std::function<bool()>& cancel) {
    if (!IsPdfFile(document))
        throw PdfRenderError("Cannot read the document " + Quoted(document) + ": it is not a PDF document");
    std::error_code error;
    fs::create_directories(setup.tempFolder, error);
    if (error)
        throw PdfRenderError("Cannot create the folder " + Quoted(setup.tempFolder) + ": " + error.message());
    // `fs::file_size` here is the throwing overload. The size is capped at INT32_MAX before the
    // cast, so a file over 2 GiB records that cap instead of wrapping.
    const std::string fileModified = FileModifiedText(document);
    const auto fileSize = static_cast<std::int32_t>(
        std::min<std::uintmax_t>(fs::file_size(document), std::numeric_limits<std::int32_t>::max()));

    if (callbacks.showText)
        callbacks.showText("Reading \"" + FileNameOf(document.string()) + "\", please wait...");
    // The first renderer reads every page's facts. If it throws, the import ends with nothing
    // added.
    std::vector<std::unique_ptr<PdfRenderer>> renderers;
    renderers.push_back(
        std::make_unique<PdfRenderer>(setup.renderer, document, PdfRenderer::Facts::All, setup.limits));
    const std::vector<PdfPageFacts> facts = renderers.front()->Pages();
    const int count = static_cast<int>(facts.size());
    // Opens at most min(threads, count) - 1 extra renderers with only the page count. With 4
    // threads and a 2-page document that is one extra; with 0 pages it is none.
    for (int extra = 1; extra < std::min(setup.threads, count); ++extra) {
        try {
            renderers.push_back(
                std::make_unique<PdfRenderer>(setup.renderer, document, PdfRenderer::Facts::CountOnly, setup.limits));
        } catch (const PdfRenderError&) {
            break; // the first renderer read the document; it does the work alone
        }
    }

    DocumentImportOutcome outcome;
    outcome.pageCount = count;
    // One GUID is shared by every page of this import.
    const std::string documentGuid = NewGuidText();
    // Both vectors are sized once, because jobs capture references into `plans`.
    std::vector<PlannedDocumentPage> plans(static_cast<std::size_t>(count));
    std::vector<std::optional<std::size_t>> tickets(static_cast<std::size_t>(count));
    RendererShelf shelf;
    for (const auto& renderer : renderers)
        shelf.Put(renderer.get());
    // After the plans and the shelf: the pool waits for its running jobs before they go.
    ImportPool pool(static_cast<int>(renderers.size()), callbacks.wake);

    // `planned` is the next page index without a plan. planUpTo plans pages up to and including
    // `last`, and stops at `count`.
    int planned = 0;
    auto planUpTo = [&](int last) {
        for (; planned < count && planned <= last; ++planned) {
            PlannedDocumentPage& plan = plans[static_cast<std::size_t>(planned)];
            plan.page = std::make_unique<TBookPage>();
            TPhoto& photo = *plan.page->Photo;
            photo.GUID = NewGuidText();
            photo.SrcFileName = document.string();
            photo.PDFFile = document.string();
            photo.PDFPageFile = std::to_string(planned + 1);
            photo.PDFGuid = documentGuid;
            photo.FileType = "photo";
            plan.copy = WorkingCopyName(*plan.page, setup.tempFolder);
            // A page whose size cannot be fitted gets no ticket; the main loop raises its error
            // when it reaches that page.
            try {
                plan.size = FitPage(facts[static_cast<std::size_t>(planned)], kImportBox, document, planned + 1);
            } catch (const PdfRenderError&) {
                continue; // reported when the page's turn comes
            }
            // The job returns its renderer whether or not the render throws, so a failed page does
            // not starve the other jobs. The exception is rethrown for the pool to hand on. The
            // thumbnail is made after the renderer is back on the shelf.
            tickets[static_cast<std::size_t>(planned)] = pool.Submit([&shelf, &plan, index = planned] {
                PdfRenderer* renderer = shelf.Take();
                try {
                    renderer->RenderPage(index, plan.size, plan.copy);
                } catch (...) {
                    shelf.Put(renderer);
                    throw;
                }
                shelf.Put(renderer);
                MakeThumbnail(plan.copy); // the page list's small picture
            });
        }
    };

    int next = 0;
    // Cancel is asked before each page. Planning runs two pages per renderer ahead: with 2
    // renderers, while page 1 (index 0) is awaited, indexes up to 4 are queued. This keeps the
    // renderers busy without queueing the whole document at once.
    for (; next < count; ++next) {
        if (cancel && cancel()) {
            outcome.cancelled = true;
            break;
        }
        planUpTo(next + 2 * static_cast<int>(renderers.size()));
        if (callbacks.showText)
            callbacks.showText(RenderingText(document, next + 1, count));
        PlannedDocumentPage& plan = plans[static_cast<std::size_t>(next)];
        try {
            const auto& ticket = tickets[static_cast<std::size_t>(next)];
            // A missing ticket means planning could not fit this page. Calling FitPage again with
            // the same facts throws that error into the catch below.
            if (!ticket)
                FitPage(facts[static_cast<std::size_t>(next)], kImportBox, document, next + 1); // throws
            // `waitUntil` lets the caller keep its own loop running while the job finishes;
            // without it, Collect is called at once.
            if (callbacks.waitUntil && !pool.IsDone(*ticket))
                callbacks.waitUntil([&] { return pool.IsDone(*ticket); });
            // Any exception reaching here from Collect, such as a failed render, stops the import,
            // and its message becomes `outcome.error`.
            pool.Collect(*ticket);
        } catch (const std::exception& failure) {
            outcome.error = failure.what();
            break;
        }
        // The photo's file fields are filled only after its copy was rendered.
        TPhoto& photo = *plan.page->Photo;
        photo.ResizeFileName = plan.copy.string();
        photo.ModifiedFileName = plan.copy.string();
        photo.Caption = DocumentPageCaption(document, next + 1);
        photo.FileSize = fileSize;
        photo.DataModified = fileModified;
        const PdfPageFacts& page = facts[static_cast<std::size_t>(next)];
        if (page.webLinks == 1)
            photo.URL = page.firstLink;
        // Inserting at Count appends the page, and ownership moves into the project, leaving
        // `plan.page` empty.
        outcome.pages.push_back(project.BookPages->Insert(project.BookPages->Count(), std::move(plan.page)));
        if (callbacks.setPercent)
            callbacks.setPercent((next + 1) * 100 / count);
    }
    // Runs only when the loop stopped early. Queued jobs are dropped, and each remaining ticket is
    // collected so no job is still writing, or still holding its plan, when its files are removed.
    // Files are removed for every planned page from `next` on, the failed page included. The
    // error_code overloads keep removal from throwing.
    if (next < count) {
        pool.CancelPending();
        // Copies already made for pages that were not added would only take room.
        for (int i = next; i < planned; ++i) {
            const auto& ticket = tickets[static_cast<std::size_t>(i)];
            if (ticket) {
                try {
                    pool.Collect(*ticket);
                } catch (const std::exception&) {
                }
            }
            fs::remove(plans[static_cast<std::size_t>(i)].copy, error);
            fs::remove(ThumbnailName(plans[static_cast<std::size_t>(i)].copy), error);
        }
    }
    return outcome;
}

// No renderer is started until the first Render.
DocumentPageRenderer::DocumentPageRenderer(fs::path program, PdfRendererLimits limits)
    : program_(std::move(program)), limits_(limits) {}

DocumentPageRenderer::~DocumentPageRenderer() = default;

// Reuses the open renderer for the same document. A document that failed to open is not tried
// again: its recorded message is thrown for each of its pages. Only the last failure is
// remembered. `open_` is reset before each new attempt, so the previous renderer is closed even if
// the new one fails.
PdfRenderer& DocumentPageRenderer::Open(const std::string& document) {
    if (open_ && open_->Document() == document)
        return *open_;
    if (document == failedDocument_)
        throw PdfRenderError(failure_);
    open_.reset();
    try {
        open_ = std::make_unique<PdfRenderer>(program_, document, PdfRenderer::Facts::All, limits_);
    } catch (const PdfRenderError& error) {
        failedDocument_ = document;
        failure_ = error.what();
        throw;
    }
    return *open_;
}

void DocumentPageRenderer::Render(const TPhoto& photo, const std::function<PixelSize(const PdfPageFacts&)>& boxFor,
                                  const fs::path& output) {
    const std::string& document = photo.PDFFile;
    int number = 0;
    // The page number must be the whole string, in decimal, and at least 1. "3" passes, while "",
    // "0", "-2", "3a" and " 3" fail; from_chars accepts no sign or space.
    const auto [end, parse] = std::from_chars(photo.PDFPageFile.data(), photo.PDFPageFile.data() + photo.PDFPageFile.size(), number);
    if (parse != std::errc() || end != photo.PDFPageFile.data() + photo.PDFPageFile.size() || number < 1)
        throw PdfRenderError("Cannot render the document " + Quoted(document) + ": the page number \"" +
                             photo.PDFPageFile + "\" is not a number from 1");
    PdfRenderer& renderer = Open(document);
    // Checked against the renderer's page count before `number - 1` indexes Pages().
    if (number > renderer.PageCount())
        throw PdfRenderError("Cannot render page " + std::to_string(number) + " of the document " + Quoted(document) +
                             ": the document has " + std::to_string(renderer.PageCount()) + " pages");
    const PdfPageFacts& page = renderer.Pages()[static_cast<std::size_t>(number - 1)];
    // `boxFor` receives the page's facts, so a caller can size each page separately (as PublishBox
    // does). Here the box is still fitted to the page's shape.
    renderer.RenderPage(number - 1, FitPage(page, boxFor(page), document, number), output);
}

void RefreshDocumentPages(TProject& project, const fs::path& renderer, const ImportCallbacks& callbacks,
                          WorkingCopyCache* kept) {
    // One renderer serves the whole pass, so consecutive pages of the same document share one
    // process.
    DocumentPageRenderer pages(renderer);
    // The page count is read once, because this loop only reads pages and never adds any.
    const int count = project.BookPages->Count();
    for (int i = 0; i < count; ++i) {
        const TPhoto& photo = *project.BookPages->Items(i)->Photo;
        if (!IsDocumentPage(photo))
            continue;
        if (callbacks.showText)
            callbacks.showText("Loading \"" + FileNameOf(photo.PDFFile) + "\" page " + photo.PDFPageFile +
                               ", please wait...");
        try {
            // Refreshed copies always use the import box, the same size the import rendered.
            const auto render = [&](const fs::path& copy) {
                pages.Render(photo, [](const PdfPageFacts&) { return kImportBox; }, copy);
            };
            // With a cache, MakeCopyOf decides whether `render` runs at all. Without one, every
            // page is rendered and gets its thumbnail here.
            if (kept) {
                kept->MakeCopyOf(photo.PDFFile, photo.PDFPageFile, photo.ResizeFileName, render);
            } else {
                render(photo.ResizeFileName);
                MakeThumbnail(photo.ResizeFileName);
            }
        } catch (const std::exception& error) {
            if (callbacks.reportError)
                callbacks.reportError("page " + std::to_string(i + 1) + ": " + error.what());
        }
    }
}

} // namespace lw
