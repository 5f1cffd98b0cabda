// The missing-file check as the main window runs it: the list, the "File invalid" dialog when
// something is missing, and the repair the user chose (Delete, or Locate... in a folder).
#pragma once

#include "model/MissingFiles.h"

#include <filesystem>

namespace lw {

class TBookPage;
class TProject;
class TProjectCommands;
class UiChannel;

struct MissingFileCheckSetup {
    // Where a page's remade working image goes when the page names none.
    std::filesystem::path tempFolder;
    // Whether the walk remakes working images that are gone (not when the caller remakes every
    // copy itself right after).
    bool remakeWorkingCopies = true;
};

// Builds the list; when it is not empty shows the dialog and applies the user's choice to
// `project`. NothingMissing shows nothing.
MissingFileCheck CheckMissingFiles(UiChannel& ui, TProject& project, const MissingFileCheckSetup& setup);

// Remakes a page's reduced working image from its source (into the page's ResizeFileName, or a
// new working-copy name in `tempFolder` when it names none). A failure is logged, not thrown.
void RemakeWorkingCopy(TBookPage& page, const std::filesystem::path& tempFolder);

// Fills the project commands' call point with the check above; a check that changed the project
// marks it modified, so closing offers to save the repair.
void AttachMissingFileCheck(TProjectCommands& commands, UiChannel& ui, std::filesystem::path tempFolder);

} // namespace lw
