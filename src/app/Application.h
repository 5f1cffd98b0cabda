// Start-up and shutdown of the host process: command line, single instance, the editor server,
// the main window and the message loop.
#pragma once

namespace lw {

// Runs the program; returns the process exit code.
int RunApplication(int argc, char** argv);

} // namespace lw
