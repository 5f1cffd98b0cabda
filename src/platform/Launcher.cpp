// Starting desktop programs with posix_spawn: the child gets an empty signal mask, so blocked
// signals of the host do not reach it blocked.
#include "platform/Launcher.h"

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's own environment, passed to posix_spawnp so the child inherits it.
extern char** environ;

namespace lw {

bool IsProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to /usr/bin:/bin. Empty entries are skipped rather than taken as
    // the current folder, so PATH="/a::/b" probes /a/program and then /b/program.
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

void StartDetached(const std::vector<std::string>& command) {
    if (command.empty())
        throw std::invalid_argument("StartDetached: no program given");
    // The argument pointers point into command's strings, which stay alive for the whole
    // posix_spawnp call.
    std::vector<char*> args;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The empty mask set above takes effect only because POSIX_SPAWN_SETSIGMASK is set here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(failed).
    if (failed != 0)
        throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(failed));
    // The detached thread waits for the child so its exit status is collected and it does not
    // linger as a zombie; nothing joins the thread.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
}

bool OpenURL(const std::string& address) {
    if (address.empty() || !IsProgramOnPath("xdg-open"))
        return false;
    try {
        StartDetached({"xdg-open", address});
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace lw
