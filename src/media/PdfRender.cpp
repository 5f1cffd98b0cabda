// Starting the renderer process with its limits, talking to it line by line, and turning its
// errors, crashes and silences into messages.
#include "media/PdfRender.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace lw {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& file) { return "\"" + file.string() + "\""; }

// The sanitizers reserve terabytes of address space for their shadow memory, so an address-space
// limit would stop a sanitizer build's renderer before it starts: those builds run it without one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void RunChild(int socket, int devNull, const PdfRendererLimits& limits, char* const* argv) {
    // The kernel sends SIGKILL to the renderer when the host side that forked it goes away, so a
    // renderer is never left running on its own.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t none;
    sigemptyset(&none);
    // A blocked signal mask survives exec, so the mask is cleared here; otherwise a blocked
    // SIGXCPU from the soft CPU limit would not reach the renderer.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The renderer reads requests on standard input and answers on standard output, both over the
    // one socket end, and its diagnostics go to /dev/null. The copies made by dup2 do not carry
    // close-on-exec, so they survive execv even though both originals were opened with it.
    if (dup2(socket, STDIN_FILENO) < 0 || dup2(socket, STDOUT_FILENO) < 0 || dup2(devNull, STDERR_FILENO) < 0)
        _exit(127);
    // Closes every descriptor from 3 upwards, including the originals of the socket and /dev/null,
    // so nothing else the host has open reaches the renderer.
    close_range(3, ~0U, 0);
    const rlimit memory{limits.memoryBytes, limits.memoryBytes};
    // At cpuSeconds the kernel sends SIGXCPU; five seconds later, at the hard limit, it kills the
    // process outright.
    const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 5};
    const rlimit core{0, 0};
    // Any failed limit, like a failed exec, ends the child with status 127, which the host reports
    // as "the renderer ended unexpectedly (exit status 127)".
    if ((kLimitAddressSpace && setrlimit(RLIMIT_AS, &memory) != 0) || setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_CORE, &core) != 0)
        _exit(127);
    execv(argv[0], argv);
    _exit(127);
}

// Turns a waitpid status into text for the error message. For example, a renderer killed by
// SIGKILL gives "the renderer stopped (signal 9, Killed)".
std::string Describe(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "the renderer stopped (signal " + std::to_string(signal) + ", " + strsignal(signal) + ")";
    }
    if (WIFEXITED(status))
        return "the renderer ended unexpectedly (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "the renderer ended unexpectedly";
}

} // namespace

PdfRenderer::PdfRenderer(const fs::path& program, const fs::path& document, Facts facts, PdfRendererLimits limits)
    : document_(document), limits_(limits) {
    // Every error this constructor raises starts with this text, so the message always names the
    // document.
    const std::string doing = "Cannot read the document " + Quoted(document);
    // Checked before forking so a missing or non-executable renderer gets its own message instead
    // of a bare exit status 127.
    if (access(program.c_str(), X_OK) != 0)
        throw PdfRenderError(doing + ": the document renderer " + Quoted(program) + " is missing");
    std::vector<std::string> args{program.string()};
    if (facts == Facts::CountOnly)
        args.emplace_back("--count-only");
    // "--" ends the options, so a document path that begins with '-' is taken as a file and not as
    // an option.
    args.emplace_back("--");
    args.push_back(document.string());
    // These pointers point into the strings of `args`, which outlive the fork and the exec.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw PdfRenderError(doing + ": cannot start the renderer: " + std::strerror(errno));
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // No fork happens when /dev/null cannot be opened. pid stays -1, and errno from open is the
    // one reported.
    const pid_t pid = devNull < 0 ? -1 : fork();
    if (pid == 0)
        RunChild(sockets[1], devNull, limits_, argv.data());
    // Saved before the close calls below, which may change errno.
    const int error = errno;
    // The parent must drop the child's end. Otherwise, once the renderer exits, reads on
    // sockets[0] would never see end of file, and a crash would look like a hang.
    close(sockets[1]);
    if (devNull >= 0)
        close(devNull);
    if (pid < 0) {
        close(sockets[0]);
        throw PdfRenderError(doing + ": cannot start the renderer: " + std::strerror(error));
    }
    // From here on, the process and the socket belong to this object and are released by Kill.
    pid_ = pid;
    socket_ = sockets[0];

    try {
        // The first line is either an error message or the page count. With Facts::All, exactly
        // pageCount_ lines of page facts follow.
        const std::string first = ReadLine(doing);
        if (const auto message = ReadError(first))
            throw PdfRenderError(doing + ": " + *message);
        pageCount_ = ReadPageCount(first);
        if (facts == Facts::All) {
            pages_.reserve(static_cast<std::size_t>(pageCount_));
            for (int i = 0; i < pageCount_; ++i)
                pages_.push_back(ReadPageFacts(ReadLine(doing)));
        }
    } catch (const PdfProtocolError& error) {
        Kill();
        throw PdfRenderError(doing + ": " + error.what());
    } catch (...) {
        Kill();
        throw;
    }
}

PdfRenderer::~PdfRenderer() { Kill(); }

// Safe to call more than once: each handle is reset after it is released.
void PdfRenderer::Kill() {
    if (socket_ >= 0) {
        close(socket_);
        socket_ = -1;
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        // The process is reaped after SIGKILL so it does not stay behind as a zombie. An
        // interrupted wait is repeated.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

std::string PdfRenderer::EndReason() {
    // The renderer closed its side: give it a moment to end, then take its status.
    int status = 0;
    // Polls up to 200 times, 10 ms apart, so about two seconds. waitpid with WNOHANG returns 0
    // while the process is still running.
    for (int i = 0; i < 200; ++i) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return Describe(status);
        }
        // Any error other than an interruption, for example when the process was already reaped,
        // ends the wait early. In that case pid_ is kept, and Kill still signals and reaps it
        // later.
        if (done < 0 && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "the renderer closed its output and did not end";
}

// failure_ makes every later RenderPage refuse at once with the same reason, because the process
// is gone.
void PdfRenderer::Stop(const std::string& doing, const std::string& reason) {
    failure_ = reason;
    Kill();
    throw PdfRenderError(doing + ": " + reason);
}

std::string PdfRenderer::ReadLine(const std::string& doing) {
    // The deadline is set once per line, so a renderer that sends bytes slowly without a newline
    // still runs into answerTime.
    const auto deadline = std::chrono::steady_clock::now() + limits_.answerTime;
    for (;;) {
        // Bytes after the newline stay in buffer_ and are used by the next call.
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        // Only checked while no newline has been found, so buffer_ grows to at most about
        // kMaxPdfLineBytes plus one chunk.
        if (buffer_.size() > kMaxPdfLineBytes)
            Stop(doing, "the renderer sent a line longer than " + std::to_string(kMaxPdfLineBytes) + " bytes");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(limits_.answerTime).count();
            char text[32];
            // %g prints the limit without trailing zeros. The default of 60000 ms reads "60
            // seconds".
            std::snprintf(text, sizeof text, "%g", seconds);
            Stop(doing, std::string("the renderer gave no answer within ") + text + " seconds and was stopped");
        }
        pollfd wait{socket_, POLLIN, 0};
        // The wait is capped at 1,000,000 ms so the timeout fits an int. A timeout returns 0, and
        // the loop then checks the deadline again.
        const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1'000'000)));
        if (ready < 0 && errno != EINTR)
            Stop(doing, std::string("cannot read the renderer's answer: ") + std::strerror(errno));
        if (ready <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(socket_, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of 0 bytes means the renderer closed its end, usually because it ended. EndReason
        // finds out how.
        if (got <= 0) {
            const std::string reason = EndReason();
            Stop(doing, reason);
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

void PdfRenderer::WriteLine(const std::string& line, const std::string& doing) {
    const std::string text = line + "\n";
    std::size_t sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL makes a write to a renderer that has already gone fail with EPIPE, instead
        // of raising SIGPIPE in the host.
        const ssize_t wrote = send(socket_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            Stop(doing, EndReason());
        sent += static_cast<std::size_t>(wrote);
    }
}

// Messages count pages from 1, while `index` counts from 0.
void PdfRenderer::RenderPage(int index, PixelSize size, const fs::path& output) {
    const std::string doing =
        "Cannot render page " + std::to_string(index + 1) + " of the document " + Quoted(document_);
    if (!failure_.empty())
        throw PdfRenderError(doing + ": " + failure_);
    if (index < 0 || index >= pageCount_)
        throw PdfRenderError(doing + ": the document has " + std::to_string(pageCount_) + " pages");
    WriteLine(WriteRenderRequest({index, size, output}), doing);
    const std::string answer = ReadLine(doing);
    if (answer == kPdfDone)
        return;
    // An error line is the renderer reporting a failure it survived. The process stays, and later
    // pages can still be rendered.
    if (const auto message = ReadError(answer))
        throw PdfRenderError(doing + ": " + *message);
    // Any other answer means the two sides are out of step, so the renderer is stopped. Only the
    // first 80 characters are quoted.
    Stop(doing, "the renderer's answer is not \"done\": \"" + answer.substr(0, 80) + "\"");
}

} // namespace lw
