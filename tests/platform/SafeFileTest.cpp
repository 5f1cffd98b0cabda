// Safe file replacement: content replaced whole, failures leave the old file and no litter, links
// and permissions kept, leftovers of killed saves swept, a file size limit met with a message,
// streamed writes and the longest file names handled like the others.
#include "platform/ProcessLimits.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
fs::path FreshFolder(const std::string& name) {
    auto dir = fs::path(LW_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
} // namespace

TEST(SafeFile, ReplacesContentAndLeavesNoTemporary) {
    auto dir = FreshFolder("safe-replace");
    lw::WriteFileSafely(dir / "a.lwr", "old");
    lw::WriteFileSafely(dir / "a.lwr", "new content");
    EXPECT_EQ(lw::ReadWholeFile(dir / "a.lwr"), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(SafeFile, FailureKeepsTheOldFile) {
    auto dir = FreshFolder("safe-fail");
    lw::WriteFileSafely(dir / "a.lwr", "old");
    // The target is a non-empty folder: the rename fails after the new bytes were written.
    fs::create_directories(dir / "busy" / "x");
    EXPECT_THROW(lw::WriteFileSafely(dir / "busy", "data"), std::runtime_error);
    EXPECT_THROW(lw::WriteFileSafely(dir / "missing" / "a.lwr", "data"), std::runtime_error);
    EXPECT_EQ(lw::ReadWholeFile(dir / "a.lwr"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(SafeFile, ReadingAMissingFileNamesIt) {
    try {
        lw::ReadWholeFile("/nonexistent/x.lwr");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/x.lwr"), std::string::npos);
    }
}

// What a save keeps of the file it replaces, case by case: a symbolic link stays a link and the
// file it names gets the bytes; a private file stays private; a read-only copy becomes writable
// by its owner; a new file gets the usual mode.
TEST(SafeFile, ASaveKeepsTheLinkAndThePermissionsOfTheFileItReplaces) {
    auto dir = FreshFolder("safe-keeps");
    struct Case {
        std::string name;
        std::function<fs::path(const fs::path&)> make; // returns the path to save to
        fs::perms mode;                                 // of the file holding the bytes after
    };
    const std::vector<Case> cases = {
        {"private", [](const fs::path& d) {
             lw::WriteFileSafely(d / "private.lwr", "old");
             fs::permissions(d / "private.lwr", fs::perms(0600));
             return d / "private.lwr";
         }, fs::perms(0600)},
        {"group-readable", [](const fs::path& d) {
             lw::WriteFileSafely(d / "shared.lwr", "old");
             fs::permissions(d / "shared.lwr", fs::perms(0640));
             return d / "shared.lwr";
         }, fs::perms(0640)},
        {"read-only", [](const fs::path& d) {
             lw::WriteFileSafely(d / "copied.lwr", "old");
             fs::permissions(d / "copied.lwr", fs::perms(0440));
             return d / "copied.lwr";
         }, fs::perms(0640)},
        {"link", [](const fs::path& d) {
             fs::create_directories(d / "real");
             lw::WriteFileSafely(d / "real" / "book.lwr", "old");
             fs::permissions(d / "real" / "book.lwr", fs::perms(0600));
             fs::create_symlink("real/book.lwr", d / "link.lwr");
             return d / "link.lwr";
         }, fs::perms(0600)},
        {"link to a link", [](const fs::path& d) {
             fs::create_directories(d / "deep");
             lw::WriteFileSafely(d / "deep" / "book.lwr", "old");
             fs::create_symlink(d / "deep" / "book.lwr", d / "first.lwr");
             fs::create_symlink("first.lwr", d / "second.lwr");
             return d / "second.lwr";
         }, fs::perms(0644)},
    };
    ::umask(022);
    for (const Case& c : cases) {
        const fs::path saveTo = c.make(dir);
        const bool isLink = fs::is_symlink(saveTo);
        lw::WriteFileSafely(saveTo, "new " + c.name);
        EXPECT_EQ(fs::is_symlink(saveTo), isLink) << c.name;
        const fs::path holder = fs::canonical(saveTo);
        EXPECT_EQ(lw::ReadWholeFile(holder), "new " + c.name) << c.name;
        EXPECT_EQ(fs::status(holder).permissions() & fs::perms::all, c.mode) << c.name;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << c.name << ": " << entry.path();
    }
}

// Temporaries left by saves that were killed are removed by the next save of the same file;
// a young one (a save still under way) and those of other files stay.
TEST(SafeFile, LeftoversOfKilledSavesAreSweptByTheNextSave) {
    auto dir = FreshFolder("safe-sweep");
    lw::WriteFileSafely(dir / "book.lwr", "old");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const char* name : {".book.lwr.new-1a2b", ".book.lwr.new-ffff"}) {
        std::ofstream(dir / name) << "half";
        fs::last_write_time(dir / name, old);
    }
    std::ofstream(dir / ".book.lwr.new-young") << "in progress";
    std::ofstream(dir / ".other.lwr.new-1a2b") << "another file's";
    fs::last_write_time(dir / ".other.lwr.new-1a2b", old);
    lw::WriteFileSafely(dir / "book.lwr", "new");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"book.lwr", ".book.lwr.new-young", ".other.lwr.new-1a2b"}));
    fs::last_write_time(dir / ".book.lwr.new-young", old);
    EXPECT_EQ(lw::SweepReplacingLeftovers(dir / "book.lwr"), 1u);
}

// With a file size limit, a save that would pass it fails with a message and the process goes
// on (the signal that would end it is ignored at start); the old file stays.
TEST(SafeFile, ASaveBeyondTheFileSizeLimitFailsWithAMessage) {
    auto dir = FreshFolder("safe-fsize");
    lw::WriteFileSafely(dir / "book.lwr", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        lw::IgnoreFileSizeSignal();
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            lw::WriteFileSafely(dir / "book.lwr", std::string(64 * 1024, 'x'));
            ::_exit(2);
        } catch (const std::runtime_error& error) {
            ::_exit(std::string(error.what()).find("File too large") != std::string::npos ? 0 : 3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lw::ReadWholeFile(dir / "book.lwr"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A write through a stream lands whole, however many buffers it fills; one that fails half-way
// (the writer throws) keeps the old file and leaves nothing behind. The longest name a file may
// have is written like any other.
TEST(SafeFile, StreamedWritesAndTheLongestNames) {
    auto dir = FreshFolder("safe-stream");
    lw::WriteFileSafely(dir / "movie.swf", "old");
    std::string big;
    for (int i = 0; big.size() < 300 * 1024; ++i)
        big += std::to_string(i) + ',';
    lw::WriteFileThrough(dir / "movie.swf", [&](std::ostream& out) { out << big.substr(0, 1000) << big.substr(1000); });
    EXPECT_EQ(lw::ReadWholeFile(dir / "movie.swf"), big);
    EXPECT_THROW(lw::WriteFileThrough(dir / "movie.swf",
                                      [&](std::ostream& out) {
                                          out << big;
                                          throw std::runtime_error("writer failed");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(lw::ReadWholeFile(dir / "movie.swf"), big);
    const std::string longest = std::string(251, 'b') + ".lwr"; // 255 bytes, the most a name may have
    lw::WriteFileSafely(dir / longest, "old");
    lw::WriteFileThrough(dir / longest, [](std::ostream& out) { out << "new"; });
    EXPECT_EQ(lw::ReadWholeFile(dir / longest), "new");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"movie.swf", longest}));
}
