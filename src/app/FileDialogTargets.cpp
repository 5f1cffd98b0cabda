// The table of the editor's file-choice targets and what a choice changes for each of them.
#include "app/FileDialogTargets.h"

#include "bridge/FuncNameConst.h"
#include "model/Project.h"

#include <array>

namespace lw {

namespace {

// A cover choice also sets the back cover's background, so the two covers end up with the same
// file; the back-cover row itself applies nothing and remembers no folder.
void ApplyCoverBackground(TProject& project, const std::string& file) {
    project.Cover->Background->SrcFileName = file;
    project.BackCover->Background->SrcFileName = file;
}

// A page background goes to every book page and also to the thumbnail page and the
// table-of-contents page; the thumb and table rows of the table apply nothing themselves.
void ApplyPageBackground(TProject& project, const std::string& file) {
    for (TBookPage* page : *project.BookPages)
        page->Background->SrcFileName = file;
    project.ThumbPage->Background->SrcFileName = file;
    project.TableContentPage->Background->SrcFileName = file;
}

void ApplyStageBackground(TProject& project, const std::string& file) { project.Background->SrcFileName = file; }

// The last row, with its empty key, is the fallback that FindFileDialogTarget returns for unknown
// keys, so it has to stay last; a new target goes before it.
constexpr auto kFileDialogTargets = std::to_array<FileDialogTarget>({
    {fn::CoverBg, PathKey::coverBGPath, kImageFileFilter, &ApplyCoverBackground, PathKey::coverBGPath},
    {fn::BackCoverBg, PathKey::coverBGPath, kImageFileFilter, nullptr, std::nullopt},
    {fn::PageBg, PathKey::pageBgPath, kImageFileFilter, &ApplyPageBackground, PathKey::pageBgPath},
    {fn::ThumbBg, PathKey::pageBgPath, kImageFileFilter, nullptr, std::nullopt},
    {fn::TableContentBg, PathKey::pageBgPath, kImageFileFilter, nullptr, std::nullopt},
    {fn::SWFBg, PathKey::swfBgPath, kImageFileFilter, &ApplyStageBackground, PathKey::swfBgPath},
    {fn::music, PathKey::musicPath, kMusicFileFilter, nullptr, std::nullopt},
    {"", std::nullopt, kImageFileFilter, nullptr, std::nullopt},
});

} // namespace

const FileDialogTarget& FindFileDialogTarget(std::string_view key) {
    for (const FileDialogTarget& target : kFileDialogTargets)
        if (!target.key.empty() && target.key == key)
            return target;
    return kFileDialogTargets.back();
}

std::string FolderWithSeparator(const std::string& file) {
    // Only '/' counts as a separator: "/pics/a.jpg" gives "/pics/", while "a.jpg" or a path that
    // uses only backslashes gives an empty string.
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace lw
