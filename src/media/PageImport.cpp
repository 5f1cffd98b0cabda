// Page import: each file is planned (GUID and names) on the calling thread, prepared (reduced or
// converted) on a worker or in place, and finished (file facts, names) in the given order.
#include "media/PageImport.h"

#include "media/AVM1ToAVM2Util.h"
#include "media/FileNameParts.h"
#include "media/FlvToSwf.h"
#include "media/MovieWorkingCopy.h"
#include "media/ImageFile.h"
#include "media/ImageResize.h"
#include "media/ImportPool.h"
#include "media/WorkingCopyCache.h"
#include "model/Project.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The three ways a file becomes a page; every switch below handles all three.
enum class PageKind { Image, Swf, Flv };

// The branch is chosen by the extension exactly as written: "MOVIE.SWF" is taken for an image.
PageKind KindOf(const fs::path& file) {
    const std::string extension = ExtensionOf(file.string());
    if (extension == ".swf")
        return PageKind::Swf;
    if (extension == ".flv")
        return PageKind::Flv;
    return PageKind::Image;
}

// The text stored in TPhoto::FileType; RefreshImagePages later tests for "swf" and "flv" to tell
// movie pages from images. The final return only serves values outside the enumeration.
const char* FileTypeOf(PageKind kind) {
    switch (kind) {
    case PageKind::Image:
        return "photo";
    case PageKind::Swf:
        return "swf";
    case PageKind::Flv:
        return "flv";
    }
    return "photo";
}

// Example: "C:/pics/Beach.jpg" as an image gives Loading "Beach.jpg", please wait...; either movie
// kind adds " file" before the comma.
std::string LoadingText(const fs::path& file, PageKind kind) {
    const std::string name = "\"" + FileNameOf(file.string()) + "\"";
    switch (kind) {
    case PageKind::Image:
        return "Loading " + name + ", please wait...";
    case PageKind::Swf:
    case PageKind::Flv:
        return "Loading " + name + " file, please wait...";
    }
    return {};
}

void EnsureFolder(const fs::path& folder) {
    std::error_code error;
    // create_directories reports an existing folder as success, so only a real failure turns into
    // an exception naming the folder.
    fs::create_directories(folder, error);
    if (error)
        throw std::runtime_error("Cannot create the folder \"" + folder.string() + "\": " + error.message());
}

std::int32_t FileSize32(const fs::path& file) {
    std::error_code error;
    // The error_code overload is used so that an unreadable source becomes a runtime_error naming
    // the file.
    const auto size = fs::file_size(file, error);
    if (error)
        throw std::runtime_error("Cannot read the file \"" + file.string() + "\": " + error.message());
    // The page keeps a 32-bit size; a larger file says "at least this big" rather than wrapping.
    constexpr auto limit = static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max());
    // Example: a 3 GiB video of 3,221,225,472 bytes is stored as 2,147,483,647.
    return static_cast<std::int32_t>(size > limit ? limit : size);
}

// One file on its way to becoming a page.
struct PlannedPage {
    fs::path source;
    PageKind kind = PageKind::Image;
    std::unique_ptr<TBookPage> page; // GUID, SrcFileName and FileType set
    fs::path prepared;               // the working copy, or the movie to write
    std::string modified;            // the movie actually made (empty when none could be)
};

// Only names are decided here; no file is read or written, so this runs on the calling thread.
PlannedPage Plan(const fs::path& file, PageKind kind, const fs::path& tempFolder) {
    PlannedPage plan;
    plan.source = file;
    plan.kind = kind;
    plan.page = std::make_unique<TBookPage>();
    TPhoto& photo = *plan.page->Photo;
    // GUID and SrcFileName are set first because WorkingCopyName below builds the image's name
    // from them; the GUID keeps two sources with the same base name apart in one folder.
    photo.GUID = NewGuidText();
    photo.SrcFileName = file.string();
    photo.FileType = FileTypeOf(kind);
    switch (kind) {
    case PageKind::Image:
        plan.prepared = WorkingCopyName(*plan.page, tempFolder);
        break;
    case PageKind::Swf:
        // An SWF's copy carries the GUID in its name, so two "intro.swf" files from different
        // folders land in separate copies.
        plan.prepared = tempFolder / (BaseNameOf(file.string()) + "_" + photo.GUID + ".swf");
        break;
    case PageKind::Flv:
        plan.prepared = MovieCopyName(photo, tempFolder);
        break;
    }
    return plan;
}

using MakeWorkingCopy = std::function<void(const fs::path& source, const fs::path& copy)>;

// An empty std::function means the caller gave no maker, so the default
// MakeWorkingCopyAndThumbnail is used.
void MakeCopy(const MakeWorkingCopy& make, const fs::path& source, const fs::path& copy) {
    if (make)
        make(source, copy);
    else
        MakeWorkingCopyAndThumbnail(source, copy);
}

// The slow part. For images it touches nothing but the plan's files, so it may run on a worker.
void Prepare(PlannedPage& plan, const MakeWorkingCopy& make = {}) {
    switch (plan.kind) {
    case PageKind::Image:
        MakeCopy(make, plan.source, plan.prepared);
        break;
    case PageKind::Swf:
        // modified holds the prepared path only when MarkSwfAsAvm2 reports success; an empty
        // string records that no movie was made, and Finish copies it into ModifiedFileName.
        plan.modified = MarkSwfAsAvm2(plan.source, plan.prepared) ? plan.prepared.string() : "";
        break;
    case PageKind::Flv:
        // The video is first converted into the prepared path, then marked in place, with the same
        // file as source and target.
        ConvertFlvToSwf(plan.source, plan.prepared);
        plan.modified = MarkSwfAsAvm2(plan.prepared, plan.prepared) ? plan.prepared.string() : "";
        break;
    }
}

// Fills in the file facts and names, then appends the page.
TBookPage* Finish(TProject& project, PlannedPage& plan, bool checkImage) {
    // Reading the source's time and size can throw; that happens before Insert, so a failing file
    // adds no page.
    TPhoto& photo = *plan.page->Photo;
    photo.DataModified = FileModifiedText(plan.source);
    photo.FileSize = FileSize32(plan.source);
    switch (plan.kind) {
    case PageKind::Image:
        break;
    case PageKind::Swf:
    case PageKind::Flv:
        photo.ModifiedFileName = plan.modified;
        break;
    }
    // With checkImage false (the blank page) or a source IsImageFile accepts, both names point at
    // the prepared file, replacing the movie name set just above; otherwise ResizeFileName is
    // cleared and ModifiedFileName keeps what the switch left.
    if (!checkImage || IsImageFile(plan.source)) {
        photo.ResizeFileName = plan.prepared.string();
        photo.ModifiedFileName = plan.prepared.string();
    } else {
        photo.ResizeFileName.clear();
    }
    // Inserting at Count() appends; the list takes ownership of the page, and the returned pointer
    // is what callers keep.
    return project.BookPages->Insert(project.BookPages->Count(), std::move(plan.page));
}

// Waits for one pool job the way the caller asked, then rethrows its failure, if any.
void CollectJob(ImportPool& pool, std::size_t ticket, const ImportCallbacks& callbacks) {
    // When the job is already done, or no waitUntil hook was given, control goes straight to
    // Collect.
    if (callbacks.waitUntil && !pool.IsDone(ticket))
        callbacks.waitUntil([&] { return pool.IsDone(ticket); });
    pool.Collect(ticket);
}

// How many files are handed to the workers ahead of the one being finished.
int Lookahead() {
    // Example: with 4 import threads, up to 8 files past the current one are planned and queued.
    return 2 * DefaultImportThreads();
}

} // namespace

std::string NewGuidText() {
    std::random_device random;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        // Each 32-bit draw fills four bytes, lowest byte first; four draws give the 16 bytes.
        const std::uint32_t word = random();
        for (int j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    // Byte 6 is printed first in the third group, so that group always starts with 4; byte 8 opens
    // the fourth group, which therefore starts with 8, 9, A or B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant 1
    static const char hex[] = "0123456789ABCDEF";
    std::string text = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        // Each byte prints as two digits, high nibble first, in byte order.
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text + "}";
}

std::string WorkingExtension(const std::string& sourceFile) {
    const std::string extension = LowerAscii(ExtensionOf(sourceFile));
    // Example: "Scan.BMP" gives ".jpg" and "Photo.PNG" gives ".png".
    return extension == ".bmp" || extension == ".pdf" ? ".jpg" : extension;
}

fs::path WorkingCopyName(const TBookPage& page, const fs::path& tempFolder) {
    const TPhoto& photo = *page.Photo;
    // Example: source "C:/pics/Beach.JPG" with GUID {G} yields tempFolder/Beach_{G}.jpg.
    return tempFolder /
           (BaseNameOf(photo.SrcFileName) + "_" + photo.GUID + WorkingExtension(photo.SrcFileName));
}

std::string FileModifiedText(const fs::path& file) {
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    if (error)
        throw std::runtime_error("Cannot read the file \"" + file.string() + "\": " + error.message());
    // file_clock has its own epoch, so the time is moved to system_clock and cut to its resolution
    // before becoming a time_t for localtime_r.
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t moment = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    // The formatted text is 19 characters, well inside the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

TBookPage* ImportPageFile(TProject& project, const fs::path& file, const fs::path& tempFolder,
                          const std::function<void(const std::string&)>& showText) {
    // The folder comes first so the prepared file has somewhere to go; the text is shown before
    // the slow Prepare so the user sees which file is being worked on.
    EnsureFolder(tempFolder);
    const PageKind kind = KindOf(file);
    if (showText)
        showText(LoadingText(file, kind));
    PlannedPage plan = Plan(file, kind, tempFolder);
    Prepare(plan);
    return Finish(project, plan, true);
}

std::vector<TBookPage*> ImportPages(TProject& project, const std::vector<fs::path>& files,
                                    const fs::path& tempFolder, const ImportCallbacks& callbacks) {
    std::vector<TBookPage*> added;
    // With no files nothing is created, not even the temporary folder.
    if (files.empty())
        return added;
    EnsureFolder(tempFolder);
    const std::size_t count = files.size();
    // Declared before the pool, so they outlive the jobs that work on them.
    std::vector<std::optional<PlannedPage>> plans(count);
    // A ticket exists only for an image whose preparation was queued; movies and failed plans have
    // none.
    std::vector<std::optional<std::size_t>> tickets(count);
    // planErrors[i] keeps the message of Plan's failure for file i, so the failure surfaces in
    // order, when file i's turn comes.
    std::vector<std::string> planErrors(count);
    ImportPool pool(DefaultImportThreads(), callbacks.wake);

    // planned only grows, so each file is planned and queued exactly once across the calls below.
    std::size_t planned = 0;
    auto planUpTo = [&](std::size_t last) {
        for (; planned < count && planned <= last; ++planned) {
            try {
                // The job below holds a reference into plans; plans is never resized, so that
                // reference stays valid until the job is collected.
                plans[planned] = Plan(files[planned], KindOf(files[planned]), tempFolder);
                // Movies are made in place, in order: two videos may share one movie name.
                if (plans[planned]->kind == PageKind::Image)
                    tickets[planned] = pool.Submit([&plan = *plans[planned], &callbacks] {
                        Prepare(plan, callbacks.makeWorkingCopy);
                    });
            } catch (const std::exception& error) {
                planErrors[planned] = error.what();
            }
        }
    };

    for (std::size_t i = 0; i < count; ++i) {
        // Before file i is finished, files up to i + Lookahead are planned; e.g. with a lookahead
        // of 8, file 0's turn queues files 0 to 8.
        planUpTo(i + static_cast<std::size_t>(Lookahead()));
        if (callbacks.showText)
            callbacks.showText(LoadingText(files[i], KindOf(files[i])));
        try {
            // A failed plan is rethrown with its saved message, so it is reported and skipped like
            // any other failure.
            if (!plans[i])
                throw std::runtime_error(planErrors[i]);
            // Queued images are waited for; movies are prepared here, in file order.
            if (tickets[i])
                CollectJob(pool, *tickets[i], callbacks);
            else
                Prepare(*plans[i]);
            TBookPage* page = Finish(project, *plans[i], true);
            page->Photo->Caption = BaseNameOf(files[i].string());
            added.push_back(page);
        } catch (const std::exception& error) {
            if (callbacks.reportError)
                callbacks.reportError(error.what());
            // skipFile is told after reportError, with the same message as its reason.
            if (callbacks.skipFile)
                callbacks.skipFile(files[i], error.what());
        }
        if (callbacks.setPercent)
            callbacks.setPercent(static_cast<int>((i + 1) * 100 / count));
    }
    return added;
}

TBookPage* ImportBlankPage(TProject& project, const fs::path& blankImage, const fs::path& tempFolder) {
    EnsureFolder(tempFolder);
    // The blank image is treated as an image whatever its extension, and checkImage false names
    // its working copy even if IsImageFile would reject it.
    PlannedPage plan = Plan(blankImage, PageKind::Image, tempFolder);
    Prepare(plan);
    TBookPage* page = Finish(project, plan, false);
    page->Photo->Caption = "Blank";
    return page;
}

void UpgradeOldImagePages(TProject& project) {
    // A stamped Version means the project is already current; only unversioned projects are
    // changed.
    if (!project.Version.empty())
        return;
    for (TBookPage* page : *project.BookPages) {
        TPhoto& photo = *page->Photo;
        // Every page gets its caption, including movie and document pages that the check below
        // skips.
        photo.Caption = BaseNameOf(photo.SrcFileName);
        if (!IsImageFile(photo.SrcFileName) || photo.ResizeFileName.empty())
            continue;
        const std::string extension = LowerAscii(ExtensionOf(photo.SrcFileName));
        std::string workingExtension;
        // ".jpg" and ".bmp" map to ".jpg" and ".jpeg" keeps ".jpeg"; any other extension leaves
        // the page's names as they are.
        if (extension == ".jpg" || extension == ".bmp")
            workingExtension = ".jpg";
        else if (extension == ".jpeg")
            workingExtension = ".jpeg";
        else
            continue;
        photo.ResizeFileName = ChangeExtension(photo.ResizeFileName, workingExtension);
        // The modified name is reset to the working copy and HasEdit cleared, so an earlier edit
        // is no longer referenced.
        photo.ModifiedFileName = photo.ResizeFileName;
        photo.HasEdit = false;
    }
}

void MoveWorkingCopyNames(TBookPage& page, const fs::path& tempFolder) {
    TPhoto& photo = *page.Photo;
    photo.ResizeFileName = WorkingCopyName(page, tempFolder).string();
    // A ModifiedFileName that differs from the new working-copy name keeps its file name but moves
    // into the working copy's folder; e.g. old/Beach_{G}_crop.jpg becomes
    // tempFolder/Beach_{G}_crop.jpg.
    if (!photo.ModifiedFileName.empty() && photo.ModifiedFileName != photo.ResizeFileName)
        photo.ModifiedFileName =
            (fs::path(photo.ResizeFileName).parent_path() / FileNameOf(photo.ModifiedFileName)).string();
}

void RefreshImagePages(TProject& project, const fs::path& tempFolder, const ImportCallbacks& callbacks) {
    // 0 is reported first, even when there are no pages.
    if (callbacks.setPercent)
        callbacks.setPercent(0);
    const int count = project.BookPages->Count();
    if (count == 0)
        return;
    // A folder that cannot be created is reported, not thrown, and no page is touched.
    try {
        EnsureFolder(tempFolder);
    } catch (const std::exception& error) {
        if (callbacks.reportError)
            callbacks.reportError(error.what());
        return;
    }
    std::vector<std::optional<std::size_t>> tickets(static_cast<std::size_t>(count));
    ImportPool pool(DefaultImportThreads(), callbacks.wake);

    // renamed only grows, so each page is renamed and queued once, just ahead of its turn.
    int renamed = 0;
    auto renameUpTo = [&](int last) {
        for (; renamed < count && renamed <= last; ++renamed) {
            TPhoto& photo = *project.BookPages->Items(renamed)->Photo;
            // Names move before the job is queued, so the job writes under the new names.
            MoveWorkingCopyNames(*project.BookPages->Items(renamed), tempFolder);
            // Movies are made again when missing; document pages are rendered by their renderer.
            if (photo.FileType == "swf" || photo.FileType == "flv" || !photo.PDFFile.empty()) {
                // An empty callable from PlanMovieRemake means there is nothing to remake, and the
                // page gets no ticket.
                if (std::function<void()> remake = PlanMovieRemake(*project.BookPages->Items(renamed), tempFolder))
                    tickets[static_cast<std::size_t>(renamed)] = pool.Submit(std::move(remake));
                continue;
            }
            // The paths are copied into the job, so it does not read the page while the calling
            // thread goes on; the maker is held by reference to the callbacks, which outlive the
            // pool.
            tickets[static_cast<std::size_t>(renamed)] =
                pool.Submit([source = fs::path(photo.SrcFileName), copy = fs::path(photo.ResizeFileName),
                             &make = callbacks.makeWorkingCopy] { MakeCopy(make, source, copy); });
        }
    };

    for (int i = 0; i < count; ++i) {
        renameUpTo(i + Lookahead());
        if (callbacks.setPercent)
            callbacks.setPercent((i + 1) * 100 / count);
        const TPhoto& photo = *project.BookPages->Items(i)->Photo;
        // Every page is announced with the image wording, movie pages included.
        if (callbacks.showText)
            callbacks.showText(LoadingText(photo.SrcFileName, PageKind::Image));
        const auto& ticket = tickets[static_cast<std::size_t>(i)];
        if (!ticket)
            continue;
        try {
            CollectJob(pool, *ticket, callbacks);
        } catch (const std::exception& error) {
            if (callbacks.reportError)
                callbacks.reportError("page " + std::to_string(i + 1) + ": " + error.what());
        }
    }
}

} // namespace lw
