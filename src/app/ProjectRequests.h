// Handlers of the editor's requests that reach the main window's project commands: the handshake
// completion, the main tab gate, modified tracking and the editor's File and Help menus.
#pragma once

#include "bridge/RequestArgs.h"

namespace lw {

class TProjectCommands;

// "f2d_SWFInitEnd": start-up completes (splash closed, catalogue, first project).
void OnSWFInitEnd(TProjectCommands& commands, const RequestArgs& args);
// "f2d_MainBtnClick" (tab index): answers "d2f_respMainBtnClick" with the tab to show.
void OnMainBtnClick(TProjectCommands& commands, const RequestArgs& args);
// "f2d_projectChange": the project is modified.
void OnProjectChange(TProjectCommands& commands, const RequestArgs& args);
// "f2d_FileMenuItemClick" (item name) and "f2d_HelpMenuItemClick" (item name).
void OnFileMenuItemClick(TProjectCommands& commands, const RequestArgs& args);
void OnHelpMenuItemClick(TProjectCommands& commands, const RequestArgs& args);

} // namespace lw
