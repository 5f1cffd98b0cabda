// The main window's page commands: adding photos and blank pages, the editor's file choices for
// backgrounds and music, the editor's page-list edits and content placement, and the upkeep of
// image pages when a project is opened. Acts on the current project of TProjectCommands.
#pragma once

#include <filesystem>
#include <string>

namespace lw {

class EditorBridge;
enum class PathKey;
class RequestArgs;
class TProject;
class TProjectCommands;
class UiChannel;
struct ImportCallbacks;
struct PageListChange;

inline constexpr const char* kPhotoFileFilter =
    "Support file(*.jpg;*.bmp;*.jpeg;*.png)|*.jpg;*.bmp;*.jpeg;*.png|"
    "Image file(*.jpg;*.bmp;*.jpeg;*.png)|*.jpg;*.bmp;*.jpeg;*.png";

struct PageCommandsSetup {
    std::filesystem::path programFolder; // holds res/Other/CVN-blank.png
    std::filesystem::path tempFolder;    // working copies and TmpBook.xml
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
    // "f2d_PhotoListChange" and "pvItemChange".
    void PageListChanged(const PageListChange& change);
    // "f2d_onImgResized".
    void ImgResized(const RequestArgs& args);
    // "f2d_AddPhotoFirst".
    void AddPhotoFirst();

    // After a project is read: captions and copy names of old pages, then fresh working copies.
    void UpgradeOldImagePages(TProject& project);
    void RefreshImagePages(TProject& project);

    const std::filesystem::path& BlankImage() const { return blankImage_; }

private:
    ImportCallbacks ProgressCallbacks();
    void RememberFolder(PathKey key, const std::string& file);
    void MarkModified();

    TProjectCommands& commands_;
    EditorBridge& editor_;
    UiChannel& ui_;
    PageCommandsSetup setup_;
    std::filesystem::path blankImage_;
    bool attached_ = false;
};

} // namespace lw
