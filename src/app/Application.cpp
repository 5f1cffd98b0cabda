// Start-up and shutdown of the host process: the command line, one instance per desktop (a second
// start hands its command line over and ends), the log and the system report, the editor server
// and its channels, the main window and its project commands, opening the editor in a browser,
// and the message loop until the user or a signal ends it.
#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/EditCommands.h"
#include "app/MainForm.h"
#include "app/MissingFileCheck.h"
#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "app/PublishCli.h"
#include "app/PublishCommands.h"
#include "app/SettingsCommands.h"
#include "appearance/Catalogue.h"
#include "appearance/LookFiles.h"
#include "appearance/PickerForm.h"
#include "appearance/SaveTemplateForm.h"
#include "log/CvnLog.h"
#include "log/SystemReport.h"
#include "loop/MessageLoop.h"
#include "model/Config.h"
#include "platform/DesktopIntegration.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/PrivateRedirect.h"
#include "platform/ProcessLimits.h"
#include "platform/SingleInstance.h"
#include "platform/StopSignals.h"
#include "server/Channel.h"
#include "server/MediaAllowList.h"
#include "server/Server.h"
#include "server/SocketFlashControl.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"
#include "update/UpdateForm.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace lw {

namespace {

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

// Runs a function when the scope ends, also by an error.
struct RunAtExit {
    const std::function<void()>& run;
    ~RunAtExit() { run(); }
};

// The page the browser is started on, in the runtime folder (or a fresh private folder when no
// runtime folder can be trusted): the editor's address with its token stays off command lines.
struct EditorRedirect {
    std::filesystem::path file;
    std::filesystem::path madeFolder; // removed at exit when the program made it
    ~EditorRedirect() {
        std::error_code ignored;
        if (!file.empty())
            std::filesystem::remove(file, ignored);
        if (!madeFolder.empty())
            std::filesystem::remove(madeFolder, ignored);
    }
};

void WriteEditorRedirect(EditorRedirect& redirect, const std::string& url) {
    std::filesystem::path folder;
    try {
        folder = InstanceRuntimeFolder();
    } catch (const std::runtime_error&) {
        folder = redirect.madeFolder = MakePrivateFolder();
    }
    redirect.file = WritePrivateRedirect(folder, url);
}

// The editor in its own browser window: a Chromium app window when Chromium is installed, else
// the desktop's browser. `url` is the private redirect file's address.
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
    // publish, info, --help, --version: tools that run without the editor and end.
    if (const std::optional<int> status = RunCommandLineTool(argc, argv))
        return *status;
    CommandLine commandLine;
    try {
        commandLine = ParseCommandLine(argc, argv);
    } catch (const std::runtime_error& error) {
        std::cerr << "leafwright: " << error.what() << "\n" << kEditorUsage << std::endl;
        return 2;
    }
    // One instance per desktop: a second start hands its command line to the running one, waits
    // until it has been handled, and ends without showing anything. Only the process that becomes
    // the running instance begins a new run of the log; a hand-over appends to the running one's.
    std::unique_ptr<TInstanceLock> instance;
    std::string noLock;
    try {
        instance = std::make_unique<TInstanceLock>();
    } catch (const std::runtime_error& error) {
        noLock = error.what();
    }
    const bool handsOver = instance && !instance->IsFirst();
    StartProgramLog(handsOver ? LogStart::HandOver : LogStart::NewRun);
    if (!noLock.empty())
        AppLog().WriteLine("[Host]: Error: no single-instance lock: " + noLock);
    if (handsOver) {
        instance.reset();
        std::error_code error;
        const std::string text = AbsoluteHandOver(JoinCommandLine(commandLine.arguments),
                                                  std::filesystem::current_path(error));
        return HandOverToRunningInstance(text) ? 0 : 1;
    }
    const std::uint64_t openFiles = RaiseOpenFileLimit();
    IgnoreFileSizeSignal();
    WriteSystemReport(AppLog());
    AppLog().WriteLine("[Host]: Start Leafwright");
    AppLog().WriteLine("[Host]: open files allowed: " + std::to_string(openFiles));

    MessageLoop loop;
    // Before any other thread starts, so all inherit the mask.
    TStopSignals quitter([&loop](int signal) {
        AppLog().WriteLine("[Host]: signal " + std::to_string(signal) + " received, quitting");
        loop.Quit();
    });
    TMediaAllowList lookFiles; // read by the server's thread: made before it, gone after it
    TMediaAllowList chosenFiles; // what the user chose in the host's file dialogs during this run
    TMediaAllowList templateThumbnails; // the user's saved templates the catalogue offers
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
                             .openUrl = [](const std::string& address) { return OpenURL(address); },
                             .recoveryFolder = UserDataFolder() / "Recovery"}));
    TProjectCommands& commands = *mainForm.Commands();
    // The editor page going away never ends the program; unsaved changes go to the recovery copy.
    editorChannel.OnDisconnected = [&commands] { commands.PageGone(); };
    mainForm.SetPages(std::make_unique<TPageCommands>(
        commands, mainForm.Editor(), ui, PageCommandsSetup{.programFolder = ProgramFolder(),
                                                    .tempFolder = WritableFolder() / "Temp",
                                                    .keptCopies = UserCacheFolder() / "copies"}));
    mainForm.Pages()->Attach();
    AttachMissingFileCheck(commands, ui, WritableFolder() / "Temp");
    commands.ShowUpdate = [&ui] {
        ShowUpdateForm(ui, ProgramUpdateSetup([](const std::string& address) { OpenURL(address); }));
    };
    mainForm.SetPublish(std::make_unique<TPublishCommands>(
        mainForm.Editor(), ui,
        PublishSetup{.programFolder = ProgramFolder(),
                     .tempFolder = WritableFolder() / "Temp",
                     .documentsFolder = UserDocumentsFolder(),
                     .project = [&commands]() -> TProject& { return commands.Project(); },
                     .isModified = [&commands] { return commands.IsModified(); },
                     .setModified = [&commands](bool modified) { commands.SetModified(modified); }}));
    mainForm.SetSettings(std::make_unique<TSettingsCommands>(
        mainForm.Editor(), ui,
        SettingsSetup{.project = [&commands]() -> TProject& { return commands.Project(); },
                      .config = [&commands]() -> TConfig& { return commands.Config(); },
                      .setModified = [&commands] { commands.SetModified(true); }}));
    TSettingsCommands& settings = *mainForm.Settings();
    commands.ShowBookSettings = [&settings] { settings.TitleBarSettingClick(); };
    TPickers pickers(ui, server, ProgramFolder());
    commands.ShowPicker = [&pickers, &commands, &mainForm](const std::string& key) {
        if (pickers.Show(key, commands.Project(), mainForm.Editor()) == ModalResult::OK)
            commands.SetModified(true);
    };
    // The files of the project's look may be read by the page's previews: the list follows the
    // project after every request of the editor and every command of the title strip.
    // The music dialog's preview may be read while it plays.
    // The thumbnails of the user's templates, which lie outside the program folder when it is an
    // installed one, may be read by the gallery.
    server.SetMediaFilter([&lookFiles, &chosenFiles, &templateThumbnails, &settings](const std::filesystem::path& file) {
        return lookFiles.Allows(file) || chosenFiles.Allows(file) || templateThumbnails.Allows(file) ||
               settings.AllowsMedia(file);
    });
    mainForm.Pages()->OnFileChosen = [&chosenFiles](const std::filesystem::path& file) { chosenFiles.Add(file); };
    // Every edit can be undone: the project's state is recorded after each request and command.
    TEditCommands edits(commands);
    commands.UndoEdit = [&edits] { edits.Undo(); };
    commands.RedoEdit = [&edits] { edits.Redo(); };
    const std::function<void()> refreshLookFiles = [&lookFiles, &commands, &edits] {
        lookFiles.Replace(LookFiles(commands.Project()));
        edits.AfterRequest();
    };
    mainForm.Editor().SetRequestRunner([&mainForm, refreshLookFiles](const std::string& request) {
        const RunAtExit refresh{refreshLookFiles};
        mainForm.DispatchRequest(request);
    });
    ui.SetHandler(std::string(ui_message::MainCommand), [&commands, refreshLookFiles](const nlohmann::json& message) {
        const auto name = message.find("name");
        if (name == message.end() || !name->is_string()) {
            AppLog().WriteLine("[Host]: refused a /ui message: main.command needs a \"name\"");
            return;
        }
        const RunAtExit refresh{refreshLookFiles};
        commands.MainCommand(name->get<std::string>());
    });
    ui.OnPageConnected = [&commands] { commands.SendMainState(); };
    // Templates and styles: the catalogue when the editor is ready (again after a template is
    // saved, so the editor offers it), and the Save As Template dialog. The user's templates are
    // kept in the writable folder.
    commands.SendCatalogue = [&mainForm, &templateThumbnails] {
        templateThumbnails.Replace(CustomTemplateThumbnails(ProgramFolder(), WritableFolder()));
        SendCatalogue(mainForm.Editor(), ProgramFolder(), WritableFolder());
    };
    commands.SaveStyleAs = [&commands, &ui] {
        ShowSaveTemplateDialog(ui, commands.Project(), ProgramFolder(), WritableFolder(),
                               [&commands] { commands.SendCatalogue(); });
    };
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
    std::cout << "Editor: " << server.EditorUrl() << std::endl;
    AppLog().WriteLine("[Host]: editor served on 127.0.0.1:" + std::to_string(server.Port()));
    EditorRedirect redirect;
    try {
        WriteEditorRedirect(redirect, server.EditorUrl());
    } catch (const std::runtime_error& error) {
        AppLog().WriteLine(std::string("[Host]: Error: ") + error.what());
    }
    const std::string url = redirect.file.empty() ? std::string() : FileAddress(redirect.file);
    if (commandLine.openBrowser && url.empty()) {
        std::cerr << "leafwright: open the address above in a browser" << std::endl;
    } else if (commandLine.openBrowser) {
        try {
            OpenEditorWindow(url);
        } catch (const std::runtime_error& error) {
            AppLog().WriteLine(std::string("[Host]: Error: ") + error.what());
            std::cerr << "leafwright: " << error.what() << "; open the address above in a browser" << std::endl;
        }
    }

    // A second start: with a command line, open it as a project; without, show the editor page
    // again when no page is connected (a closed browser window can be reached again this way).
    // An instance that cannot listen (a runtime folder path too long for a socket, say) runs on
    // without hand-overs rather than ending.
    const bool openBrowser = commandLine.openBrowser;
    if (instance) {
        try {
            instance->Listen([&loop, &commands, &ui, &editorChannel, url, openBrowser, refreshLookFiles](const std::string& text) {
                try {
                    loop.Send([&] {
                        if (!text.empty()) {
                            AppLog().WriteLine("[Host]: a second start handed over: " + text);
                            const RunAtExit refresh{refreshLookFiles};
                            commands.CopyData(text);
                        } else if (!ui.IsConnected() || !editorChannel.IsConnected()) {
                            AppLog().WriteLine("[Host]: a second start asks for the editor page");
                            if (openBrowser && !url.empty())
                                OpenEditorWindow(url);
                        }
                    });
                } catch (const MessageLoop::LoopEnded&) {
                    // the program is ending; the second start just ends too
                } catch (const std::exception& error) {
                    AppLog().WriteLine(std::string("[Host]: Error: ") + error.what());
                }
            });
        } catch (const std::runtime_error& error) {
            AppLog().WriteLine(std::string("[Host]: Error: a second start cannot hand over: ") + error.what());
        }
    }

    loop.Run();
    if (instance)
        instance->StopListening();
    editorChannel.OnDisconnected = nullptr;
    commands.FormDestroy();
    server.Stop();
    AppLog().WriteLine("[Host]: quit");
    return 0;
}

} // namespace lw
