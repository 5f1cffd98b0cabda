// Program, writable and user folders: the XDG user folders file, the data folder fallback and the
// choice of the writable folder.
#include "platform/Paths.h"

#include "platform/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using lw::test::FreshFolder;

namespace {

// One row of the table: the text of a user folders file, the folder's name as it sits between
// "XDG_" and "_DIR" in that text, and the path expected back, std::nullopt where the text gives no
// usable entry.
struct UserDirCase {
    const char* text;
    const char* name;
    std::optional<fs::path> expected;
};

} // namespace

TEST(Paths, FindUserDirReadsTheXdgUserFoldersFile) {
    const fs::path home = "/home/ann";
    const std::string usual =
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
        "XDG_PICTURES_DIR=\"/srv/photos/ann/\"\n";
    // The rows trace the parsing rules. A leading $HOME is replaced by the home folder, and a
    // trailing separator is dropped, so "$HOME/" gives the home folder itself. Spaces around '=',
    // a CRLF ending and escaped quotes are accepted, and a commented line is skipped in favour of
    // a later one. Unquoted, relative or unterminated values give nothing, and so do empty or
    // garbled text and "$HOMEWORK", where HOME is not followed by a separator.
    const UserDirCase cases[] = {
        {usual.c_str(), "DOCUMENTS", home / "Dokumente"},
        {usual.c_str(), "PICTURES", fs::path("/srv/photos/ann")},
        {usual.c_str(), "MUSIC", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "DOCUMENTS", home},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/My Files\"\r\n", "DOCUMENTS", home / "My Files"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Say \\\"hi\\\"\"", "DOCUMENTS", home / "Say \"hi\""},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DOCUMENTS_DIR=\"$HOME/New\"", "DOCUMENTS", home / "New"},
        {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", "DOCUMENTS", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "DOCUMENTS", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"relative/x\"\n", "DOCUMENTS", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"\n", "DOCUMENTS", std::nullopt},
        {"", "DOCUMENTS", std::nullopt},
        {"\x01\xff garbage = = \"", "DOCUMENTS", std::nullopt},
    };
    // Streaming the row's text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(lw::FindUserDir(c.text, c.name, home), c.expected) << c.text;
}

TEST(Paths, UserFoldersComeFromUserDirsElseTheHomeFolder) {
    // HOME and XDG_CONFIG_HOME are pointed into a fresh folder. Before any user-dirs.dirs exists
    // there, both folders fall back to the home folder's usual names.
    const auto folder = FreshFolder("paths-user-dirs");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    EXPECT_EQ(lw::UserDocumentsFolder(), folder / "home" / "Documents");
    EXPECT_EQ(lw::UserPicturesFolder(), folder / "home" / "Pictures");

    // Once the file exists, it names only the documents folder, so the pictures folder keeps its
    // home default rather than going missing.
    fs::create_directories(folder / "config");
    std::ofstream(folder / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
    EXPECT_EQ(lw::UserDocumentsFolder(), folder / "home" / "Docs");
    EXPECT_EQ(lw::UserPicturesFolder(), folder / "home" / "Pictures");
}

// XDG_DATA_HOME is used only when it is absolute; otherwise HOME/.local/share is used.
// "leafwright" is appended in both cases.
TEST(Paths, UserDataFolderFollowsXdgDataHome) {
    ::setenv("HOME", "/home/ann", 1);
    ::setenv("XDG_DATA_HOME", "/data/ann", 1);
    EXPECT_EQ(lw::UserDataFolder(), fs::path("/data/ann/leafwright"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(lw::UserDataFolder(), fs::path("/home/ann/.local/share/leafwright"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(lw::UserDataFolder(), fs::path("/home/ann/.local/share/leafwright"));
}

TEST(Paths, WritableFolderFallsBackWhenTheProgramFolderCannotBeWritten) {
    const auto folder = FreshFolder("paths-writable");
    const fs::path data = folder / "data";
    // A writable, existing program folder is chosen itself. A missing path, a plain file or a
    // read-only folder falls back to the data folder.
    EXPECT_EQ(lw::ChooseWritableFolder(folder, data), folder);
    EXPECT_EQ(lw::ChooseWritableFolder(folder / "missing", data), data);
    std::ofstream(folder / "plain-file") << "x";
    EXPECT_EQ(lw::ChooseWritableFolder(folder / "plain-file", data), data);
    // Only a non-root run can show a permission refusal, so the read-only case is skipped under
    // the superuser.
    if (::geteuid() != 0) {  // permissions do not stop the superuser
        fs::create_directories(folder / "read-only");
        fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(lw::ChooseWritableFolder(folder / "read-only", data), data);
        // Owner rights are restored so that a later FreshFolder can empty the folder.
        fs::permissions(folder / "read-only", fs::perms::owner_all);
    }
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // An installed program folder is never written to, whoever runs the program.
    fs::create_directories(folder / "installed");
    // With the marker file present, the data folder is chosen even though this folder is writable.
    std::ofstream(folder / "installed" / lw::kInstalledMarker) << "installed by the package";
    EXPECT_EQ(lw::ChooseWritableFolder(folder / "installed", data), data);
}

TEST(Paths, ProgramFolderHoldsTheRunningExecutable) {
    // ProgramFolder resolves to the folder of the running test binary, whose file name is
    // test_platform.
    EXPECT_TRUE(fs::is_regular_file(lw::ProgramFolder() / "test_platform"));
    EXPECT_TRUE(lw::ProgramFolder().has_filename());  // no trailing separator
}
