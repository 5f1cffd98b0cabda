// The files a project's look names (backgrounds of the stage, covers, labelled pages, pages and
// bars; the button set; the scene effect; the logo in use): what the editor's previews may read.
#pragma once

#include <filesystem>
#include <vector>

namespace lw {

class TProject;

std::vector<std::filesystem::path> LookFiles(const TProject& project);

} // namespace lw
