// Running a desktop helper program (xdg-email, dbus-send) and waiting for its exit status.
#pragma once

#include <string>
#include <vector>

namespace lw {

// Runs `command` (program looked up on PATH, then its arguments) and waits for it. Returns its
// exit status; -1 when it could not be started or did not exit normally.
int RunAndWait(const std::vector<std::string>& command);

} // namespace lw
