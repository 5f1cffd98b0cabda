// Applying a style (a template's style file) to the current project: the style is read into a
// project of its own, its paths resolved against the program folder, the book title and the bar
// margins of its control bar set on it; then its look is copied into the project.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace lw {

class TProject;

// Applies the style file `styleFile` to `project`:
// 1. `project.StyleFile` := styleFile (also when the rest fails);
// 2. the style is loaded into a fresh project S (a relative `styleFile` is read against the program
//    folder); a file that does not load throws, naming it, and nothing else has changed;
// 3. S's resource paths are resolved (pages' backgrounds too); S keeps the book's title text, its
//    StyleFile is `styleFile`, and both bars get the margins of the config.ini beside S's top bar
//    image (20, 20, 10, 10 when there is none);
// 4. `sendStyle` receives S's project text (the editor's "d2f_respLoadStyleFile");
// 5. the look is copied into the project: the switches, the label colour, the page size, the stage,
//    cover, back-cover, thumbnail-page, contents-page and bar backgrounds, the bar's button set;
//    the first page takes S's page-0 background and every later page S's page-1 background. A
//    style with one page gives it to every page; a style with none leaves the pages as they are.
void ApplyStyleFile(TProject& project, const std::string& styleFile, const std::filesystem::path& programFolder,
                    const std::function<void(const std::string& styleXml)>& sendStyle);

} // namespace lw
