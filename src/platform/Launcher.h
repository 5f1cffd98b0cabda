// Starting other programs of the desktop: a program found on PATH, started without waiting for it,
// and web or mail addresses opened with the desktop's handler (xdg-open).
#pragma once

#include <string>
#include <vector>

namespace lw {

bool IsProgramOnPath(const std::string& program);

// Starts `command` (program and arguments; the program is looked up on PATH) without waiting;
// a thread reaps it when it ends. Throws std::runtime_error when it cannot be started.
void StartDetached(const std::vector<std::string>& command);

// Opens a web page or a "mailto:" address with the desktop's handler. Reports nothing when no
// handler can be started (returns false).
bool OpenURL(const std::string& address);

} // namespace lw
