// The application log: rotation over starts, the exact line format, whole lines from two threads,
// and lines lost without harm when they cannot be written.
#include "log/CvnLog.h"

#include "platform/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using lw::test::FreshFolder;
using lw::test::ReadText;

namespace {

// std::getline drops each '\n', and a final newline does not add an empty last entry.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only direct entries are listed. The set is sorted, so the comparison ignores directory order.
std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A 19-character stamp, three spaces, then the message; group 1 is the stamp and group 2 the
// message.
const std::regex kLinePattern(R"((\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})   (.*))");

} // namespace

// StartAppLog with no mode rotates on every call. After 11 starts exactly log1 to log10 remain and
// the first run's line is gone.
TEST(CvnLog, ElevenStartsKeepTheLastTenRuns) {
    const auto folder = FreshFolder("log-eleven-starts") / "Log";
    for (int run = 1; run <= 11; ++run) {
        lw::StartAppLog(folder);
        lw::AppLog().WriteLine("run " + std::to_string(run));
    }
    std::set<std::string> expected;
    for (int n = 1; n <= 10; ++n)
        expected.insert("log" + std::to_string(n) + ".txt");
    EXPECT_EQ(FileNames(folder), expected);
    // log1 is the newest run, log10 the oldest one held; run 1 is gone.
    for (int n = 1; n <= 10; ++n) {
        const auto lines = ReadLines(folder / ("log" + std::to_string(n) + ".txt"));
        ASSERT_EQ(lines.size(), 1u) << "log" << n;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[0], match, kLinePattern)) << lines[0];
        // 12 - n maps log1 to run 11 and log10 to run 2.
        EXPECT_EQ(match[2], "run " + std::to_string(12 - n));
    }
}

// Starting creates the missing "nested" and "Log" folders and an empty log1.txt, and AppLog then
// names that file.
TEST(CvnLog, StartCreatesAnEmptyCurrentFile) {
    const auto folder = FreshFolder("log-start-empty") / "nested" / "Log";
    lw::StartAppLog(folder);
    ASSERT_TRUE(fs::exists(folder / "log1.txt"));
    EXPECT_EQ(fs::file_size(folder / "log1.txt"), 0u);
    EXPECT_EQ(lw::AppLog().FileName(), folder / "log1.txt");
}

TEST(CvnLog, AHandOverStartLeavesTheRunningInstancesLinesInPlace) {
    // The running instance keeps writing to log1.txt; a second start that only hands over its
    // command line appends there too and rotates nothing, so the running session keeps its lines.
    const auto folder = FreshFolder("log-hand-over");
    lw::StartAppLog(folder, lw::LogStart::NewRun);
    lw::AppLog().WriteLine("before");
    for (int start = 0; start < 10; ++start) {
        lw::StartAppLog(folder, lw::LogStart::HandOver);
        lw::AppLog().WriteLine("hand-over " + std::to_string(start));
    }
    lw::AppLog().WriteLine("after");
    EXPECT_EQ(FileNames(folder), (std::set<std::string>{"log1.txt"}));
    const auto lines = ReadLines(folder / "log1.txt");
    // Twelve lines: "before", the ten hand-over lines and "after".
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_TRUE(lines.front().ends_with("   before"));
    EXPECT_TRUE(lines.back().ends_with("   after"));
}

// Control characters are written as \n, \r or \xNN (NUL, BEL, ESC and DEL shown here), so a
// message cannot start a line of its own. Tab, UTF-8 bytes and a literal backslash are written
// unchanged.
TEST(CvnLog, MessagesCannotForgeLinesAndAreWrittenEscaped) {
    struct Case {
        std::string message;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"one\n2026-01-01 00:00:00   [Host]: forged", "one\\n2026-01-01 00:00:00   [Host]: forged"},
        {"cr\rlf\r\n", "cr\\rlf\\r\\n"},
        {std::string("nul\0bell\x07", 9) + "\x1b[31mred\x7f", "nul\\x00bell\\x07\\x1b[31mred\\x7f"},
        {"tab\tstays, so do \xC3\xBC and \\n", "tab\tstays, so do \xC3\xBC and \\n"},
    };
    const auto folder = FreshFolder("log-escaped");
    // A TCvnLog made on a path writes there directly; no rotation is involved.
    lw::TCvnLog log(folder / "log1.txt");
    for (const Case& c : cases)
        log.WriteLine(c.message);
    const auto lines = ReadLines(folder / "log1.txt");
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, kLinePattern)) << lines[i];
        EXPECT_EQ(match[2], cases[i].written) << i;
    }
}

// A message 1000 bytes over the cap is cut, keeps its content up to the cut, and ends with a note
// counting exactly the 1000 dropped bytes.
TEST(CvnLog, ALongMessageIsCutWithANote) {
    const auto folder = FreshFolder("log-long-line");
    lw::TCvnLog log(folder / "log1.txt");
    log.WriteLine(std::string(lw::TCvnLog::kMaxLogLineBytes + 1000, 'a'));
    const auto lines = ReadLines(folder / "log1.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(std::string(100, 'a') + " ... (1000 more bytes not logged)"));
    EXPECT_LT(lines[0].size(), lw::TCvnLog::kMaxLogLineBytes + 100);
}

// A pre-existing 0644 log1.txt is rotated into log2.txt by the start, and both files must end up
// as owner read and write only.
TEST(CvnLog, LogFilesArePrivateToTheUser) {
    const auto folder = FreshFolder("log-private");
    { std::ofstream(folder / "log1.txt") << "an older run's line\n"; }
    fs::permissions(folder / "log1.txt", fs::perms(0644));
    lw::StartAppLog(folder);
    lw::AppLog().WriteLine("new run");
    for (const char* name : {"log1.txt", "log2.txt"}) {
        lw::AppLog().WriteLine("again");
        EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << name;
    }
}

// Each chunk stays 100 bytes under the line cap, so no line is cut. Writing twice a file's worth
// of lines plus three forces two size rotations and three files, no line is lost, and each file
// may exceed the size limit by at most one line.
TEST(CvnLog, TheCurrentFileIsRotatedBySize) {
    const auto folder = FreshFolder("log-by-size");
    lw::StartAppLog(folder);
    const std::string chunk(lw::TCvnLog::kMaxLogLineBytes - 100, 'x');
    const std::size_t lines = lw::TCvnLog::kMaxLogFileBytes / chunk.size() * 2 + 3;
    for (std::size_t i = 0; i < lines; ++i)
        lw::AppLog().WriteLine(chunk);
    EXPECT_EQ(FileNames(folder), (std::set<std::string>{"log1.txt", "log2.txt", "log3.txt"}));
    std::size_t kept = 0;
    for (const char* name : {"log1.txt", "log2.txt", "log3.txt"}) {
        EXPECT_LE(fs::file_size(folder / name), lw::TCvnLog::kMaxLogFileBytes + lw::TCvnLog::kMaxLogLineBytes) << name;
        kept += ReadLines(folder / name).size();
    }
    EXPECT_EQ(kept, lines);
}

TEST(CvnLog, LineFormatIsStampThreeSpacesMessage) {
    const auto folder = FreshFolder("log-line-format");
    lw::TCvnLog log(folder / "log1.txt");
    // Stamps are checked against every second from before to after, since the clock can tick
    // between the writes.
    const std::time_t before = std::time(nullptr);
    log.WriteLine("[Host]: Start Leafwright");
    log.WriteLine("");
    log.WriteLine("Seite \xC3\xBC ber 100%");
    const std::time_t after = std::time(nullptr);

    const std::string text = ReadText(folder / "log1.txt");
    const auto lines = ReadLines(folder / "log1.txt");
    ASSERT_EQ(lines.size(), 3u);
    // Exactly one LF per line and no CR anywhere, so lines end in the Unix way.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(text.find('\r'), std::string::npos);

    const std::vector<std::string> messages = {"[Host]: Start Leafwright", "", "Seite \xC3\xBC ber 100%"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, kLinePattern)) << lines[i];
        EXPECT_EQ(match[2], messages[i]);
        bool stampInRange = false;
        for (std::time_t t = before; t <= after; ++t)
            stampInRange = stampInRange || match[1] == lw::FormatLogStamp(t);
        EXPECT_TRUE(stampInRange) << match[1];
    }
    // The separator line is exactly the stamp and three spaces.
    EXPECT_EQ(lines[1].size(), 19u + 3u);
}

TEST(CvnLog, StampIsLocalTimeWithFourDigitYear) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Under UTC, timestamp 0 gives the epoch itself.
    EXPECT_EQ(lw::FormatLogStamp(0), "1970-01-01 00:00:00");
    EXPECT_EQ(lw::FormatLogStamp(1'781'265'309), "2026-06-12 11:55:09");
    // Local time: two hours east of UTC the last second of the year is already in the next one.
    ::setenv("TZ", "UTC-2", 1);
    ::tzset();
    EXPECT_EQ(lw::FormatLogStamp(1'781'265'309), "2026-06-12 13:55:09");
    // This instant is 2026-12-31 23:59:58 in UTC, so with the zone two hours east it already falls
    // in 2027.
    EXPECT_EQ(lw::FormatLogStamp(1'798'761'598), "2027-01-01 01:59:58");
    ::unsetenv("TZ");
    ::tzset();
}

// Two threads share one TCvnLog. Every line must match the full pattern, which fails if the writes
// interleave within a line, and each thread's counter must rise by one in file order.
TEST(CvnLog, TwoThreadsWriteWholeLines) {
    const auto folder = FreshFolder("log-two-threads");
    lw::TCvnLog log(folder / "log1.txt");
    constexpr int kLinesEach = 10'000;
    auto writer = [&log](char name) {
        for (int i = 0; i < kLinesEach; ++i)
            log.WriteLine(std::string(1, name) + " " + std::to_string(i) + " " + std::string(40, name));
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();

    const auto lines = ReadLines(folder / "log1.txt");
    ASSERT_EQ(lines.size(), 2u * kLinesEach);
    // Index 0 counts thread 'a' and index 1 counts thread 'b'.
    int next[2] = {0, 0};
    const std::regex message(R"(([ab]) (\d+) ([ab]{40}))");
    for (const auto& line : lines) {
        std::smatch whole, parts;
        ASSERT_TRUE(std::regex_match(line, whole, kLinePattern)) << line;
        const std::string text = whole[2];
        ASSERT_TRUE(std::regex_match(text, parts, message)) << line;
        const char name = parts[1].str()[0];
        ASSERT_EQ(parts[3].str(), std::string(40, name)) << line;
        // Each thread's lines appear in the order that thread wrote them.
        ASSERT_EQ(std::stoi(parts[2]), next[name - 'a']++) << line;
    }
    EXPECT_EQ(next[0], kLinesEach);
    EXPECT_EQ(next[1], kLinesEach);
}

// Three cases: a log with no file, a file whose folder is missing, and a path taken by a folder.
// WriteLine must return without throwing and without creating the missing folder.
TEST(CvnLog, UnwritableLinesAreLostWithoutStoppingTheCaller) {
    const auto folder = FreshFolder("log-unwritable");
    lw::TCvnLog notOpened;
    EXPECT_NO_THROW(notOpened.WriteLine("lost"));

    // The log folder vanishes after the log was opened.
    lw::TCvnLog vanished(folder / "gone" / "log1.txt");
    EXPECT_NO_THROW(vanished.WriteLine("lost"));
    EXPECT_FALSE(fs::exists(folder / "gone"));

    // The log path is taken by a folder.
    fs::create_directories(folder / "log1.txt");
    lw::TCvnLog blocked(folder / "log1.txt");
    EXPECT_NO_THROW(blocked.WriteLine("lost"));
    EXPECT_TRUE(fs::is_directory(folder / "log1.txt"));

    // Writing goes on once the file can be written again.
    fs::remove(folder / "log1.txt");
    // The same object writes successfully once the folder is removed, so one failed write does not
    // disable the log for good.
    blocked.WriteLine("kept");
    const auto lines = ReadLines(folder / "log1.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("   kept"));
}

TEST(CvnLog, RotationLeavesForeignFilesAndGapsAlone) {
    const auto folder = FreshFolder("log-rotation-gaps");
    // Each file holds its own name as content, so each move can be traced afterward.
    for (const char* name : {"log1.txt", "log3.txt", "log10.txt", "notes.txt", "log11.txt"})
        std::ofstream(folder / name) << name;
    // Each logN for N from 1 to 9 moves to logN+1 and log10 is dropped. Gaps stay as they are, so
    // log1 becomes log2 and log3 becomes log4, while log11.txt and notes.txt are untouched.
    lw::RotateLogFiles(folder);
    EXPECT_EQ(FileNames(folder),
              (std::set<std::string>{"log2.txt", "log4.txt", "log11.txt", "notes.txt"}));
    EXPECT_EQ(ReadText(folder / "log2.txt"), "log1.txt");
    EXPECT_EQ(ReadText(folder / "log4.txt"), "log3.txt");
    EXPECT_EQ(ReadText(folder / "log11.txt"), "log11.txt");
}
