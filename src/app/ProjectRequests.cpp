// The editor's requests for the project commands, and their table.
#include "app/ProjectRequests.h"

#include "app/FuncNameConst.h"
#include "app/ProjectCommands.h"

#include <array>

namespace lw {

namespace {

constexpr auto kProjectCommandRequests = std::to_array<RequestRoute<TProjectCommands>>({
    {fn::f2d_SWFInitEnd, &OnSWFInitEnd},
    {fn::f2d_MainBtnClick, &OnMainBtnClick},
    {fn::f2d_projectChange, &OnProjectChange},
    {fn::f2d_FileMenuItemClick, &OnFileMenuItemClick},
    {fn::f2d_HelpMenuItemClick, &OnHelpMenuItemClick},
});

constexpr bool RoutesAreEditorRequests() {
    for (const auto& route : kProjectCommandRequests)
        if (FindFuncNameKind(route.name) != FuncNameKind::Request)
            return false;
    return true;
}
static_assert(RoutesAreEditorRequests(), "every row of the table is a request of the editor page");

} // namespace

void OnSWFInitEnd(TProjectCommands& commands, const RequestArgs& /*args*/) { commands.SWFInitEnd(); }

void OnMainBtnClick(TProjectCommands& commands, const RequestArgs& args) { commands.MainBtnClick(args.Int(0)); }

void OnProjectChange(TProjectCommands& commands, const RequestArgs& /*args*/) { commands.ProjectChange(); }

void OnFileMenuItemClick(TProjectCommands& commands, const RequestArgs& args) {
    commands.FileMenuItemClick(args.Text(0));
}

void OnHelpMenuItemClick(TProjectCommands& commands, const RequestArgs& args) {
    commands.HelpMenuItemClick(args.Text(0));
}

std::span<const RequestRoute<TProjectCommands>> ProjectCommandRequests() { return kProjectCommandRequests; }

} // namespace lw
