// The editor's requests for the project commands (their rows are in the main window's table).
#include "app/ProjectRequests.h"

#include "app/ProjectCommands.h"

namespace lw {

void OnSWFInitEnd(TProjectCommands& commands, const RequestArgs& /*args*/) { commands.SWFInitEnd(); }

void OnMainBtnClick(TProjectCommands& commands, const RequestArgs& args) { commands.MainBtnClick(args.Int(0)); }

void OnProjectChange(TProjectCommands& commands, const RequestArgs& /*args*/) { commands.ProjectChange(); }

void OnFileMenuItemClick(TProjectCommands& commands, const RequestArgs& args) {
    commands.FileMenuItemClick(args.Text(0));
}

void OnHelpMenuItemClick(TProjectCommands& commands, const RequestArgs& args) {
    commands.HelpMenuItemClick(args.Text(0));
}

} // namespace lw
