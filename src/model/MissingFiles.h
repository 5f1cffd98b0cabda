// The missing-file check of an opened project: which of the user's files it names by path are gone
// (in the check's order, with their kinds), the lines the user is shown, and the two repairs:
// removing the references (Delete) and relinking them to files of the same name found in another
// folder (Locate...).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class TBookPage;
class TProject;

// The kinds of reference the check looks at, in the order it looks at them.
enum class MissingFileKind { Audio, SwfBackground, CoverBackground, BarBackground, ControlButton, BookBackground, Photo };

// The kind as the user reads it: "Audio", "SWF Background", "Cover Background", "Bar Background",
// "ControlButton", "Book Background", "Photo".
std::string_view MissingFileKindName(MissingFileKind kind);

struct MissingFile {
    MissingFileKind kind;
    std::string path;
    bool operator==(const MissingFile&) const = default;
};

// What the check did, as the main window acts on it: nothing was missing (no dialog), the project
// was repaired (Delete removed the missing references, or Locate... found every file), or the
// user cancelled the dialog. Repaired and Cancelled may both have changed the project (a Cancel
// after files were relinked), which `changed` tells.
enum class MissingFileOutcome { NothingMissing, Repaired, Cancelled };
struct MissingFileCheck {
    MissingFileOutcome outcome = MissingFileOutcome::NothingMissing;
    bool changed = false;
};

// True when a regular file is there (following links). An empty path, a folder, a path that
// cannot be looked at (a folder without search permission) and a name with bytes the file system
// refuses are all "no file".
bool FileIsThere(const std::string& path);

// Remakes the reduced working image of a page whose content file exists and is an image but whose
// working copy is gone. Must not throw: it reports its own failures.
using WorkingCopyMaker = std::function<void(TBookPage& page)>;

// The missing files of `project`, in order: each music track's file; the stage background, the
// cover background (each only when it shows its file) and the top bar image (when the bar shows
// its images); the control-button movie; then for each tested page (one that is neither a
// document nor an FLV video) in page order, the second page's background first (when it shows its
// file), then the page's content file. Empty paths are never listed, except a tested page's
// content file. In the same walk, `remake` (when given) runs for each tested page whose content is
// an existing image file and whose ResizeFileName names no existing file.
std::vector<MissingFile> ListMissingFiles(TProject& project, const WorkingCopyMaker& remake = {});

// The dialog's lines: "[" + kind + "]:  " + path for each entry (two spaces after the colon).
std::vector<std::string> MissingFileLines(const std::vector<MissingFile>& missing);

// Delete: clears every music track's missing file (the track stays); clears the file names of the
// stage, cover and top bar backgrounds whose file is missing, whatever they show; clears a missing
// control-button movie; clears the missing background files of the first two pages; and removes
// every page whose content file is missing (documents, videos and pages with no file included).
// The back-cover background and the bottom bar image are never touched. Returns the number of
// pages removed.
int DeleteMissingFiles(TProject& project);

// The file name of a stored path: what follows its last '/' or '\' (projects written on another
// system keep backslashes).
std::string StoredFileName(const std::string& path);

// Locate...: every reference Delete would clear whose file name names a regular file directly in
// `folder` is pointed at that file instead (a background's prepared copy follows when it was the
// file itself). Returns the number of references relinked.
int RelinkMissingFiles(TProject& project, const std::filesystem::path& folder);

} // namespace lw
