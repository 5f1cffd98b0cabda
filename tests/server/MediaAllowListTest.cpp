// The list of user files the page may read: canonical paths, missing files left out, a link to a
// listed file allowed only as the file it leads to, a replaced list forgetting the old files, and
// files added one by one.
#include "server/MediaAllowList.h"

#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lw::test {
namespace {

namespace fs = std::filesystem;

TEST(MediaAllowList, HoldsTheCanonicalFilesOfTheLastList) {
    const fs::path folder = fs::path(LW_TEST_TMP) / "server" / "MediaAllowList";
    fs::remove_all(folder);
    fs::create_directories(folder / "pics");
    WriteFileSafely(folder / "pics/sky.jpg", "sky");
    WriteFileSafely(folder / "pics/sea.jpg", "sea");
    fs::create_symlink(folder / "pics/sky.jpg", folder / "link.jpg");
    const fs::path sky = fs::canonical(folder / "pics/sky.jpg");
    const fs::path sea = fs::canonical(folder / "pics/sea.jpg");

    TMediaAllowList list;
    EXPECT_FALSE(list.Allows(sky));
    list.Replace({folder / "pics/../pics/sky.jpg", folder / "missing.jpg", folder / "pics", "", folder / "link.jpg"});
    EXPECT_TRUE(list.Allows(sky));
    EXPECT_FALSE(list.Allows(sea));
    EXPECT_FALSE(list.Allows(folder / "pics"));
    EXPECT_FALSE(list.Allows(folder / "missing.jpg"));
    EXPECT_FALSE(list.Allows(folder / "link.jpg")); // the server asks with canonical paths only

    list.Replace({sea});
    EXPECT_FALSE(list.Allows(sky));
    EXPECT_TRUE(list.Allows(sea));

    // Added files join the list, as the files they lead to; missing ones and folders do not.
    list.Add(folder / "link.jpg");
    list.Add(folder / "missing.jpg");
    list.Add(folder / "pics");
    EXPECT_TRUE(list.Allows(sky));
    EXPECT_TRUE(list.Allows(sea));
    EXPECT_FALSE(list.Allows(folder / "pics"));
}

} // namespace
} // namespace lw::test
