// Turning chosen files into book pages: image pages with a reduced working copy in the temporary
// folder, SWF pages marked for the player, FLV videos converted to movies; and the upkeep of image
// pages after a project is opened. The dialogs and the progress window belong to the caller,
// which follows the work through ImportCallbacks.
#pragma once

#include "media/FitSize.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lw {

class TBookPage;
class TProject;

// How the caller follows an import or a refresh. Every member may be left empty. All of them are
// called on the calling thread, except `wake`.
struct ImportCallbacks {
    // The progress window's message line ("Loading "Beach.jpg", please wait...").
    std::function<void(const std::string& text)> showText;
    // The progress bar, 0 to 100.
    std::function<void(int percent)> setPercent;
    // A file that could not be made into a page (or a page whose copy could not be remade): the
    // message names the file and the reason. The host logs "[Host]: Error:" + message and the
    // work goes on with the next file.
    std::function<void(const std::string& message)> reportError;
    // ImportPages only: a chosen file that did not become a page, and why (after reportError).
    std::function<void(const std::filesystem::path& file, const std::string& reason)> skipFile;
    // Waits until `ready()` holds. The host runs its message loop here (PumpUntil), so it stays
    // responsive; when empty the calling thread simply blocks.
    std::function<void(const std::function<bool()>& ready)> waitUntil;
    // Runs on a worker thread each time a file is done, so that a waiting loop wakes up to check
    // `ready()` again (the host posts an empty task). Must not throw.
    std::function<void()> wake;
    // Makes an image page's working copy (and its thumbnail) from its source, on a worker thread;
    // empty: MakeWorkingCopyAndThumbnail. The host passes its kept copies (WorkingCopyCache::MakeCopy).
    std::function<void(const std::filesystem::path& source, const std::filesystem::path& copy)> makeWorkingCopy;
};

// A new globally unique identifier in registry text form: braces, upper-case hexadecimal digits
// in groups 8-4-4-4-12, 38 characters ("{8F3C...}").
std::string NewGuidText();

// The extension of a page's working copy: the source's extension in lower case, ".bmp" and
// ".pdf" (a document page) -> ".jpg".
std::string WorkingExtension(const std::string& sourceFile);

// `tempFolder` / (source base name + "_" + GUID + working extension). Depends only on the page's
// SrcFileName and GUID, so it can be computed again at any time.
std::filesystem::path WorkingCopyName(const TBookPage& page, const std::filesystem::path& tempFolder);

// The source file's last-write time in local time, "yyyy-mm-dd hh:nn:ss". Throws
// std::runtime_error naming the file when it cannot be read.
std::string FileModifiedText(const std::filesystem::path& file);

// Makes one page from `file` and appends it to the project's pages; returns it. By the
// extension exactly as written: ".swf" is marked for the player into tempFolder/<base>_<GUID>.swf,
// ".flv" is converted into tempFolder/<base>.swf and marked; anything else is reduced into its
// working copy in the 800 x 600 import box. An image page names its working copy in
// ResizeFileName and ModifiedFileName only when IsImageFile accepts the source. The caption is
// left to the caller. Creates `tempFolder` when missing.
// A file that cannot be made into a page (missing, unreadable, not an image where an image is
// expected, a damaged movie) throws std::runtime_error naming it, and no page is added.
TBookPage* ImportPageFile(TProject& project, const std::filesystem::path& file,
                          const std::filesystem::path& tempFolder,
                          const std::function<void(const std::string&)>& showText = {});

// Adds the files as pages, in the given order, each captioned with its file name without folder
// and extension. Images are decoded and reduced on a few worker threads while pages are appended,
// texts shown and progress reported here in order: before file i its "Loading ..." text, after it
// the bar at (i + 1) * 100 / n. A file that fails is reported through reportError and skipped;
// the others are still added. Returns the new pages in order (valid while they stay in the
// project: requests run while waiting may edit the page list). Throws std::runtime_error, adding
// nothing, only when `tempFolder` cannot be created.
std::vector<TBookPage*> ImportPages(TProject& project, const std::vector<std::filesystem::path>& files,
                                    const std::filesystem::path& tempFolder,
                                    const ImportCallbacks& callbacks = {});

// A page showing the blank image `blankImage` (the program's res/Other/CVN-blank.png), captioned
// "Blank", appended to the project's pages. Throws like ImportPageFile, adding nothing.
TBookPage* ImportBlankPage(TProject& project, const std::filesystem::path& blankImage,
                           const std::filesystem::path& tempFolder);

// Brings pages of a project saved before versions were stamped (empty Version) up to date:
// captions from the source file names, and the working-copy names of JPEG and BMP pages.
// Does nothing when the project has a Version.
void UpgradeOldImagePages(TProject& project);

// The working-copy names of `page` in `tempFolder`, as RefreshImagePages gives them, without
// making any file (a publish remakes the copies from the sources itself).
void MoveWorkingCopyNames(TBookPage& page, const std::filesystem::path& tempFolder);

// Gives every page a fresh working copy in `tempFolder` (after a project is opened, possibly made
// in another installation): ResizeFileName becomes the page's WorkingCopyName, a ModifiedFileName
// of another name moves into the same folder, and image pages are reduced again, on the worker
// threads, with progress 0, then (i + 1) * 100 / n per page. A page whose copy cannot be remade
// (its source is gone or unreadable) is reported through reportError and keeps its new names; SWF
// and FLV pages get their movie made again when it is missing (MovieWorkingCopy.h); document pages
// (DocumentImport.h) get their names only. An empty ModifiedFileName stays empty.
void RefreshImagePages(TProject& project, const std::filesystem::path& tempFolder,
                       const ImportCallbacks& callbacks = {});

} // namespace lw
