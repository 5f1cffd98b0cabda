// The ".lwr" file type: found in a globs file or a package file of any data folder, written to the
// user's data folder only when none is there, and a folder that cannot be written reported, not
// thrown.
#include "platform/DesktopIntegration.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

namespace fs = std::filesystem;

TEST(DesktopIntegration, FindsAnExistingRegistration) {
    const fs::path root = test::FreshFolder("platform/DesktopIntegration.Find");
    const fs::path user = root / "user", system = root / "system";
    EXPECT_FALSE(IsProjectTypeRegistered({user, system}));
    test::WriteText(system / "mime" / "globs2", "50:text/plain:*.txt\n50:application/x-other:*.lwr\n");
    EXPECT_TRUE(IsProjectTypeRegistered({user, system}));
    const fs::path other = root / "other";
    test::WriteText(other / "mime" / "packages" / "someone.xml", "<mime-info><mime-type type=\"a/b\"><glob pattern=\"*.lwr\"/></mime-type></mime-info>");
    EXPECT_TRUE(IsProjectTypeRegistered({other}));
    test::WriteText(root / "near" / "mime" / "globs2", "50:a/b:*.lwrx\n");
    EXPECT_FALSE(IsProjectTypeRegistered({root / "near"}));
}

TEST(DesktopIntegration, WritesTheTypeAndTheDesktopEntryOnce) {
    const fs::path root = test::FreshFolder("platform/DesktopIntegration.Write");
    const fs::path user = root / "data";
    WriteProjectType(user, "/opt/Leaf wright/leafwright");
    const std::string mime = test::ReadText(user / "mime/packages/leafwright-project.xml");
    EXPECT_NE(mime.find("<glob pattern=\"*.lwr\"/>"), std::string::npos);
    EXPECT_NE(mime.find(kProjectMimeType), std::string::npos);
    const std::string entry = test::ReadText(user / "applications/leafwright.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/Leaf wright/leafwright\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find(std::string("MimeType=") + kProjectMimeType + ";\n"), std::string::npos);
    // Now registered: the package file written above is found.
    EXPECT_TRUE(IsProjectTypeRegistered({user}));
}

TEST(DesktopIntegration, AFolderThatCannotBeWrittenIsReported) {
    const fs::path root = test::FreshFolder("platform/DesktopIntegration.Unwritable");
    test::WriteText(root / "data", "a file where the folder should be");
    EXPECT_THROW(WriteProjectType(root / "data", "/usr/bin/leafwright"), std::runtime_error);
}

} // namespace
} // namespace lw
