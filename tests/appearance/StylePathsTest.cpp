// Reading and writing the resource paths of style files: which paths are absolute, how relative
// ones are resolved against the program folder and how paths under it are made relative.
#include "appearance/StylePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lw::test {
namespace {

TEST(StylePaths, AbsoluteResolvedAndRelativeForms) {
    struct Case {
        std::string path;
        bool absolute;
        std::string resolved; // against /opt/lw
    };
    const std::vector<Case> cases{
        {"", false, ""},
        {"res/PageBg/x.jpg", false, "/opt/lw/res/PageBg/x.jpg"},
        {"res\\PageBg\\x.jpg", false, "/opt/lw/res/PageBg/x.jpg"},
        {"/home/ann/x.jpg", true, "/home/ann/x.jpg"},
        {"C:\\Pictures\\x.jpg", true, "C:/Pictures/x.jpg"},
        {"d:/x.jpg", true, "d:/x.jpg"},
        {"\\\\server\\share\\x.jpg", true, "//server/share/x.jpg"},
        {"//server/share/x.jpg", true, "//server/share/x.jpg"},
        {"x.jpg", false, "/opt/lw/x.jpg"},
        {"1:x.jpg", false, "/opt/lw/1:x.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAbsoluteStylePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(ResolveStylePath(c.path, "/opt/lw"), c.resolved) << c.path;
        EXPECT_EQ(ResolveStylePath(c.path, "/opt/lw/"), c.resolved) << c.path;
    }
}

TEST(StylePaths, PathsUnderTheProgramFolderBecomeRelative) {
    struct Case {
        std::string path, relative;
    };
    const std::vector<Case> cases{
        {"/opt/lw/res/PageBg/x.jpg", "res/PageBg/x.jpg"},
        {"/opt/lw/res\\PageBg\\x.jpg", "res/PageBg/x.jpg"},
        {"/opt/lwx/res/x.jpg", "/opt/lwx/res/x.jpg"}, // a folder that only starts with the same name
        {"/home/ann/x.jpg", "/home/ann/x.jpg"},
        {"C:\\Pictures\\x.jpg", "C:/Pictures/x.jpg"},
        {"res/PageBg/x.jpg", "res/PageBg/x.jpg"},
        {"/opt/lw/", "/opt/lw/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativeStylePath(c.path, "/opt/lw"), c.relative) << c.path;
        EXPECT_EQ(RelativeStylePath(c.path, "/opt/lw/"), c.relative) << c.path;
    }
}

} // namespace
} // namespace lw::test
