// The image stage of the publish job: every page's image reduced at the book's PhotoQuality on the
// import's worker threads, a few pages ahead, while the pages are finished and reported one by one
// in page order.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace lw {

class TPhoto;
class TProject;

struct ImageStageHooks {
    // Runs on the calling thread after page `index` is done, in page order (0, 1, 2, ...). It may
    // throw to stop the stage (the job's cancel check does).
    std::function<void(int index)> pageDone;
    // Runs on the calling thread while it waits for a worker, about every 20 ms; it throws to stop
    // the stage at once (the running pages still finish first, so no file is left half-written).
    std::function<void()> checkCancel;
};

// Reduces every page of `project` as the sequential job did, with the same files as the result:
// an image page's working copy made again from its source at PhotoQuality (a plain copy at 0),
// an edited page's missing working copy restored, a document page rendered again (on the calling
// thread, through `pdfRenderer`); movie pages untouched. A page's failure stops the stage with its
// error when that page's turn comes. At most `threads` pages are being reduced at once and at most
// 2 x `threads` are queued, whatever the book's size. Two pages that share a file they write (or
// one writes what another reads) run one after the other in page order.
void ProcessPageImages(const TProject& project, const std::filesystem::path& pdfRenderer, int threads,
                       const ImageStageHooks& hooks);

// An edited page whose working copy has gone gets the file of the same name from the folder of its
// edit description.
void RestoreEditedImage(const TPhoto& photo);

// Which pages must wait for every earlier page: those that write a file an earlier page reads or
// writes, or read a file an earlier page writes. Pages are added in page order.
class PageFileOrder {
public:
    // True when the page must run after every earlier page; the page is recorded either way.
    bool Add(const std::vector<std::string>& reads, const std::vector<std::string>& writes);

private:
    std::set<std::string> read_;
    std::set<std::string> written_;
};

} // namespace lw
