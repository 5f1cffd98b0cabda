// The publish job's image stage on the import's pool: pages planned ahead, handed to the workers,
// collected in page order.
#include "publish/ImageStage.h"

#include "media/DocumentImport.h"
#include "media/ImageFile.h"
#include "media/ImageResize.h"
#include "media/ImportPool.h"
#include "model/Project.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kCancelPoll{20};

std::string FileKey(const std::string& path) {
    return fs::path(path).lexically_normal().string();
}

fs::path EditedCopySource(const TPhoto& photo) {
    return fs::path(photo.EditXMLFile).parent_path() / fs::path(photo.ModifiedFileName).filename();
}

// Reports true when this page has to wait for every page before it (see PageFileOrder).
bool MustWaitForEarlierPages(PageFileOrder& order, const TPhoto& photo) {
    std::vector<std::string> reads, writes;
    if (!photo.SrcFileName.empty())
        reads.push_back(FileKey(photo.SrcFileName));
    if (!photo.ResizeFileName.empty())
        writes.push_back(FileKey(photo.ResizeFileName));
    if (photo.HasEdit && !photo.ModifiedFileName.empty()) {
        writes.push_back(FileKey(photo.ModifiedFileName));
        reads.push_back(FileKey(EditedCopySource(photo).string()));
    }
    return order.Add(reads, writes);
}

// One image page's step, safe on any thread: reads the page's record, writes its working copy.
void ReducePageImage(const TPhoto& photo, int quality) {
    if (!IsImageFile(photo.SrcFileName))
        return;
    if (quality != 0)
        ResizeImageFile(photo.SrcFileName, photo.ResizeFileName, quality, quality, kInterpolationDefault);
    else
        fs::copy_file(photo.SrcFileName, photo.ResizeFileName, fs::copy_options::overwrite_existing);
    if (photo.HasEdit)
        RestoreEditedImage(photo);
}

} // namespace

bool PageFileOrder::Add(const std::vector<std::string>& reads, const std::vector<std::string>& writes) {
    bool wait = false;
    for (const std::string& file : writes)
        wait = wait || read_.contains(file) || written_.contains(file);
    for (const std::string& file : reads)
        wait = wait || written_.contains(file);
    read_.insert(reads.begin(), reads.end());
    written_.insert(writes.begin(), writes.end());
    return wait;
}

void RestoreEditedImage(const TPhoto& photo) {
    if (photo.ModifiedFileName.empty() || fs::exists(photo.ModifiedFileName))
        return;
    fs::copy_file(EditedCopySource(photo), photo.ModifiedFileName, fs::copy_options::overwrite_existing);
}

void ProcessPageImages(const TProject& project, const fs::path& pdfRenderer, int threads,
                       const ImageStageHooks& hooks) {
    const int quality = project.BookSetting->PhotoQuality;
    const int count = project.BookPages->Count();
    const int lookahead = 2 * threads;
    // Document pages are rendered again from their document: vector pages stay sharp.
    DocumentPageRenderer documents(pdfRenderer);
    PageFileOrder order;
    std::vector<std::optional<std::size_t>> tickets(static_cast<std::size_t>(count));
    // A finished page wakes the waiting thread; declared before the pool, which calls it.
    std::mutex doneMutex;
    std::condition_variable done;
    // Last: on the way out (a failure, a cancel) the pool drops the queued pages and waits for the
    // running ones, which use the project and the condition above.
    ImportPool pool(threads, [&] {
        std::lock_guard lock(doneMutex);
        done.notify_all();
    });

    int planned = 0;
    auto planUpTo = [&](int last) {
        for (; planned < count && planned <= last; ++planned) {
            const TPhoto& photo = *project.BookPages->Items(planned)->Photo;
            const bool mustWait = MustWaitForEarlierPages(order, photo);
            if (!mustWait && !IsDocumentPage(photo))
                tickets[static_cast<std::size_t>(planned)] =
                    pool.Submit([&photo, quality] { ReducePageImage(photo, quality); });
        }
    };
    auto waitFor = [&](std::size_t ticket) {
        while (!pool.IsDone(ticket)) {
            if (hooks.checkCancel)
                hooks.checkCancel();
            std::unique_lock lock(doneMutex);
            done.wait_for(lock, kCancelPoll, [&] { return pool.IsDone(ticket); });
        }
        pool.Collect(ticket);
    };

    for (int i = 0; i < count; ++i) {
        planUpTo(i + lookahead);
        const TPhoto& photo = *project.BookPages->Items(i)->Photo;
        if (const auto& ticket = tickets[static_cast<std::size_t>(i)])
            waitFor(*ticket);
        else if (IsDocumentPage(photo))
            documents.Render(photo, [quality](const PdfPageFacts& page) { return PublishBox(page, quality); },
                             photo.ResizeFileName);
        else
            ReducePageImage(photo, quality); // after every earlier page: it shares a file with one
        if (hooks.pageDone)
            hooks.pageDone(i);
    }
}

} // namespace lw
