// The main window's request table: every request of the editor page that has a handler, with that
// handler. A request is added here and nowhere else; names without a row are ignored.
#include "app/FuncNameConst.h"
#include "app/MainForm.h"
#include "app/PageRequests.h"
#include "app/ProjectRequests.h"
#include "app/ShellRequests.h"
#include "publish/PublishCommands.h"

#include <array>

namespace lw {

namespace {

// A row for a handler of the project commands: runs it on the window's commands, if it has them.
template <void (*Handler)(TProjectCommands&, const RequestArgs&)>
void OnProjectRequest(TMainForm& form, const RequestArgs& args) {
    if (TProjectCommands* commands = form.Commands())
        Handler(*commands, args);
}

// A row for a handler of the page commands: runs it on the window's page commands, if it has them.
template <void (*Handler)(TPageCommands&, const RequestArgs&)>
void OnPageRequest(TMainForm& form, const RequestArgs& args) {
    if (TPageCommands* pages = form.Pages())
        Handler(*pages, args);
}

// A row for a handler of the publish commands: runs it on the window's publish commands, if any.
template <void (*Handler)(TPublishCommands&, const RequestArgs&)>
void OnPublishRequest(TMainForm& form, const RequestArgs& args) {
    if (TPublishCommands* publish = form.Publish())
        Handler(*publish, args);
}

constexpr auto kMainFormRequests = std::to_array<RequestRoute<TMainForm>>({
    {fn::f2d_reqFlipShowData, &OnReqFlipShowData},
    {fn::flashLog2Host, &OnFlashLog2Host},
    {fn::f2d_SWFInitEnd, &OnProjectRequest<&OnSWFInitEnd>},
    {fn::f2d_MainBtnClick, &OnProjectRequest<&OnMainBtnClick>},
    {fn::f2d_projectChange, &OnProjectRequest<&OnProjectChange>},
    {fn::f2d_FileMenuItemClick, &OnProjectRequest<&OnFileMenuItemClick>},
    {fn::f2d_HelpMenuItemClick, &OnProjectRequest<&OnHelpMenuItemClick>},
    {fn::f2d_BtnAddPhotoFileClick, &OnPageRequest<&OnBtnAddPhotoFileClick>},
    {fn::f2d_BtnBlankPhotoClick, &OnPageRequest<&OnBtnBlankPhotoClick>},
    {fn::f2d_AddPhotoFirst, &OnPageRequest<&OnAddPhotoFirst>},
    {fn::f2d_FileDialogClick, &OnPageRequest<&OnFileDialogClick>},
    {fn::f2d_PhotoListChange, &OnPageRequest<&OnPhotoListChange>},
    {fn::f2d_onImgResized, &OnPageRequest<&OnImgResized>},
    {fn::f2d_Export, &OnPublishRequest<&OnExport>},
    {fn::f2d_Preview, &OnPublishRequest<&OnPreview>},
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
