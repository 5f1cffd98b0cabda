// The editor's requests for the project commands (their rows are in the main window's table).
#include "app/ProjectRequests.h"

#include "app/ProjectCommands.h"

namespace lw {

void OnSWFInitEnd(TProjectCommands& commands) { commands.SWFInitEnd(); }

void OnMainBtnClick(TProjectCommands& commands, std::int32_t tabIndex) { commands.MainBtnClick(tabIndex); }

void OnProjectChange(TProjectCommands& commands) { commands.ProjectChange(); }

void OnFileMenuItemClick(TProjectCommands& commands, const std::string& item) { commands.FileMenuItemClick(item); }

void OnHelpMenuItemClick(TProjectCommands& commands, const std::string& item) { commands.HelpMenuItemClick(item); }

} // namespace lw
