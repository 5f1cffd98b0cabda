// The instance lock (flock on "leafwright.lock") and the hand-over socket ("leafwright.sock").
// A hand-over is the command line followed by the end of the sender's stream; the answer is one
// byte "1" written once the running instance has handled it.
#include "platform/SingleInstance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lw {

namespace {

// A hand-over longer than this is dropped unanswered: the reading loop stops with the message not
// complete.
constexpr std::size_t kMaxHandOverBytes = 64 * 1024;

// Reads errno at the time of the call, so it must be built before any call that could change
// errno.
std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " '" + path.string() + "': " + std::strerror(errno);
}

// The path with its terminating NUL must fit in sun_path (108 bytes on Linux); a longer one throws
// rather than being cut short.
sockaddr_un SocketAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path))
        throw std::runtime_error("the instance socket path is too long: '" + text + "'");
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// MSG_NOSIGNAL turns a write to a closed peer into an EPIPE failure instead of a SIGPIPE; a send
// of 0 bytes also counts as failure.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

// Returns an empty string when the folder is a real directory owned by the effective user with no
// group or other bits, else a phrase that completes "the folder ...".
std::string PrivateFolderProblem(const std::filesystem::path& folder) {
    struct stat status{};
    if (::lstat(folder.c_str(), &status) != 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(status.st_mode))
        return "is not a folder";
    if (status.st_uid != ::geteuid())
        return "belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    if ((status.st_mode & 077) != 0) {
        char mode[8];
        // For example mode 0755 gives "is open to other users (mode 0755)".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return std::string("is open to other users (mode ") + mode + ")";
    }
    return {};
}

// XDG_RUNTIME_DIR is used only when it is absolute and private; an error from mkdir is ignored
// because the check that follows reports any problem, such as the folder already belonging to
// another user.
std::filesystem::path ChooseRuntimeFolder(const char* xdgRuntime, const std::filesystem::path& fallback) {
    if (xdgRuntime != nullptr && xdgRuntime[0] == '/' && PrivateFolderProblem(xdgRuntime).empty())
        return xdgRuntime;
    ::mkdir(fallback.c_str(), 0700);
    const std::string problem = PrivateFolderProblem(fallback);
    if (!problem.empty())
        throw std::runtime_error("the runtime folder '" + fallback.string() + "' " + problem);
    return fallback;
}

std::filesystem::path InstanceRuntimeFolder() {
    // For effective uid 1000 the fallback is /tmp/leafwright-1000.
    return ChooseRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp/leafwright-" + std::to_string(::geteuid()));
}

// The whole command line is treated as one path: "doc.xml" with working folder "/home/u" gives
// "/home/u/doc.xml"; an empty line stays empty.
std::string AbsoluteHandOver(const std::string& commandLine, const std::filesystem::path& workingFolder) {
    if (commandLine.empty() || commandLine.front() == '/')
        return commandLine;
    return (workingFolder / commandLine).string();
}

// Each argument is followed by a space and the result is trimmed at both ends: {"a", "b"} gives "a
// b ", then "a b"; arguments that are all blank give an empty string.
std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& arg : args)
        joined += arg + " ";
    const auto first = joined.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = joined.find_last_not_of(" \t\r\n");
    return joined.substr(first, last - first + 1);
}

TInstanceLock::TInstanceLock(std::filesystem::path folder)
    : folder_(std::move(folder)), socketPath_(folder_ / "leafwright.sock") {
    std::error_code error;
    // An error here is ignored; the open below then fails and reports it.
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path lockPath = folder_ / "leafwright.lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(ErrnoText("cannot open the instance lock", lockPath));
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK; the object is then left
    // without a lock descriptor instead of throwing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason != EWOULDBLOCK)
            throw std::runtime_error("cannot lock '" + lockPath.string() + "': " + std::strerror(reason));
        return; // another instance holds it
    }
    lockFd_ = fd;
}

TInstanceLock::~TInstanceLock() {
    StopListening();
    if (lockFd_ >= 0) {
        ::close(lockFd_); // releases the lock
        lockFd_ = -1;
    }
}

void TInstanceLock::Listen(HandOverHandler handler) {
    if (!IsFirst())
        throw std::logic_error("only the first instance listens for hand-overs");
    handler_ = std::move(handler);
    ::unlink(socketPath_.c_str()); // left by an instance that was killed; we hold the lock now
    const sockaddr_un address = SocketAddress(socketPath_);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(ErrnoText("cannot create the instance socket", socketPath_));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        const std::string message = ErrnoText("cannot listen on the instance socket", socketPath_);
        ::close(fd);
        throw std::runtime_error(message);
    }
    ::chmod(socketPath_.c_str(), 0600);
    // The pipe's read end is watched by Serve beside the socket; one byte written by StopListening
    // ends the thread, even in the middle of reading a client.
    if (::pipe2(wakeFd_, O_CLOEXEC) != 0) {
        ::close(fd);
        throw std::runtime_error(ErrnoText("cannot create a pipe for the instance socket", socketPath_));
    }
    listenFd_ = fd;
    // The thread uses this object, so StopListening, called from the destructor, joins it before
    // the descriptors are closed.
    thread_ = std::thread([this] { Serve(); });
}

void TInstanceLock::StopListening() {
    if (!thread_.joinable())
        return;
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_[1], &stop, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
    listenFd_ = wakeFd_[0] = wakeFd_[1] = -1;
    ::unlink(socketPath_.c_str());
}

// Clients are served one at a time on this thread, so a slow sender delays the next one by up to
// kHandOverSeconds.
void TInstanceLock::Serve() {
    for (;;) {
        pollfd watched[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake-up is checked before accepting, so stopping wins over a waiting client.
        if (watched[1].revents != 0)
            return;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::string text;
        char buffer[4096];
        bool complete = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHandOverSeconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break; // a sender that never finishes is dropped
            pollfd readable[2] = {{client, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
            // A timeout, a poll error or a wake-up ends the read with the message not complete.
            if (::poll(readable, 2, static_cast<int>(left.count())) <= 0 || readable[1].revents != 0)
                break;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // A read of 0 means the sender shut its writing side, which marks the end of the
                // message; a read error does not.
                complete = got == 0;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
            if (text.size() > kMaxHandOverBytes)
                break;
        }
        if (text.find('\0') != std::string::npos)
            complete = false; // a path with a NUL would be cut short: refused
        // The handler runs on this thread before the answer is sent, so the sender's wait covers
        // the handling.
        if (complete && handler_)
            handler_(text);
        // An incomplete message gets no answer; closing the socket makes the sender's read return
        // 0, and it reports failure.
        if (complete)
            WriteAll(client, "1", 1);
        ::close(client);
    }
}

// Connecting is retried every 50 ms until waitSeconds have passed; with waitSeconds 0 only one
// attempt is made.
bool HandOverToRunningInstance(const std::string& commandLine, const std::filesystem::path& folder,
                               int waitSeconds) {
    const sockaddr_un address = SocketAddress(folder / "leafwright.sock");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    int fd = -1;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        ::close(fd);
        fd = -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The running instance holds the lock but may not listen yet: poll again shortly.
        ::usleep(50 * 1000);
    }
    // Shutting the writing side is what marks the end of the message for the receiving side.
    bool handled = WriteAll(fd, commandLine.data(), commandLine.size()) && ::shutdown(fd, SHUT_WR) == 0;
    if (handled) {
        char answer = 0;
        ssize_t got = 0;
        do {
            got = ::recv(fd, &answer, 1, 0); // waits as long as the running instance needs
        } while (got < 0 && errno == EINTR);
        // Only the single byte "1" counts as handled; an early close or an error gives false.
        handled = got == 1 && answer == '1';
    }
    ::close(fd);
    return handled;
}

} // namespace lw
