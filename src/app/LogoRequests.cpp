// The logo requests, passed to the settings commands.
#include "app/LogoRequests.h"

#include "app/SettingsCommands.h"

namespace lw {

void OnAddLogoClick(TSettingsCommands& settings) { settings.AddLogoClick(); }

void OnLogoResized(TSettingsCommands& settings, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t /*unused*/) {
    settings.LogoResized(x, y, width, height);
}

} // namespace lw
