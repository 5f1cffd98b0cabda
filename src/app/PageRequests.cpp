// The editor's requests about pages, and their table.
#include "app/PageRequests.h"

#include "app/EditorBridge.h"
#include "app/FuncNameConst.h"
#include "app/PageCommands.h"

#include <array>

namespace lw {

namespace {

constexpr auto kPageCommandRequests = std::to_array<RequestRoute<TPageCommands>>({
    {fn::f2d_BtnAddPhotoFileClick, &OnBtnAddPhotoFileClick},
    {fn::f2d_BtnBlankPhotoClick, &OnBtnBlankPhotoClick},
    {fn::f2d_AddPhotoFirst, &OnAddPhotoFirst},
    {fn::f2d_FileDialogClick, &OnFileDialogClick},
    {fn::f2d_PhotoListChange, &OnPhotoListChange},
    {fn::f2d_onImgResized, &OnImgResized},
});

constexpr bool RoutesAreEditorRequests() {
    for (const auto& route : kPageCommandRequests)
        if (FindFuncNameKind(route.name) != FuncNameKind::Request)
            return false;
    return true;
}
static_assert(RoutesAreEditorRequests(), "every row of the table is a request of the editor page");

} // namespace

void OnBtnAddPhotoFileClick(TPageCommands& pages, const RequestArgs& /*args*/) { pages.AddPhotoFiles(); }

void OnBtnBlankPhotoClick(TPageCommands& pages, const RequestArgs& /*args*/) { pages.AddBlankPage(); }

void OnAddPhotoFirst(TPageCommands& pages, const RequestArgs& /*args*/) { pages.AddPhotoFirst(); }

void OnFileDialogClick(TPageCommands& pages, const RequestArgs& args) {
    pages.ShowFileDialog(args.Text(0), args.Text(1));
}

void OnPhotoListChange(TPageCommands& pages, const RequestArgs& args) {
    pages.PageListChanged(PageListChange{args.Text(0), args.Int(1), args.Text(2)});
}

void OnImgResized(TPageCommands& pages, const RequestArgs& args) { pages.ImgResized(args); }

std::span<const RequestRoute<TPageCommands>> PageCommandRequests() { return kPageCommandRequests; }

} // namespace lw
