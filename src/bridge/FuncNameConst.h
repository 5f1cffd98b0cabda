// The request vocabulary of the editor channel, declared once: every request name in both
// directions, the target keys, the publish type keys, the fscommand names and the item names that
// requests carry. Each entry is a named constant (lw::fn::f2d_reqFlipShowData) and a row of the
// table kFuncNames. Also the numbers of the main window's private messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lw {

enum class FuncNameKind : std::uint8_t {
    Request,        // from the editor page to the host
    PickerRequest,  // from a picker page to its picker window
    Answer,         // from the host to a page
    TargetKey,      // the book part a request acts on
    TextTargetKey,  // the book part a text request acts on
    PublishType,    // the argument of "f2d_Export"
    FSCommand,      // a command of the fscommand channel
    MenuItem,       // the item argument of the File and Help menu requests
    PageListAction, // the action argument of a page-list change
};

// The one list. X(kind, name): `name` is both the constant's identifier and its text.
#define LW_FUNC_NAMES(X)                                                                           \
    X(Request, f2d_reqFlipShowData)                                                                \
    X(Request, f2d_SWFInitEnd)                                                                     \
    X(Request, f2d_MainBtnClick)                                                                   \
    X(Request, f2d_FileMenuItemClick)                                                              \
    X(Request, f2d_HelpMenuItemClick)                                                              \
    X(Request, f2d_projectChange)                                                                  \
    X(Request, flashLog2Host)                                                                      \
    X(Request, f2d_BtnAddPhotoFileClick)                                                           \
    X(Request, f2d_BtnBlankPhotoClick)                                                             \
    X(Request, f2d_BtnAddDocumentClick)                                                            \
    X(Request, f2d_AddPhotoFirst)                                                                  \
    X(Request, f2d_FileDialogClick)                                                                \
    X(Request, f2d_PhotoListChange)                                                                \
    X(Request, f2d_onImgResized)                                                                   \
    X(Request, f2d_MusicEditClick)                                                                 \
    X(Request, f2d_loadStyleFile)                                                                  \
    X(Request, f2d_StyleColorChange)                                                               \
    X(Request, f2d_SWFBackgroundChange)                                                            \
    X(Request, f2d_UseBg)                                                                          \
    X(Request, f2d_UseThumbChange)                                                                 \
    X(Request, f2d_UseTitle)                                                                       \
    X(Request, f2d_TitleTextChange)                                                                \
    X(Request, f2d_PageTextChange)                                                                 \
    X(Request, f2d_TextAdd)                                                                        \
    X(Request, f2d_TextMoved)                                                                      \
    X(Request, f2d_TextChanged)                                                                    \
    X(Request, f2d_TextDelete)                                                                     \
    X(Request, f2d_SceneEffectChange)                                                              \
    X(Request, f2d_ShowThumbForm)                                                                  \
    X(Request, f2d_CtrlButtonChange)                                                               \
    X(Request, f2d_UseCtrlBg)                                                                      \
    X(Request, f2d_btnSettingsClick)                                                               \
    X(Request, f2d_btnBookAdvSettingClick)                                                         \
    X(Request, f2d_AddLogoClick)                                                                   \
    X(Request, f2d_onLogoResized)                                                                  \
    X(Request, f2d_Export)                                                                         \
    X(Request, f2d_Preview)                                                                        \
    X(PickerRequest, f2d_SelectItem)                                                               \
    X(Answer, d2f_respFlipShowData)                                                                \
    X(Answer, d2f_InitViewer)                                                                      \
    X(Answer, d2f_LoadProject)                                                                     \
    X(Answer, d2f_miNewClick)                                                                      \
    X(Answer, d2f_miOpenClick)                                                                     \
    X(Answer, d2f_respMainBtnClick)                                                                \
    X(Answer, onStageResize)                                                                       \
    X(Answer, d2f_btnSettingsClick)                                                                \
    X(Answer, d2f_OutputSettingChange)                                                             \
    X(Answer, d2f_BtnAddPhotoFileClick)                                                            \
    X(Answer, d2f_UpdateMusicFile)                                                                 \
    X(Answer, d2f_respLoadStyleFile)                                                               \
    X(Answer, d2f_ThumbFormSelect_SWFBg)                                                           \
    X(Answer, d2f_ThumbFormSelect_PageBg)                                                          \
    X(Answer, d2f_ThumbFormSelect_ThumbBg)                                                         \
    X(Answer, d2f_ThumbFormSelect_TableContentBg)                                                  \
    X(Answer, d2f_ThumbFormSelect_CoverBg)                                                         \
    X(Answer, d2f_ThumbFormSelect_BackCoverBg)                                                     \
    X(Answer, d2f_ControlBarFormSelect)                                                            \
    X(Answer, d2f_SendFilePath2Flash)                                                              \
    X(Answer, d2f_SettingChange)                                                                   \
    X(Answer, d2f_LogoChange)                                                                      \
    X(Answer, d2f_SetExportTag)                                                                    \
    X(Answer, d2f_ExportFinish)                                                                    \
    X(TargetKey, CoverBg)                                                                          \
    X(TargetKey, BackCoverBg)                                                                      \
    X(TargetKey, PageBg)                                                                           \
    X(TargetKey, ThumbBg)                                                                          \
    X(TargetKey, TableContentBg)                                                                   \
    X(TargetKey, SWFBg)                                                                            \
    X(TargetKey, ControlBar)                                                                       \
    X(TargetKey, music)                                                                            \
    X(TextTargetKey, bookType_Cover)                                                               \
    X(TextTargetKey, bookType_BackCover)                                                           \
    X(TextTargetKey, bookType_Thumb)                                                               \
    X(TextTargetKey, bookType_TableContent)                                                        \
    X(TextTargetKey, bookType_Page)                                                                \
    X(PublishType, ExportType_SWF)                                                                 \
    X(PublishType, ExportType_EXE)                                                                 \
    X(PublishType, ExportType_Html)                                                                \
    X(PublishType, ExportType_Email)                                                               \
    X(PublishType, ExportType_SCR)                                                                 \
    X(PublishType, ExportType_XML)                                                                 \
    X(FSCommand, log)                                                                              \
    X(FSCommand, pvItemChange)                                                                     \
    X(MenuItem, miNew)                                                                             \
    X(MenuItem, miOpen)                                                                            \
    X(MenuItem, miSave)                                                                            \
    X(MenuItem, miSaveAs)                                                                          \
    X(MenuItem, miExit)                                                                            \
    X(MenuItem, miHelpDocument)                                                                    \
    X(MenuItem, miAbout)                                                                           \
    X(PageListAction, add)                                                                         \
    X(PageListAction, remove)                                                                      \
    X(PageListAction, sortChange)

// The named constants: lw::fn::f2d_reqFlipShowData == "f2d_reqFlipShowData".
namespace fn {
#define LW_FUNC_NAME_CONSTANT(kind, name) inline constexpr std::string_view name = #name;
LW_FUNC_NAMES(LW_FUNC_NAME_CONSTANT)
#undef LW_FUNC_NAME_CONSTANT
} // namespace fn

struct FuncNameEntry {
    FuncNameKind kind;
    std::string_view name;
};

// The table: every name with its kind, in the order of the list.
inline constexpr std::array kFuncNames = {
#define LW_FUNC_NAME_ROW(kind, name) FuncNameEntry{FuncNameKind::kind, fn::name},
    LW_FUNC_NAMES(LW_FUNC_NAME_ROW)
#undef LW_FUNC_NAME_ROW
};

// The kind of a name, compared exactly (letter case counts); nothing for an unknown name.
constexpr std::optional<FuncNameKind> FindFuncNameKind(std::string_view name) {
    for (const FuncNameEntry& entry : kFuncNames)
        if (entry.name == name)
            return entry.kind;
    return std::nullopt;
}

// True when no two rows of a table (anything with a `.name`) share a name; the tables check it
// at compile time.
template <typename Rows>
constexpr bool NamesAreUnique(const Rows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].name == rows[j].name)
                return false;
    return true;
}

// The separator of the fields of a "pvItemChange" command.
inline constexpr std::string_view kPageListSeparator = "###";

// The main window's private messages (numbers fixed; only their handlers are named here).
enum class HostMessage : std::uint32_t {
    CopyData = 0x004A,        // a second start hands over its project path (data tag below)
    SettingsApplied = 0x0BD0, // the advanced settings dialog applied its changes
    PublishFinished = 0x101C, // the publish job ended; preview flag, publish type index
    PublishFailed = 0x101D,   // the publish job failed; the error text
    PublishProgress = 0x101E, // the publish job's stage and progress within the stage
};

// The tag of a second start's hand-over; other tags are ignored.
inline constexpr std::uintptr_t kCopyDataOpenProject = 2222;

} // namespace lw
