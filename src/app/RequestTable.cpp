// The main window's request table: every request of the editor page that has a handler, with the
// kinds of its arguments (taken from the handler's own parameters) and that handler. A request is
// added here and nowhere else; names without a row are ignored.
#include "app/DocumentCommands.h"
#include "app/LogoRequests.h"
#include "app/MainForm.h"
#include "app/PageCommands.h"
#include "app/PageRequests.h"
#include "app/PickerRequests.h"
#include "app/ProjectCommands.h"
#include "app/ProjectRequests.h"
#include "app/PublishCommands.h"
#include "app/SettingsCommands.h"
#include "app/ShellRequests.h"
#include "appearance/AppearanceRequests.h"
#include "appearance/ControlBarRequests.h"
#include "bridge/FuncNameConst.h"

#include <array>

namespace lw {

namespace {

template <auto Handler>
constexpr RequestRoute<TMainForm> Row(std::string_view name) {
    return Route<TMainForm, Handler>(name);
}

// An appearance request runs on the window's current project, if it has one; its handler reads
// and converts the whole argument list itself before it changes anything.
template <void (*Handler)(AppearanceTarget&, const RequestArgs&)>
void OnAppearanceRequest(TMainForm& form, const RequestArgs& args) {
    if (TProjectCommands* commands = form.Commands()) {
        AppearanceTarget target{commands->Project(), form.ProgramDir(), form.Editor()};
        Handler(target, args);
    }
}

constexpr auto kMainFormRequests = std::to_array<RequestRoute<TMainForm>>({
    Row<&OnReqFlipShowData>(fn::f2d_reqFlipShowData),
    Row<&OnFlashLog2Host>(fn::flashLog2Host),
    Row<&OnSWFInitEnd>(fn::f2d_SWFInitEnd),
    Row<&OnMainBtnClick>(fn::f2d_MainBtnClick),
    Row<&OnProjectChange>(fn::f2d_projectChange),
    Row<&OnFileMenuItemClick>(fn::f2d_FileMenuItemClick),
    Row<&OnHelpMenuItemClick>(fn::f2d_HelpMenuItemClick),
    Row<&OnBtnAddPhotoFileClick>(fn::f2d_BtnAddPhotoFileClick),
    Row<&OnBtnBlankPhotoClick>(fn::f2d_BtnBlankPhotoClick),
    Row<&OnBtnAddDocumentClick>(fn::f2d_BtnAddDocumentClick),
    Row<&OnAddPhotoFirst>(fn::f2d_AddPhotoFirst),
    Row<&OnFileDialogClick>(fn::f2d_FileDialogClick),
    Row<&OnPhotoListChange>(fn::f2d_PhotoListChange),
    Row<&OnImgResized>(fn::f2d_onImgResized),
    Row<&OnExport>(fn::f2d_Export),
    Row<&OnPreview>(fn::f2d_Preview),
    Row<&OnAppearanceRequest<&OnLoadStyleFile>>(fn::f2d_loadStyleFile),
    Row<&OnAppearanceRequest<&OnSWFBackgroundChange>>(fn::f2d_SWFBackgroundChange),
    Row<&OnAppearanceRequest<&OnStyleColorChange>>(fn::f2d_StyleColorChange),
    Row<&OnAppearanceRequest<&OnUseBg>>(fn::f2d_UseBg),
    Row<&OnAppearanceRequest<&OnUseThumbChange>>(fn::f2d_UseThumbChange),
    Row<&OnAppearanceRequest<&OnUseTitle>>(fn::f2d_UseTitle),
    Row<&OnAppearanceRequest<&OnTitleTextChange>>(fn::f2d_TitleTextChange),
    Row<&OnAppearanceRequest<&OnPageTextChange>>(fn::f2d_PageTextChange),
    Row<&OnAppearanceRequest<&OnTextAdd>>(fn::f2d_TextAdd),
    Row<&OnAppearanceRequest<&OnTextMoved>>(fn::f2d_TextMoved),
    Row<&OnAppearanceRequest<&OnTextChanged>>(fn::f2d_TextChanged),
    Row<&OnAppearanceRequest<&OnSceneEffectChange>>(fn::f2d_SceneEffectChange),
    Row<&OnBtnSettingsClick>(fn::f2d_btnSettingsClick),
    Row<&OnBtnBookAdvSettingClick>(fn::f2d_btnBookAdvSettingClick),
    Row<&OnMusicEditClick>(fn::f2d_MusicEditClick),
    // Resource pickers and the control bar.
    Row<&OnShowThumbForm>(fn::f2d_ShowThumbForm),
    Row<&OnAppearanceRequest<&OnCtrlButtonChange>>(fn::f2d_CtrlButtonChange),
    Row<&OnAppearanceRequest<&OnUseCtrlBg>>(fn::f2d_UseCtrlBg),
    // Deleting a text, and the logo: its dialog and the placement the editor reports.
    Row<&OnAppearanceRequest<&OnTextDelete>>(fn::f2d_TextDelete),
    Row<&OnAddLogoClick>(fn::f2d_AddLogoClick),
    Row<&OnLogoResized>(fn::f2d_onLogoResized),
});

constexpr bool RoutesAreEditorRequests() {
    for (const auto& route : kMainFormRequests)
        if (FindFuncNameKind(route.name) != FuncNameKind::Request)
            return false;
    return true;
}
static_assert(RoutesAreEditorRequests(), "every row of the table is a request of the editor page");

static_assert(NamesAreUnique(kMainFormRequests), "a request has two rows in the table");

} // namespace

std::span<const RequestRoute<TMainForm>> MainFormRequests() { return kMainFormRequests; }

} // namespace lw
