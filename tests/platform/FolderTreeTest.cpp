// Deleting a folder tree: nested folders, read-only files and folders, a missing folder, a file
// in place of the folder, and a symbolic link whose target must survive.
#include "platform/FolderTree.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

namespace fs = std::filesystem;

TEST(FolderTree, DeletesNestedAndReadOnlyEntries) {
    const fs::path root = test::FreshFolder("platform/FolderTree.Nested");
    const fs::path tree = root / "Temp";
    test::WriteText(tree / "a.jpg", "a");
    test::WriteText(tree / "sub" / "deeper" / "b.swf", "b");
    test::WriteText(tree / "locked" / "c.txt", "c");
    fs::permissions(tree / "a.jpg", fs::perms::owner_read, fs::perm_options::replace);
    fs::permissions(tree / "locked" / "c.txt", fs::perms::owner_read, fs::perm_options::replace);
    fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const fs::path outside = root / "kept.txt";
    test::WriteText(outside, "kept");
    fs::create_symlink(outside, tree / "link.txt");
    fs::create_directory_symlink(root, tree / "folder-link");

    EXPECT_TRUE(DeleteFolderTree(tree));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(test::ReadText(outside), "kept"); // links are removed, not followed
}

TEST(FolderTree, MissingFolderIsASuccessAndAFileIsNotAFolder) {
    const fs::path root = test::FreshFolder("platform/FolderTree.Missing");
    EXPECT_TRUE(DeleteFolderTree(root / "nothing"));
    test::WriteText(root / "file", "x");
    EXPECT_FALSE(DeleteFolderTree(root / "file"));
    EXPECT_TRUE(fs::exists(root / "file"));
}

} // namespace
} // namespace lw
