// Showing a published file selected in the user's file manager.
#pragma once

#include <string>

namespace lw {

// Asks the desktop's file manager (the FileManager1 interface on the session bus) to show `path`
// selected; when none answers, opens its folder with the desktop's handler.
void ShowInExplorer(const std::string& path);

} // namespace lw
