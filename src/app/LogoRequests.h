// Handlers of the editor's logo requests: the logo dialog and the logo placement the editor
// reports, both run by the settings commands. Their parameters give the kinds of the requests'
// arguments (bridge/Dispatcher.h).
#pragma once

#include <cstdint>

namespace lw {

class TSettingsCommands;

// "f2d_AddLogoClick": opens the logo dialog; after OK the editor gets "d2f_LogoChange".
void OnAddLogoClick(TSettingsCommands& settings);
// "f2d_onLogoResized" (X offset, Y offset, width, height, a fifth number read and not used): stores
// the logo's placement; nothing is sent back.
void OnLogoResized(TSettingsCommands& settings, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t unused);

} // namespace lw
