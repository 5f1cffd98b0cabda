// `leafwright publish`, `info`, --help and --version, run as the real program from a program folder
// of the test's own: every target, the usage errors, failed jobs that leave nothing behind, and a
// publish while an editor instance runs on another project.
#include "media/ImageTestFiles.h"
#include "media/PageImport.h"
#include "model/Project.h"
#include "publish/PackageReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Declared here so that posix_spawn in EditorProcess passes on the test's own environment,
// including the HOME and XDG_* values the fixture sets, to the editor it starts.
extern char** environ;

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Reads the whole file in binary mode. A file that cannot be opened inserts nothing, so the result
// is an empty string rather than an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wraps the text in single quotes for the shell. Each quote inside becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s' and reaches the program as one argument.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Lists one level only, without recursion. The names are sorted so that tests can compare them to
// fixed vectors whatever order the directory returns.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// status stays -1 when the shell did not end with a normal exit, for example when it was killed by
// a signal.
struct Result {
    int status = -1;
    std::string out, err;
};

class PublishCommandLine : public ::testing::Test {
public:
    // Works inside a folder named after the current test. The folder is removed first, so files
    // left by an earlier failed run of the same test cannot affect the checks.
    PublishCommandLine() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(LW_TEST_TMP) / "publish-cli" / info->name();
        fs::remove_all(folder);
        program = folder / "program";
        for (const fs::path& sub : {program, folder / "home", folder / "books", out})
            fs::create_directories(sub);
        // The runtime folder holds the editor's socket, whose path must be short.
        char runtime[] = "/tmp/lw-cli-XXXXXX";
        // mkdtemp fills in the X's inside the array itself and returns that array, or null if it
        // fails. The result is kept so the destructor can remove it.
        runFolder = ::mkdtemp(runtime);
        // A program folder of its own, so the program's Log/ and Temp/ are the test's.
        const fs::path installed(LW_PROGRAM_DIR);
        std::error_code linked;
        // A hard link is tried first, and the error_code overload does not throw. If linking
        // fails, for example across file systems, the executable is copied instead.
        fs::create_hard_link(installed / "leafwright", program / "leafwright", linked);
        if (linked)
            fs::copy_file(installed / "leafwright", program / "leafwright");
        // Only links to the installed resources are placed here, so the Log/ and Temp/ folders the
        // program makes beside itself land in the test's folder.
        for (const char* entry : {"res", "skin", "web", "flmres.dat"})
            fs::create_symlink(installed / entry, program / entry);
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runFolder.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "home" / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "home" / "config").c_str(), 1);
        // book and out are set by default member initializers, which run before this body, and
        // their folders were created in the loop above.
        MakeBook(book, 3);
    }

    // The runtime folder is always removed. The test folder is kept after a failure so its outputs
    // can be inspected.
    ~PublishCommandLine() override {
        fs::remove_all(runFolder);
        if (!HasFailure())
            fs::remove_all(folder);
    }

    // A book of `pages` photos imported as the editor imports them, saved at `file`.
    void MakeBook(const fs::path& file, int pages) {
        // Photos are named after the project's stem and written beside it. For example,
        // Missing.lwr with 2 pages gives "Missing photo 1.jpg" and "Missing photo 2.jpg".
        std::vector<fs::path> photos;
        for (int i = 1; i <= pages; ++i) {
            photos.push_back(file.parent_path() / (file.stem().string() + " photo " + std::to_string(i) + ".jpg"));
            WriteImage(photos.back(), 1200, 900, Format::Jpeg);
        }
        TProject project;
        // Working copies made by the import go to folder/import, away from the program's Temp/.
        ImportPages(project, photos, folder / "import");
        project.SaveToFile(file);
    }

    // Runs the program through the shell from inside folder. stdout and stderr go to files that
    // are read back, and each run overwrites the files of the previous one.
    Result Run(const std::vector<std::string>& args) const {
        std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted((program / "leafwright").string());
        for (const std::string& arg : args)
            command += " " + Quoted(arg);
        command += " >" + Quoted((folder / "stdout").string()) + " 2>" + Quoted((folder / "stderr").string());
        // std::system returns a wait status, not the program's exit code. WIFEXITED and
        // WEXITSTATUS decode it into that code.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder / "stdout"),
                ReadText(folder / "stderr")};
    }

    // Passes the options in `more` after the standard ones, so every case publishes book to
    // out/Book.
    Result Publish(const std::string& target, const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args{"publish", book.string(), "--target", target, "--out", (out / "Book").string()};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }

    fs::path folder, program, runFolder;
    // Built from the test's name, because folder is only assigned in the constructor body. The
    // result is the same path as folder / "out".
    fs::path out = fs::path(LW_TEST_TMP) / "publish-cli" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() / "out";
    fs::path book = out.parent_path() / "books" / "Holiday.lwr";
};

TEST_F(PublishCommandLine, EachTargetWritesItsFilesAndNamesThem) {
    struct Case {
        std::string target;
        std::vector<std::string> files; // in the output folder
        std::vector<std::string> printed;
    };
    // files is in the sorted order that Names returns. printed is the order the program prints in,
    // which for html puts the package before the page.
    const std::vector<Case> cases{
        {"html", {"Book.html", "Book.swf"}, {"Book.swf", "Book.html"}},
        {"swf", {"Book.swf"}, {"Book.swf"}},
        {"exe", {"Book.swf"}, {"Book.swf"}},
        {"screensaver", {"Book.swf"}, {"Book.swf"}},
        {"xml", {"images", "project.xml", "texture"}, {"project.xml"}},
    };
    const std::string projectBefore = ReadText(book);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Clears the folder for each target, so Names sees only the files that target wrote.
        fs::remove_all(out);
        fs::create_directories(out);
        const Result result = Publish(c.target);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Names(out), c.files);
        std::string printed;
        for (const std::string& name : c.printed)
            printed += (out / name).string() + "\n";
        EXPECT_EQ(result.out, printed);
        EXPECT_THAT(result.err, HasSubstr("leafwright: [ 10%] process image... page 1 of 3\n"));
        EXPECT_THAT(result.err, HasSubstr("leafwright: [100%] process build file...\n"));
        if (c.target != "xml") {
            const TPackage package = ReadPackage(out / "Book.swf");
            EXPECT_THAT(package.ProjectXml, HasSubstr("IsExport=\"True\""));
        } else {
            // One image per page: the book was made with 3 pages. project.xml refers to the images
            // folder by its full path.
            EXPECT_EQ(Names(out / "images").size(), 3u);
            EXPECT_THAT(ReadText(out / "project.xml"), HasSubstr((out / "images").string()));
        }
    }
    // The project file is never changed; the log of the publishes is the command line's own.
    EXPECT_EQ(ReadText(book), projectBefore);
    // The publish logs to publish1.txt, not to the editor's log1.txt, and leaves no Temp/ folder
    // behind.
    EXPECT_THAT(ReadText(program / "Log" / "publish1.txt"), HasSubstr("[host]:Export Success."));
    EXPECT_FALSE(fs::exists(program / "Log" / "log1.txt"));
    EXPECT_FALSE(fs::exists(program / "Temp"));
}

TEST_F(PublishCommandLine, TheBooksSettingsCanBeGivenOnTheCommandLine) {
    // Uses both forms of option: a separate value (--quality 300) and an attached one
    // (--width=640).
    const Result result = Publish("html", {"--quality", "300", "--width=640", "--height", "480"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string page = ReadText(out / "Book.html");
    EXPECT_THAT(page, HasSubstr("640"));
    EXPECT_THAT(page, HasSubstr("480"));
    const TPackage package = ReadPackage(out / "Book.swf");
    EXPECT_THAT(package.ProjectXml, HasSubstr("SwfWd=\"640\""));
    EXPECT_THAT(package.ProjectXml, HasSubstr("PhotoQuality=\"300\""));
    // The page pictures were made at 300 pixels: the whole package is small.
    EXPECT_LT(fs::file_size(out / "Book.swf"), 200'000u);
}

TEST_F(PublishCommandLine, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::string project = book.string();
    const std::string target = (out / "Book").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Matching is by substring, so some cases check only the start of the message. "HTML" being
    // rejected shows that target names are case-sensitive.
    const std::vector<Case> cases{
        {{"publish", project, "--target", "pdf", "--out", target},
         "unknown target 'pdf': choose html, swf, exe, screensaver or xml"},
        {{"publish", project, "--target", "email", "--out", target}, "unknown target 'email'"},
        {{"publish", project, "--target", "HTML", "--out", target}, "unknown target 'HTML'"},
        {{"publish", project, "--target", "html", "--out", target, "--quality", "750"},
         "--quality: '750' is not one of 0 (original size), 2000, 1500, 1200, 1024, 900, 800, 600, 400, 300, 200, 100"},
        {{"publish", project, "--target", "html", "--out", target, "--quality", "9e2"}, "--quality: '9e2'"},
        {{"publish", project, "--target", "html", "--out", target, "--width", "0"},
         "--width: '0' is not a whole number from 1 to 2000"},
        {{"publish", project, "--target", "html", "--out", target, "--height", "2001"}, "--height: '2001'"},
        {{"publish", project, "--target", "html", "--out", target, "--width", "-5"}, "--width: '-5'"},
        {{"publish", project, "--target", "html"}, "--out FOLDER/NAME is missing"},
        {{"publish", project, "--out", target}, "--target is missing"},
        {{"publish", "--target", "html", "--out", target}, "which project? give BOOK.lwr"},
        {{"publish", project, project, "--target", "html", "--out", target}, "one project at a time"},
        {{"publish", project, "--target", "html", "--out", target, "--force"}, "unknown option '--force'"},
        {{"publish", project, "--out", target, "--target"}, "--target needs a value"},
        {{"publish", project, "--target", "swf", "--target", "html", "--out", target}, "--target is given twice"},
        {{"publish", project, "--target", "html", "--out", (out / "").string()}, "names no file: give FOLDER/NAME"},
        {{"publish", project, "--target", "html", "--out", (out / "a:b").string()}, "the file name 'a:b' contains"},
        {{"info"}, "info: give one package"},
        {{"info", "a.swf", "b.swf"}, "info: give one package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, ::testing::StartsWith("leafwright: "));
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_THAT(result.err, HasSubstr("Try 'leafwright --help'."));
        EXPECT_EQ(result.out, "");
        // out was created empty by the constructor, so an empty listing means the usage error
        // wrote nothing.
        EXPECT_TRUE(Names(out).empty());
    }
}

TEST_F(PublishCommandLine, FailedJobsExitWithOneAndLeaveNothingBehind) {
    const fs::path broken = folder / "books" / "Broken.lwr";
    // A project whose width is not a number, so reading the project fails.
    std::ofstream(broken) << "<Project><BookSetting SwfWd=\"wide\"/></Project>";
    const fs::path missingPhoto = folder / "books" / "Missing.lwr";
    MakeBook(missingPhoto, 2);
    // Removing the second photo makes the Missing book fail at page 2, after progress lines have
    // already been printed.
    fs::remove(folder / "books" / "Missing photo 2.jpg");
    // A folder that existed before must be the only entry left after each failed publish.
    fs::create_directories(out / "kept");
    struct Case {
        fs::path project;
        std::string target;
        fs::path out;
        std::string message;
    };
    const std::vector<Case> cases{
        {folder / "books" / "Nowhere.lwr", "html", out / "Book", "Nowhere.lwr\": No such file or directory"},
        {broken, "html", out / "Book", "is not a number: \"wide\""},
        {book, "html", out / "no such folder" / "Book",
         "cannot write to the output folder \"" + (out / "no such folder").string() + "\": no such folder"},
        {missingPhoto, "html", out / "Book", "Failed to publish, because "},
        {missingPhoto, "xml", out / "Book", "Failed to publish, because "},
        {missingPhoto, "swf", out / "Book", "Failed to publish, because page 2 photo: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project.filename().string() + " " + c.target);
        const Result result = Run({"publish", c.project.string(), "--target", c.target, "--out", c.out.string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // One line for the failure itself, after any progress lines.
        const std::string last = result.err.substr(result.err.rfind("leafwright: "));
        EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Names(out), std::vector<std::string>{"kept"});
    }
    // An older book of the same name stays as it was when the new one fails.
    std::ofstream(out / "Book.swf") << "the book published last week";
    EXPECT_EQ(Run({"publish", missingPhoto.string(), "--target", "html", "--out", (out / "Book").string()}).status, 1);
    EXPECT_EQ(ReadText(out / "Book.swf"), "the book published last week");
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Book.swf", "kept"}));
}

TEST_F(PublishCommandLine, HelpVersionAndInfo) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"leafwright publish BOOK.lwr --target TARGET --out FOLDER/NAME", "leafwright info",
                             "  screensaver  ", "  xml  ", "[--port N] [--no-browser] [BOOK.lwr]"})
        EXPECT_THAT(help.out, HasSubstr(text));
    // publish --help must print exactly the same text as --help.
    EXPECT_EQ(Run({"publish", "--help"}).out, help.out);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "leafwright " LW_VERSION "\n");

    ASSERT_EQ(Publish("swf").status, 0);
    const Result info = Run({"info", (out / "Book.swf").string()});
    EXPECT_EQ(info.status, 0) << info.err;
    // info reports fields in JSON form, and "length" must equal the package's size on disk.
    EXPECT_THAT(info.out, HasSubstr("\"length\":" + std::to_string(fs::file_size(out / "Book.swf")) + ","));
    EXPECT_THAT(info.out, HasSubstr("\"resourceBlockOffset\":"));
    const Result notAPackage = Run({"info", book.string()});
    EXPECT_EQ(notAPackage.status, 1);
    EXPECT_THAT(notAPackage.err, HasSubstr("leafwright: Damaged book package"));
}

// The editor's process, started with a project and stopped with SIGTERM.
class EditorProcess {
public:
    // Starts the editor with stdout in `output` and stderr in the same path plus ".err". "--port
    // 0" is passed and "--no-browser" keeps a browser from opening.
    EditorProcess(const fs::path& program, const fs::path& project, const fs::path& output) : output_(output) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (output.string() + ".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string exe = (program / "leafwright").string();
        std::vector<std::string> args{exe, "--no-browser", "--port", "0", project.string()};
        std::vector<char*> argv;
        // argv points into the strings held in args, which stay alive until posix_spawn has
        // returned.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn(&pid_, exe.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
    }
    // If Stop was never called, the editor is killed with SIGKILL and then reaped, so no process
    // outlives the test.
    ~EditorProcess() {
        if (pid_ > 0 && !stopped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Polls the editor's stdout up to 600 times, 50 ms apart, which is about 30 seconds, waiting
    // for the line that shows it is serving.
    bool WaitUntilServing() const {
        for (int i = 0; i < 600; ++i) {
            if (ReadText(output_).find("Editor: http://127.0.0.1:") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool Running() const {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs. Any other value means it has
        // ended or the call failed, and the details are reported.
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended != 0)
            ADD_FAILURE() << "waitpid: " << ended << " signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                          << " exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return ended == 0;
    }
    // Sends SIGTERM and blocks until the editor ends. Returns its exit code, or -1 if a signal
    // ended it. stopped_ keeps the destructor from killing it again.
    int Stop() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        stopped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    fs::path output_;
    pid_t pid_ = -1;
    bool stopped_ = false;
};

TEST_F(PublishCommandLine, APublishNeitherNeedsNorDisturbsARunningEditor) {
    const fs::path other = folder / "books" / "Other.lwr";
    MakeBook(other, 1);
    EditorProcess editor(program, other, folder / "editor.out");
    ASSERT_TRUE(editor.WaitUntilServing());
    // The editor writes log1.txt when it starts. Its text is kept so the log can be checked again
    // after the publish.
    const std::string editorLog = ReadText(program / "Log" / "log1.txt");
    ASSERT_THAT(editorLog, HasSubstr("[Host]: Start Leafwright"));

    const Result result = Publish("html");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(out / "Book.swf"));
    EXPECT_TRUE(fs::is_regular_file(out / "Book.html"));

    // The editor goes on as before: its log not rotated and without the publish's lines, nothing
    // handed over, its Temp/ still there; the publish wrote its own log.
    EXPECT_TRUE(editor.Running());
    // No log2.txt means the publish did not rotate the editor's log.
    EXPECT_FALSE(fs::exists(program / "Log" / "log2.txt"));
    const std::string editorLogAfter = ReadText(program / "Log" / "log1.txt");
    EXPECT_THAT(editorLogAfter, HasSubstr("[Host]: Start Leafwright"));
    EXPECT_THAT(editorLogAfter, Not(HasSubstr("handed over")));
    EXPECT_THAT(editorLogAfter, Not(HasSubstr("Export")));
    // The editor's Temp/ must survive, even though a publish on its own leaves none behind.
    EXPECT_TRUE(fs::is_directory(program / "Temp"));
    EXPECT_THAT(ReadText(program / "Log" / "publish1.txt"), HasSubstr("[host]:Export Success."));
    // The editor must end cleanly on SIGTERM, with exit code 0.
    EXPECT_EQ(editor.Stop(), 0);
}

} // namespace
} // namespace lw::test
