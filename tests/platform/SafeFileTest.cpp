// Safe file replacement: content replaced whole, failures leave the old file and no litter.
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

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
