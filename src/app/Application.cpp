// Start-up and shutdown of the host process: the command line, the log, the editor server and
// its channels, the main window, opening the editor in a browser, and the message loop until
// the user or a signal ends it.
#include "app/Application.h"

#include "app/Dispatcher.h"
#include "app/FuncNameConst.h"
#include "app/MainForm.h"
#include "app/MessageLoop.h"
#include "log/CvnLog.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "server/Channel.h"
#include "server/Server.h"
#include "server/SocketFlashControl.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lw {

namespace {

constexpr const char* kUsage = "usage: leafwright [--port N] [--no-browser] [project.lwr]";

struct CommandLine {
    std::uint16_t port = 0;
    bool openBrowser = true;
    std::optional<std::string> project;
};

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-browser") {
            line.openBrowser = false;
        } else if (arg == "--port") {
            if (i + 1 >= argc)
                throw std::runtime_error("--port needs a number");
            const std::string value = argv[++i];
            if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(value) > 65535)
                throw std::runtime_error("--port: not a port number: '" + value + "'");
            line.port = static_cast<std::uint16_t>(std::stoul(value));
        } else if (arg.size() > 1 && arg.front() == '-') {
            throw std::runtime_error("unknown option '" + arg + "'");
        } else if (line.project) {
            throw std::runtime_error("more than one project given: '" + *line.project + "' and '" + arg + "'");
        } else {
            line.project = arg;
        }
    }
    return line;
}

// SIGINT and SIGTERM are blocked in every thread and taken by one waiting thread, which quits the
// loop. Children get the default mask back.
class SignalQuitter {
public:
    explicit SignalQuitter(MessageLoop& loop) {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        sigaddset(&signals_, SIGUSR1); // our own wake-up at exit
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
        thread_ = std::thread([this, &loop] {
            for (;;) {
                int signal = 0;
                if (sigwait(&signals_, &signal) != 0)
                    continue;
                if (signal == SIGUSR1)
                    return;
                AppLog().WriteLine("[Host]: signal " + std::to_string(signal) + " received, quitting");
                loop.Quit();
            }
        });
    }
    ~SignalQuitter() {
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }
    SignalQuitter(const SignalQuitter&) = delete;
    SignalQuitter& operator=(const SignalQuitter&) = delete;

private:
    sigset_t signals_;
    std::thread thread_;
};

// The editor in its own browser window: a Chromium app window when Chromium is installed, else
// the desktop's browser.
void OpenEditorWindow(const std::string& url) {
    for (const char* chromium : {"chromium", "chromium-browser"}) {
        if (!IsProgramOnPath(chromium))
            continue;
        std::vector<std::string> command{chromium, "--app=" + url};
        if (::geteuid() == 0)
            command.insert(command.begin() + 1, "--no-sandbox"); // Chromium refuses root otherwise
        StartDetached(command);
        return;
    }
    StartDetached({"xdg-open", url});
}

} // namespace

int RunApplication(int argc, char** argv) {
    CommandLine commandLine;
    try {
        commandLine = ParseCommandLine(argc, argv);
    } catch (const std::runtime_error& error) {
        std::cerr << "leafwright: " << error.what() << "\n" << kUsage << std::endl;
        return 2;
    }
    StartProgramLog();

    MessageLoop loop;
    SignalQuitter quitter(loop); // before any other thread starts, so all inherit the mask
    Server server({.programFolder = ProgramFolder(), .tempFolder = TempFolder(), .port = commandLine.port},
                  [&loop](Server::Task task) { loop.Post(std::move(task)); });
    Channel& editorChannel = server.OpenChannel(kEditorChannel);
    Channel& uiChannel = server.OpenChannel(kUiChannel);
    SocketFlashControl swfContainer(editorChannel);
    UiChannel ui(uiChannel, loop);
    TMainForm mainForm(loop, swfContainer, ProgramFolder());

    // The application's default error report: the text in a message box, and the loop goes on.
    auto reportError = [&ui](const std::string& message) {
        AppLog().WriteLine("[Host]: Error: " + message);
        ShowMessageBox(ui, message, kMainCaption, MsgButtons::OK, MsgIcon::Error);
    };
    loop.SetErrorReporter(reportError);
    mainForm.Editor().SetReporter([&ui](const std::string& message) {
        ShowMessageBox(ui, message, kMainCaption, MsgButtons::OK, MsgIcon::Error);
    });
    // Start-up completes when the editor reports that it is ready; the start-up notes it in the log
    // (the main window's own handling of "f2d_SWFInitEnd" runs through its request table).
    mainForm.Editor().SetRequestRunner([&mainForm](const std::string& request) {
        mainForm.DispatchRequest(request);
        if (request.find(fn::f2d_SWFInitEnd) != std::string::npos &&
            DecodeRequest(request).RequestName() == fn::f2d_SWFInitEnd)
            AppLog().WriteLine("[Host]: the editor is ready (f2d_SWFInitEnd)");
    });
    if (commandLine.project)
        AppLog().WriteLine("[Host]: project named on the command line: " + *commandLine.project);

    try {
        server.Start();
    } catch (const std::runtime_error& error) {
        AppLog().WriteLine(std::string("[Host]: Error: ") + error.what());
        std::cerr << "leafwright: " << error.what() << std::endl;
        return 1;
    }
    const std::string url = server.EditorUrl();
    std::cout << "Editor: " << url << std::endl;
    AppLog().WriteLine("[Host]: editor served on 127.0.0.1:" + std::to_string(server.Port()));
    if (commandLine.openBrowser) {
        try {
            OpenEditorWindow(url);
        } catch (const std::runtime_error& error) {
            AppLog().WriteLine(std::string("[Host]: Error: ") + error.what());
            std::cerr << "leafwright: " << error.what() << "; open the address above in a browser" << std::endl;
        }
    }

    loop.Run();
    server.Stop();
    AppLog().WriteLine("[Host]: quit");
    return 0;
}

} // namespace lw
