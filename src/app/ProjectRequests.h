// Handlers of the editor's requests that reach the main window's project commands: the handshake
// completion, the main tab gate, modified tracking and the editor's File and Help menus. Their
// parameters give the kinds of the requests' arguments (see Route in bridge/Dispatcher.h).
#pragma once

#include <cstdint>
#include <string>

namespace lw {

class TProjectCommands;

// "f2d_SWFInitEnd": start-up completes (splash closed, catalogue, first project).
void OnSWFInitEnd(TProjectCommands& commands);
// "f2d_MainBtnClick" (tab index): answers "d2f_respMainBtnClick" with the tab to show.
void OnMainBtnClick(TProjectCommands& commands, std::int32_t tabIndex);
// "f2d_projectChange": the project is modified.
void OnProjectChange(TProjectCommands& commands);
// "f2d_FileMenuItemClick" (item name) and "f2d_HelpMenuItemClick" (item name).
void OnFileMenuItemClick(TProjectCommands& commands, const std::string& item);
void OnHelpMenuItemClick(TProjectCommands& commands, const std::string& item);

} // namespace lw
