// The raw file layer of publishing: a new file takes its name only when committed, and a source
// whose size differs from the size taken earlier is an error, not a wrong copy.
#include "publish/FileStreams.h"

#include "publish/PublishFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace lw {
namespace {

using test::PatternBytes;
using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The old bytes stay under the target name until Commit, so a reader never sees a partly written
// book. Length counts the appended bytes: 4 + 4 = 8.
TEST(ReplacingFile, TakesTheTargetNameOnlyOnCommit) {
    TTestFolder folder;
    WriteBytes(folder / "book.swf", "older book");
    {
        TReplacingFile out(folder / "book.swf");
        out.Append("new ");
        out.Append("book");
        EXPECT_EQ(out.Length(), 8u);
        EXPECT_EQ(ReadBytes(folder / "book.swf"), "older book");
        out.Commit();
    }
    EXPECT_EQ(ReadBytes(folder / "book.swf"), "new book");
    // A listing that holds only book.swf shows that committing left no other entry in the folder.
    EXPECT_THAT(folder.Listing(), ElementsAre("book.swf"));
}

// A name at the full length must still be written, committed and be the only entry afterwards.
TEST(ReplacingFile, TargetWithTheLongestFileName) {
    TTestFolder folder;
    const std::string name = std::string(251, 'b') + ".swf"; // 255 bytes, the most a name may have
    TReplacingFile out(folder / name);
    out.Append("book");
    out.Commit();
    EXPECT_EQ(ReadBytes(folder / name), "book");
    EXPECT_THAT(folder.Listing(), ElementsAre(name));
}

// Leaving the scope without Commit drops the 100000 appended bytes. The old target is unchanged,
// and it is still the only file, so nothing was left behind.
TEST(ReplacingFile, AbandonedFileLeavesTargetAndFolderAsTheyWere) {
    TTestFolder folder;
    WriteBytes(folder / "book.swf", "older book");
    {
        TReplacingFile out(folder / "book.swf");
        out.Append(PatternBytes(100000, 1));
    }
    EXPECT_EQ(ReadBytes(folder / "book.swf"), "older book");
    EXPECT_THAT(folder.Listing(), ElementsAre("book.swf"));
}

TEST(ReplacingFile, UnwritablePlacesGiveTheTargetAndTheReason) {
    TTestFolder folder;
    WriteBytes(folder / "a-file", "x");
    std::filesystem::create_directory(folder / "locked");
    // With owner read and execute but no write bit, creating an entry inside fails for an ordinary
    // user.
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::filesystem::path target;
        const char* reason;
    } cases[] = {
        {folder / "missing" / "book.swf", "No such file or directory"},
        {folder / "a-file" / "book.swf", "Not a directory"},
        {folder / "locked" / "book.swf", "Permission denied"},
    };
    for (const auto& c : cases) {
        // The superuser ignores the missing write bit, so that case would succeed; it is skipped
        // rather than reported as a failure.
        if (::geteuid() == 0 && c.target.parent_path() == folder / "locked")
            continue; // the superuser writes into read-only folders
        try {
            TReplacingFile out(c.target);
            ADD_FAILURE() << "created a file at " << c.target;
        } catch (const std::runtime_error& e) {
            // The message must quote the full target path, then give the system's error text, such
            // as "Cannot write \".../missing/book.swf\": No such file or directory".
            EXPECT_THAT(e.what(), HasSubstr("Cannot write \"" + c.target.string() + "\": " + c.reason));
        }
    }
}

TEST(ReplacingFile, CopiesWholeFilesOfEverySize) {
    TTestFolder folder;
    std::string expected;
    TReplacingFile out(folder / "joined");
    // The sizes 0, 1, one mebibyte plus 17, and three mebibytes cover an empty copy, a single
    // byte, and a size that does not end on a mebibyte. Each part is appended after the one
    // before, so the result must equal their concatenation.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{(1 << 20) + 17}, std::size_t{3 << 20}}) {
        const std::string bytes = PatternBytes(size, static_cast<unsigned>(size));
        WriteBytes(folder / "part", bytes);
        TInputFile in(folder / "part");
        AppendFile(out, in, size, "part");
        expected += bytes;
    }
    out.Commit();
    EXPECT_EQ(ReadBytes(folder / "joined"), expected);
}

TEST(ReplacingFile, CopiesFromAnotherFileSystem) {
    // Copies between file systems cannot always go through the kernel; the buffer takes over.
    if (!std::filesystem::is_directory("/dev/shm"))
        GTEST_SKIP() << "no /dev/shm here";
    // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the new folder's path. A
    // null result means no folder was made.
    char pattern[] = "/dev/shm/lw-publish-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path shm = pattern;
    TTestFolder folder;
    // Two mebibytes plus 5 bytes, so the copy does not end on a mebibyte.
    const std::string bytes = PatternBytes((2 << 20) + 5, 9);
    WriteBytes(shm / "part", bytes);
    {
        TInputFile in(shm / "part");
        TReplacingFile out(folder / "joined");
        AppendFile(out, in, bytes.size(), "part");
        out.Commit();
    }
    std::filesystem::remove_all(shm);
    EXPECT_EQ(ReadBytes(folder / "joined"), bytes);
}

TEST(ReplacingFile, SourceThatChangedSizeIsAnErrorNamingIt) {
    TTestFolder folder;
    const std::string bytes = PatternBytes(5000, 4);
    struct Case {
        const char* what;
        std::uint64_t measured;                         // the size taken at the first look
        std::function<void(const std::filesystem::path&)> afterOpen; // change while being read
        const char* message;
    } cases[] = {
        {"grew before", 4000, nullptr, "(4000 bytes when it was measured, now 5000)"},
        {"shrank before", 6000, nullptr, "(6000 bytes when it was measured, now 5000)"},
        {"grew while read", 5000,
         [&](const std::filesystem::path& p) { WriteBytes(p, bytes + "more"); },
         "(5000 bytes when it was measured, now 5004)"},
        {"shrank while read", 5000,
         [&](const std::filesystem::path& p) { std::filesystem::resize_file(p, 1000); },
         "(5000 bytes when it was measured, now 1000)"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "photo.jpg", bytes);
        TInputFile in(folder / "photo.jpg");
        // The file is rewritten or cut only after it was opened, so the change shows up only while
        // it is being read.
        if (c.afterOpen)
            c.afterOpen(folder / "photo.jpg");
        // Each case opens a fresh writer for book.swf that is never committed.
        TReplacingFile out(folder / "book.swf");
        try {
            AppendFile(out, in, c.measured, "page 2 photo");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("page 2 photo: file \"" + (folder / "photo.jpg").string() +
                                            "\" changed while the package was written"))
                << c.what;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
        }
    }
    // Only photo.jpg remains, so none of the four abandoned writers left a book.swf or any other
    // file behind.
    EXPECT_THAT(folder.Listing(), ElementsAre("photo.jpg"));
}

TEST(InputFile, VanishedOrUnreadableFileIsAnErrorNamingIt) {
    TTestFolder folder;
    std::filesystem::create_directory(folder / "a-folder");
    struct Case {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {folder / "gone.jpg", "No such file or directory"},
        {folder / "a-folder", "Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            // Both a missing path and a folder must fail when the file is constructed, not at its
            // first read.
            TInputFile in(c.file);
            ADD_FAILURE() << "opened " << c.file;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Cannot open \"" + c.file.string() + "\": " + c.reason));
        }
    }
}

TEST(InputFile, ReadExactlyPastTheEndNamesTheOffset) {
    TTestFolder folder;
    WriteBytes(folder / "small", "0123456789");
    TInputFile in(folder / "small");
    // The arguments are offset, then length: the 4 bytes from offset 3 of "0123456789" are "3456".
    EXPECT_EQ(in.ReadExactly(3, 4), "3456");
    try {
        // Offset 8 plus 4 is 12, which is past the 10-byte file. It must throw rather than return
        // the two bytes "89".
        in.ReadExactly(8, 4);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("4 bytes at offset 8 lie past its end"));
    }
}

} // namespace
} // namespace lw
