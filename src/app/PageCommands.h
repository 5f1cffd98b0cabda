// The main window's page commands: adding photos and blank pages, the editor's file choices for
// backgrounds and music, the editor's page-list edits and content placement, and the upkeep of
// image pages when a project is opened. Acts on the current project of TProjectCommands.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lw {

class EditorBridge;
enum class PathKey;
struct PagePlacement;
class TProject;
class TProjectCommands;
class UiChannel;
class WorkingCopyCache;
struct ImportCallbacks;
struct PageListChange;

// The add dialog's filters; the third one (movies) is an addition: SWF and FLV files became
// pages only when their names were typed.
inline constexpr const char* kPhotoFileFilter =
    "Support file(*.jpg;*.bmp;*.jpeg;*.png)|*.jpg;*.bmp;*.jpeg;*.png|"
    "Image file(*.jpg;*.bmp;*.jpeg;*.png)|*.jpg;*.bmp;*.jpeg;*.png|"
    "Movie file(*.swf;*.flv)|*.swf;*.flv";

struct PageCommandsSetup {
    std::filesystem::path programFolder; // holds res/Other/CVN-blank.png
    std::filesystem::path tempFolder;    // working copies and TmpBook.xml
    std::filesystem::path documentRenderer; // lw_pdfpage; empty: the one in programFolder
    std::filesystem::path keptCopies; // working copies kept across runs; empty: none kept
};

class TPageCommands {
public:
    TPageCommands(TProjectCommands& commands, EditorBridge& editor, UiChannel& ui, PageCommandsSetup setup);
    ~TPageCommands(); // takes back what Attach gave out
    TPageCommands(const TPageCommands&) = delete;
    TPageCommands& operator=(const TPageCommands&) = delete;

    // Fills the call points of the project commands (old-page upgrade and working-copy refresh
    // after an open) and the editor's page-list slot ("pvItemChange").
    void Attach();

    // "f2d_BtnAddPhotoFileClick": the open dialog, the import with its progress window, and on
    // the loop's next turn "d2f_BtnAddPhotoFileClick" with the project.
    void AddPhotoFiles();
    // "f2d_BtnBlankPhotoClick": a blank page, answered at once.
    void AddBlankPage();
    // "f2d_FileDialogClick" (reply name, target key).
    void ShowFileDialog(const std::string& replyName, const std::string& targetKey);
    // Told of every file the user chose in that dialog (the editor may then read it).
    std::function<void(const std::filesystem::path& file)> OnFileChosen;
    // "f2d_PhotoListChange" and "pvItemChange".
    void PageListChanged(const PageListChange& change);
    // "f2d_onImgResized".
    void ImgResized(const PagePlacement& placement);
    // "f2d_AddPhotoFirst".
    void AddPhotoFirst();

    // After a project is read: captions and copy names of old pages, then fresh working copies.
    void UpgradeOldImagePages(TProject& project);
    void RefreshImagePages(TProject& project);

    const std::filesystem::path& BlankImage() const { return blankImage_; }

    // For the document commands (DocumentCommands.h), which add pages the same way.
    TProjectCommands& Commands() { return commands_; }
    EditorBridge& Editor() { return editor_; }
    UiChannel& Ui() { return ui_; }
    const PageCommandsSetup& Setup() const { return setup_; }
    ImportCallbacks ProgressCallbacks();
    void RememberFolder(PathKey key, const std::string& file);
    void MarkModified();

private:
    TProjectCommands& commands_;
    EditorBridge& editor_;
    UiChannel& ui_;
    PageCommandsSetup setup_;
    std::filesystem::path blankImage_;
    std::unique_ptr<WorkingCopyCache> keptCopies_; // null when none are kept
    bool attached_ = false;
};

} // namespace lw
