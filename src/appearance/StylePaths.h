// The resource paths a style file carries: which of a project's paths they are, and how they are
// read (either separator, relative to the program folder) and written (with "/", relative when
// they lie under the program folder).
#pragma once

#include "model/Project.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// A path starts at a root of its own: "/…", a drive letter and colon ("C:…"), or a network share
// ("\\server\share", "//server/share"), with either separator.
bool IsAbsoluteStylePath(std::string_view path);

// The path with every backslash written as "/".
std::string WithForwardSlashes(std::string_view path);

// An empty path stays empty; an absolute one keeps its text (with "/"); a relative one is read
// against the program folder.
std::string ResolveStylePath(std::string_view path, const std::filesystem::path& programFolder);

// A path under the program folder loses that prefix ("res/PageBg/x.jpg"); any other path keeps
// its text (with "/").
std::string RelativeStylePath(std::string_view path, const std::filesystem::path& programFolder);

// Runs `visit` on each resource path of a style (of a TProject or a const TProject): the stage,
// cover, back cover, thumbnail-page and table-of-contents backgrounds, the two control-bar
// backgrounds and the button set; with `withPages`, also every page's background.
template <typename Project, typename Visit>
void ForEachStylePath(Project& project, bool withPages, Visit&& visit) {
    visit(project.Background->SrcFileName);
    visit(project.Cover->Background->SrcFileName);
    visit(project.BackCover->Background->SrcFileName);
    visit(project.ThumbPage->Background->SrcFileName);
    visit(project.TableContentPage->Background->SrcFileName);
    visit(project.ControlButton->TopBackground->SrcFileName);
    visit(project.ControlButton->BottomBackground->SrcFileName);
    visit(project.ControlButton->SrcFileName);
    if (withPages)
        for (TBookPage* page : *project.BookPages)
            visit(page->Background->SrcFileName);
}

} // namespace lw
