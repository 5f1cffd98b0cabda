// Start-up and shutdown of the host process (grows with the shell: single instance, splash,
// main window).
#include "app/Application.h"

#include "app/MessageLoop.h"

#include <iostream>

namespace lw {

int RunApplication(int /*argc*/, char** /*argv*/) {
    MessageLoop loop;
    std::cout << "Leafwright host: not yet wired" << std::endl;
    return 0;
}

} // namespace lw
