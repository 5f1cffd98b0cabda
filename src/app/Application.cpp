// Start-up and shutdown of the host process: the command line, one instance per desktop (a second
// start hands its command line over and ends), the log and the system report, the editor server
// and its channels, the main window and its project commands, opening the editor in a browser,
// and the message loop until the user or a signal ends it.
#include "app/Application.h"

#include "app/MainForm.h"
#include "app/MessageLoop.h"
#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "model/Config.h"
#include "platform/DesktopIntegration.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "publish/PublishCommands.h"
#include "server/Channel.h"
#include "server/Server.h"
#include "server/SocketFlashControl.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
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
    // The arguments that are not options. The first start opens the first one; a second start
    // hands all of them over, joined with single spaces (a path the shell split at its spaces).
    std::vector<std::string> arguments;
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
        } else {
            line.arguments.push_back(arg);
        }
    }
    if (!line.arguments.empty())
        line.project = line.arguments.front();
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

    // One instance per desktop: a second start hands its command line to the running one, waits
    // until it has been handled, and ends without showing anything.
    std::unique_ptr<TInstanceLock> instance;
    try {
        instance = std::make_unique<TInstanceLock>();
    } catch (const std::runtime_error& error) {
        AppLog().WriteLine(std::string("[Host]: Error: no single-instance lock: ") + error.what());
    }
    if (instance && !instance->IsFirst()) {
        instance.reset();
        return HandOverToRunningInstance(JoinCommandLine(commandLine.arguments)) ? 0 : 1;
    }
    WriteSystemReport(AppLog());
    AppLog().WriteLine("[Host]: Start Leafwright");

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
    if (commandLine.project)
        AppLog().WriteLine("[Host]: project named on the command line: " + *commandLine.project);

    // The main window's project and commands; the page draws the window from their state.
    mainForm.SetCommands(std::make_unique<TProjectCommands>(
        mainForm.Editor(), ui,
        ProjectCommandsSetup{.programFolder = ProgramFolder(),
                             .tempFolder = WritableFolder() / "Temp",
                             .documentsFolder = UserDocumentsFolder(),
                             .configFile = TConfig::ProgramConfigFile(),
                             .configFolders = ProgramConfigFolders(),
                             .commandLineProject = commandLine.project,
                             .quit = [&loop] { loop.Quit(); },
                             .openUrl = [](const std::string& address) { return OpenURL(address); }}));
    TProjectCommands& commands = *mainForm.Commands();
    mainForm.SetPages(std::make_unique<TPageCommands>(
        commands, mainForm.Editor(), ui, PageCommandsSetup{.programFolder = ProgramFolder(), .tempFolder = WritableFolder() / "Temp"}));
    mainForm.Pages()->Attach();
    mainForm.SetPublish(std::make_unique<TPublishCommands>(
        mainForm.Editor(), ui,
        PublishSetup{.programFolder = ProgramFolder(),
                     .tempFolder = WritableFolder() / "Temp",
                     .documentsFolder = UserDocumentsFolder(),
                     .project = [&commands]() -> TProject& { return commands.Project(); },
                     .isModified = [&commands] { return commands.IsModified(); },
                     .setModified = [&commands](bool modified) { commands.SetModified(modified); }}));
    ui.SetHandler("main.command", [&commands](const nlohmann::json& message) {
        const auto name = message.find("name");
        if (name == message.end() || !name->is_string()) {
            AppLog().WriteLine("[Host]: refused a /ui message: main.command needs a \"name\"");
            return;
        }
        commands.MainCommand(name->get<std::string>());
    });
    ui.OnPageConnected = [&commands] { commands.SendMainState(); };
    RegisterFileAssociation(ProgramFolder() / "leafwright",
                            [](const std::string& problem) { AppLog().WriteLine("[Host]: " + problem); });
    commands.FormCreate();
    commands.FormShow();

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

    // A second start: with a command line, open it as a project; without, show the editor page
    // again when no page is connected (a closed browser window can be reached again this way).
    const bool openBrowser = commandLine.openBrowser;
    if (instance)
        instance->Listen([&loop, &commands, &ui, &editorChannel, url, openBrowser](const std::string& text) {
            try {
                loop.Send([&] {
                    if (!text.empty()) {
                        AppLog().WriteLine("[Host]: a second start handed over: " + text);
                        commands.CopyData(text);
                    } else if (!ui.IsConnected() || !editorChannel.IsConnected()) {
                        AppLog().WriteLine("[Host]: a second start asks for the editor page");
                        if (openBrowser)
                            OpenEditorWindow(url);
                    }
                });
            } catch (const MessageLoop::LoopEnded&) {
                // the program is ending; the second start just ends too
            } catch (const std::exception& error) {
                AppLog().WriteLine(std::string("[Host]: Error: ") + error.what());
            }
        });

    loop.Run();
    if (instance)
        instance->StopListening();
    commands.FormDestroy();
    server.Stop();
    AppLog().WriteLine("[Host]: quit");
    return 0;
}

} // namespace lw
