// The INI reader and what is read through it: control-bar margins from config.ini and page
// addresses from URL.cfg.
#include "model/Config.h"
#include "model/IniFile.h"

#include "platform/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using lw::test::FreshFolder;
using lw::test::WriteText;

// Spaces around the number and a leading sign are allowed, and 0x or 0X starts hexadecimal. Text
// left unparsed, a sign after 0x, a space after the sign and values beyond int give nullopt:
// 0x80000000 is 2147483648, one more than the largest int.
TEST(IniFile, ParsesIntegersAsDecimalOrHexadecimal) {
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"8", 8},          {" 12 ", 12},     {"+3", 3},          {"-4", -4},
        {"0", 0},          {"0x1A", 26},     {"0X10", 16},       {"0xff", 255},
        {"0x7FFFFFFF", 2147483647},          {"0x80000000", std::nullopt},
        {"", std::nullopt},                  {"0x", std::nullopt}, {"abc", std::nullopt},
        {"8px", std::nullopt},               {"1.5", std::nullopt}, {"0x-5", std::nullopt},
        {"99999999999", std::nullopt},       {"- 4", std::nullopt}, {"0x1G", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lw::ParseIniInteger(c.text), c.expected) << "'" << c.text << "'";
}

// The byte-order mark is skipped, lines before any section and lines without '=' are ignored, and
// ; and # lines are comments. Carriage returns, spaces around names and values, and surrounding
// quotes are removed.
TEST(IniFile, ReadsSectionsAndKeysLikeTheSystemReader) {
    const auto ini = lw::TIniFile::FromText(
        "\xEF\xBB\xBF"
        "orphan=before any section\n"
        "; a comment\n"
        "[Info]\r\n"
        "  left = 7 \r\n"
        "Title=\"quoted value\"\n"
        "Left=9\n"
        "no equals sign here\n"
        "# another comment\n"
        "[ Other ]\n"
        "Left=1\n"
        "[INFO]\n"
        "Right=5\n");
    EXPECT_EQ(ini.ReadString("Info", "Left"), "7");  // names without regard to case; first key wins
    EXPECT_EQ(ini.ReadString("info", "TITLE"), "quoted value");
    EXPECT_EQ(ini.ReadString("Other", "Left"), "1");
    // The second [INFO] is a repeat of Info under another case, so its Right is never seen.
    EXPECT_EQ(ini.ReadString("Info", "Right"), std::nullopt);  // only the first section of a name counts
    EXPECT_EQ(ini.ReadString("Info", "orphan"), std::nullopt);
    EXPECT_EQ(ini.ReadString("Missing", "Left"), std::nullopt);
    EXPECT_EQ(ini.ReadInteger("Info", "Left", 20), 7);
    // A value that is not an integer gives the default, as a missing key does.
    EXPECT_EQ(ini.ReadInteger("Info", "Title", 20), 20);
}

TEST(IniFile, BarMarginsFromConfigIni) {
    const auto folder = FreshFolder("ini-bar-margins");
    const struct {
        const char* name;
        const char* text;  // nullptr: no file at all
        lw::BarMargins expected;
    } cases[] = {
        {"only-left", "[Info]\nLeft=8\n", {8, 20, 10, 10}},
        {"all", "[Info]\nLeft=1\nRight=2\nTop=3\nBottom=4\n", {1, 2, 3, 4}},
        {"hexadecimal", "[Info]\nLeft=0x1A\nRight=0X0c\nTop=0x0\nBottom=12\n", {26, 12, 0, 12}},
        {"not-numbers", "[Info]\nLeft=abc\nRight=8px\nTop=\nBottom=0xZZ\n", {20, 20, 10, 10}},
        {"negative", "[Info]\nLeft=-8\nTop=-1\nRight=6\n", {20, 6, 10, 10}},
        {"other-section", "[Bar]\nLeft=8\n", {20, 20, 10, 10}},
        {"garbage", "\x01\xff\xfe[[[\n===\n[Info\nLeft=3", {20, 20, 10, 10}},
        {"empty", "", {20, 20, 10, 10}},
        {"missing", nullptr, {20, 20, 10, 10}},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / c.name / "config.ini";
        if (c.text) {
            fs::create_directories(file.parent_path());
            WriteText(file, c.text);
        }
        EXPECT_EQ(lw::ReadBarMargins(file), c.expected) << c.name;
    }
    // A folder where the file should be is no file: defaults.
    fs::create_directories(folder / "folder" / "config.ini");
    EXPECT_EQ(lw::ReadBarMargins(folder / "folder" / "config.ini"), lw::BarMargins{});
}

TEST(IniFile, PageAddressesFromUrlCfg) {
    const auto folder = FreshFolder("ini-url-cfg");
    const std::string fallback(lw::kDefaultHomePage);
    // Without the file each key gives kDefaultHomePage.
    EXPECT_EQ(lw::ReadURLConfig(folder / "URL.cfg", "HomePage"), fallback);
    EXPECT_EQ(lw::ReadURLConfig(folder / "URL.cfg", "HelpPage"), fallback);

    WriteText(folder / "URL.cfg",
              "[Other]\nHelpPage=http://wrong.example/\n"
              "[CorvaneURL]\nHomePage = https://home.example/leafwright \nHelpPage=\n");
    EXPECT_EQ(lw::ReadURLConfig(folder / "URL.cfg", "HomePage"), "https://home.example/leafwright");
    EXPECT_EQ(lw::ReadURLConfig(folder / "URL.cfg", "HelpPage"), fallback);  // empty: no address
    EXPECT_EQ(lw::ReadURLConfig(folder / "URL.cfg", "Missing"), fallback);

    // The explicit length 10 keeps the embedded NUL byte; a file that does not parse gives the
    // fallback.
    WriteText(folder / "URL.cfg", std::string("\xff\xfe\x00garbage", 10));
    EXPECT_EQ(lw::ReadURLConfig(folder / "URL.cfg", "HomePage"), fallback);
}
