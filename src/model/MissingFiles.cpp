// The missing-file list of a project, its lines, and the Delete and Locate... repairs.
#include "model/MissingFiles.h"

#include "model/Project.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Content files that are not images: no working image is remade for them.
constexpr std::array<std::string_view, 6> kNotImageExtensions = {".flv", ".swf", ".pdf", ".mp4", ".mp3", ".f4v"};

// The extension starts at the last dot of the name: "clip.MP4" matches ".mp4" whatever the case
// and is not an image, while a name without a dot has an empty extension, matches nothing and
// counts as an image.
bool IsImageContent(const std::string& path) {
    const std::string name = StoredFileName(path);
    const auto dot = name.rfind('.');
    const std::string_view extension = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    return std::none_of(kNotImageExtensions.begin(), kNotImageExtensions.end(),
                        [extension](std::string_view other) { return EqualsIgnoringCase(extension, other); });
}

// A page the check lists: neither a document nor an FLV video.
bool IsTestedPage(const TBookPage& page) { return page.Photo->PDFFile.empty() && page.Photo->FileType != "flv"; }

// A path that names something and finds no file there.
bool MissingAt(const std::string& path) { return !path.empty() && !FileIsThere(path); }

// The stage, cover and top bar backgrounds: what Delete clears and Locate relinks besides the
// tracks, the button movie and the pages.
std::array<TBackground*, 3> ProjectBackgrounds(TProject& project) {
    // Delete and Locate dereference all three, so the project must hold each of them.
    return {project.Background.get(), project.Cover->Background.get(), project.ControlButton->TopBackground.get()};
}

// The pages whose own backgrounds Delete clears and Locate relinks: the first two.
constexpr int kPagesWithCheckedBackground = 2;

// Only a reference naming a file that is not found is cleared, together with its ModifiedFileName;
// an empty or existing one is left alone.
void ClearBackground(TBackground& background) {
    if (!MissingAt(background.SrcFileName))
        return;
    background.SrcFileName.clear();
    background.ModifiedFileName.clear();
}

// Points a missing reference at the file of the same name in `folder`; true when it found one.
bool Relink(std::string& path, const fs::path& folder) {
    if (!MissingAt(path))
        return false;
    const std::string name = StoredFileName(path);
    // A path ending in a separator gives an empty name; none of these names a file to look for in
    // folder.
    if (name.empty() || name == "." || name == "..")
        return false;
    const fs::path candidate = folder / name;
    if (!FileIsThere(candidate.string()))
        return false;
    // Only the name survives: "D:\\old\\a.jpg" with folder "/new" becomes "/new/a.jpg".
    path = candidate.string();
    return true;
}

bool RelinkBackground(TBackground& background, const fs::path& folder) {
    const std::string old = background.SrcFileName;
    if (!Relink(background.SrcFileName, folder))
        return false;
    // ModifiedFileName follows only when it was the old source itself; a separate edited copy
    // keeps its own name.
    if (background.ModifiedFileName == old)
        background.ModifiedFileName = background.SrcFileName;
    return true;
}

} // namespace

std::string_view MissingFileKindName(MissingFileKind kind) {
    switch (kind) {
    case MissingFileKind::Audio:
        return "Audio";
    case MissingFileKind::SwfBackground:
        return "SWF Background";
    case MissingFileKind::CoverBackground:
        return "Cover Background";
    case MissingFileKind::BarBackground:
        return "Bar Background";
    case MissingFileKind::ControlButton:
        return "ControlButton";
    case MissingFileKind::BookBackground:
        return "Book Background";
    case MissingFileKind::Photo:
        return "Photo";
    }
    return "?";
}

bool FileIsThere(const std::string& path) {
    // Empty paths and paths holding a NUL count as absent without asking the filesystem; a
    // filesystem error or a directory counts as absent too.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    return fs::is_regular_file(fs::path(path), error);
}

std::string StoredFileName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    // Splits on either separator, so "C:\\a\\b.png" gives "b.png"; a path with no separator is
    // returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<MissingFile> ListMissingFiles(TProject& project, const WorkingCopyMaker& remake) {
    std::vector<MissingFile> missing;
    // Entries follow the order of the checks below: tracks, stage, cover, bar background, button
    // movie, then pages in order.
    auto note = [&missing](MissingFileKind kind, const std::string& path) { missing.push_back({kind, path}); };

    for (const TAudio* audio : *project.Audios)
        if (MissingAt(audio->SrcFileName))
            note(MissingFileKind::Audio, audio->SrcFileName);
    // Backgrounds are listed only when UseFile or UseBg is set; the button movie is checked
    // whenever its path is not empty.
    if (project.Background->UseFile && MissingAt(project.Background->SrcFileName))
        note(MissingFileKind::SwfBackground, project.Background->SrcFileName);
    const TBackground& cover = *project.Cover->Background;
    if (cover.UseFile && MissingAt(cover.SrcFileName))
        note(MissingFileKind::CoverBackground, cover.SrcFileName);
    const TControlButton& bar = *project.ControlButton;
    if (bar.UseBg && MissingAt(bar.TopBackground->SrcFileName))
        note(MissingFileKind::BarBackground, bar.TopBackground->SrcFileName);
    if (MissingAt(bar.SrcFileName))
        note(MissingFileKind::ControlButton, bar.SrcFileName);

    const int count = project.BookPages->Count();
    for (int i = 0; i < count; ++i) {
        TBookPage& page = *project.BookPages->Items(i);
        if (!IsTestedPage(page))
            continue;
        const TBackground& background = *page.Background;
        // Of the page backgrounds, only the one at index 1 is listed.
        if (i == 1 && background.UseFile && MissingAt(background.SrcFileName))
            note(MissingFileKind::BookBackground, background.SrcFileName);
        const TPhoto& photo = *page.Photo;
        // FileIsThere rather than MissingAt: a page whose photo path is empty is listed too, with
        // an empty path.
        if (!FileIsThere(photo.SrcFileName)) {
            note(MissingFileKind::Photo, photo.SrcFileName);
            continue;
        }
        // remake may be empty; it runs for image pages whose source exists but whose working copy
        // is absent, and such pages are not listed.
        if (remake && IsImageContent(photo.SrcFileName) && !FileIsThere(photo.ResizeFileName))
            remake(page);
    }
    return missing;
}

std::vector<std::string> MissingFileLines(const std::vector<MissingFile>& missing) {
    std::vector<std::string> lines;
    lines.reserve(missing.size());
    for (const MissingFile& file : missing)
        lines.push_back("[" + std::string(MissingFileKindName(file.kind)) + "]:  " + file.path);
    return lines;
}

int DeleteMissingFiles(TProject& project) {
    for (TAudio* audio : *project.Audios)
        if (MissingAt(audio->SrcFileName))
            audio->SrcFileName.clear();
    for (TBackground* background : ProjectBackgrounds(project))
        ClearBackground(*background);
    if (MissingAt(project.ControlButton->SrcFileName))
        project.ControlButton->SrcFileName.clear();

    int removed = 0;
    // Walks from the last page so that deleting index i leaves the indices still to visit
    // unchanged.
    for (int i = project.BookPages->Count() - 1; i >= 0; --i) {
        TBookPage& page = *project.BookPages->Items(i);
        if (i < kPagesWithCheckedBackground)
            ClearBackground(*page.Background);
        // This test runs on every page, not only those IsTestedPage admits, and an empty photo
        // path also deletes the page.
        if (!FileIsThere(page.Photo->SrcFileName)) {
            project.BookPages->Delete(i);
            ++removed;
        }
    }
    return removed;
}

int RelinkMissingFiles(TProject& project, const fs::path& folder) {
    int relinked = 0;
    for (TAudio* audio : *project.Audios)
        relinked += Relink(audio->SrcFileName, folder) ? 1 : 0;
    for (TBackground* background : ProjectBackgrounds(project))
        relinked += RelinkBackground(*background, folder) ? 1 : 0;
    relinked += Relink(project.ControlButton->SrcFileName, folder) ? 1 : 0;
    const int count = project.BookPages->Count();
    for (int i = 0; i < count; ++i) {
        TBookPage& page = *project.BookPages->Items(i);
        if (i < kPagesWithCheckedBackground)
            relinked += RelinkBackground(*page.Background, folder) ? 1 : 0;
        // A document page names its document twice: as its content and as the document it came
        // from; both follow the file, or the page could not be rendered again.
        TPhoto& photo = *page.Photo;
        const std::string old = photo.SrcFileName;
        if (Relink(photo.SrcFileName, folder)) {
            ++relinked;
            // PDFFile follows only when it named the same file as the content.
            if (photo.PDFFile == old)
                photo.PDFFile = photo.SrcFileName;
        }
    }
    return relinked;
}

} // namespace lw
