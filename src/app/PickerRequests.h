// The editor's request to open a resource picker (its row is in the main window's table).
#pragma once

#include <string>

namespace lw {

class TProjectCommands;

// "f2d_ShowThumbForm": 0: the target key.
void OnShowThumbForm(TProjectCommands& commands, const std::string& targetKey);

} // namespace lw
