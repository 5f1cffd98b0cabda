// Runs a helper program with posix_spawnp and waits for it.
#include "publish/RunProgram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

// The child gets the host's whole environment through this.
extern char** environ;

namespace lw {

int RunAndWait(const std::vector<std::string>& command) {
    if (command.empty())
        return -1;
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A wait cut short by a signal is retried; any other error gives -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace lw
