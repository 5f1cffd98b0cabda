// One Leafwright per desktop: an exclusive lock file and a local socket in the user's runtime
// folder. The first start holds the lock and listens; a second start hands its joined command
// line over the socket and waits until the running instance has handled it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lw {

// Why `folder` may not hold the instance's lock, socket and private files; empty when it is a
// folder (not a link) owned by this user and closed to everyone else.
std::string PrivateFolderProblem(const std::filesystem::path& folder);

// `xdgRuntime` when it is an absolute path to a private folder of the user, else `fallback`
// (made 0700 when missing) when that is one. Throws std::runtime_error saying what is wrong with
// `fallback` otherwise: another user's folder is never used.
std::filesystem::path ChooseRuntimeFolder(const char* xdgRuntime, const std::filesystem::path& fallback);

// ChooseRuntimeFolder of $XDG_RUNTIME_DIR and /tmp/leafwright-UID.
std::filesystem::path InstanceRuntimeFolder();

// The command line a second start hands over: every argument followed by one space, trimmed.
std::string JoinCommandLine(const std::vector<std::string>& args);

// A handed-over path as the running instance must read it: a relative one is made absolute from
// the second start's own folder `workingFolder` (the running instance's folder is another).
std::string AbsoluteHandOver(const std::string& commandLine, const std::filesystem::path& workingFolder);

// The most a hand-over connection may take, from connect to its end: a sender slower than this
// is dropped, so it cannot hold up the starts after it.
inline constexpr int kHandOverSeconds = 5;

// The running instance's side. The lock is held for the object's life; the kernel releases it
// when the process ends in any way, so a killed instance leaves nothing that blocks a new start.
class TInstanceLock {
public:
    // Called on the listener's thread with the handed-over text ("" for a start without
    // arguments); must return only when the request has been handled. A text holding a NUL
    // byte is refused unhandled.
    using HandOverHandler = std::function<void(const std::string& commandLine)>;

    // Takes the lock in `folder`; IsFirst() tells whether this process got it. Throws
    // std::runtime_error when the folder or the lock file cannot be made.
    explicit TInstanceLock(std::filesystem::path folder = InstanceRuntimeFolder());
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    bool IsFirst() const { return lockFd_ >= 0; }
    const std::filesystem::path& SocketPath() const { return socketPath_; }

    // First instance only: starts accepting hand-overs; one at a time, in arrival order.
    void Listen(HandOverHandler handler);
    // Stops accepting; a hand-over being handled finishes first.
    void StopListening();

private:
    void Serve();

    std::filesystem::path folder_;
    std::filesystem::path socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    HandOverHandler handler_;
    std::thread thread_;
};

// The second start's side: sends `commandLine` to the instance listening in `folder` and waits
// until it has been handled. Returns false when no instance answers within `waitSeconds` (the
// first instance may still be starting, so connecting is retried meanwhile).
bool HandOverToRunningInstance(const std::string& commandLine,
                               const std::filesystem::path& folder = InstanceRuntimeFolder(), int waitSeconds = 30);

} // namespace lw
