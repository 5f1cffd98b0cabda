// The resource pickers' targets: for each target key the window, the folder listed and its file
// kinds, the title, the file remembered for Cancel and what a pick changes in the project and
// tells the editor. Also the folder listings and the file list text the picker page is sent.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class EditorBridge;
class TProject;

enum class PickerWindow { ThumbForm, SwfBgForm, ControlBarForm };

struct PickerTarget {
    std::string_view key;
    PickerWindow window;
    std::string_view folder;             // under the program folder
    std::vector<std::string_view> kinds; // extensions in listing order; empty: control bars
    std::string_view title;
    std::string_view selectRequest;      // sent to the editor for every pick
};

// The row of a target key; nothing for a key that opens no picker.
const PickerTarget* FindPickerTarget(std::string_view key);

// The window's title: TThumbForm by its key, the others by their window.
std::string_view PickerTitle(const PickerTarget& target);

// Every file directly in `folder` whose extension is one of `kinds` (compared without regard to
// letter case), one kind after the other; names beginning with a period and folders skipped.
std::vector<std::filesystem::path> ListBackgroundFolder(const std::filesystem::path& folder,
                                                        const std::vector<std::string_view>& kinds);

// The `top.png` (exactly that name) of every subfolder of `folder` that has one.
std::vector<std::filesystem::path> ListControlBars(const std::filesystem::path& folder);

// <strings><string>PATH</string>…</strings>, the paths with "/".
std::string FileListText(const std::vector<std::filesystem::path>& files);

// What a control-bar pick names: the top image, the bar name.
struct ControlBarChoice {
    std::string top;
    std::string name;
};

// The file the picker of a background target remembers for Cancel. For the targets read from page
// 1 on a book with fewer than two pages: the thumbnail page's (or contents page's) own file,
// which the same pick also changes.
std::string CurrentBackgroundFile(const TProject& project, const PickerTarget& target);
ControlBarChoice CurrentControlBar(const TProject& project);

// A pick of a background target: the editor is told, then the project's files are set.
void ApplyBackgroundPick(TProject& project, EditorBridge& editor, const PickerTarget& target, const std::string& file);
// A pick of a control bar: bottom image, margins (config.ini beside the top image, else 20, 20,
// 10, 10), both bar backgrounds named; then the editor is told.
void ApplyControlBarPick(TProject& project, EditorBridge& editor, const ControlBarChoice& choice);

} // namespace lw
