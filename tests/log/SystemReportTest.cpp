// The start-up system report: its exact layout, and each value read from fixture files shaped
// like the system's own (os-release, ISO code lists, locale definitions, DRM outputs, packages).
#include "log/SystemReport.h"

#include "platform/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using lw::test::FreshFolder;
using lw::test::WriteText;

namespace {

// The messages of a log file, stamps removed.
std::vector<std::string> LogMessages(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> messages;
    for (std::string line; std::getline(in, line);) {
        EXPECT_GE(line.size(), 22u) << line;
        // The 22 characters removed are the 19-character stamp and its three spaces.
        messages.push_back(line.substr(22));
    }
    return messages;
}

} // namespace

// The report is ten lines: a rule of 69 '=' characters, seven labels padded to 17 characters, the
// rule again, and an empty line. Memory must be a positive whole number of MB, and the system line
// must have a value after its label.
TEST(SystemReport, LabelsAndOrder) {
    const auto folder = FreshFolder("report-layout");
    lw::TCvnLog log(folder / "log1.txt");
    lw::WriteSystemReport(log);
    const auto messages = LogMessages(folder / "log1.txt");
    ASSERT_EQ(messages.size(), 10u);
    const std::string rule(69, '=');
    EXPECT_EQ(messages[0], rule);
    const char* labels[] = {"System Version:  ", "Memory:          ", "Language:        ", "Country:         ",
                            "Metrics:         ", "Flash Player:    ", "Program Version: "};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        EXPECT_EQ(std::string(labels[i]).size(), 17u);
        EXPECT_TRUE(messages[1 + i].starts_with(labels[i])) << messages[1 + i];
    }
    EXPECT_EQ(messages[8], rule);
    EXPECT_EQ(messages[9], "");
    EXPECT_TRUE(std::regex_match(messages[2], std::regex(R"(Memory:          [1-9]\d* MB)"))) << messages[2];
    EXPECT_EQ(messages[7], "Program Version: " LW_VERSION);
    EXPECT_GT(messages[1].size(), 17u);
}

TEST(SystemReport, ProgramVersionShortAndLong) {
    const std::string full = LW_VERSION;
    EXPECT_EQ(lw::GetFileVersionText(false), full);
    EXPECT_EQ(lw::GetFileVersionText(true), full.substr(0, full.rfind('.')));
    EXPECT_TRUE(std::regex_match(lw::GetFileVersionText(false), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
}

// PRETTY_NAME is used first; otherwise NAME and VERSION are joined, with quotes removed and
// backslash escapes undone, and comment lines are skipped. The kernel name and release follow
// after a comma. An empty or unreadable os-release leaves only the kernel part, and an empty
// kernel leaves only the OS part.
TEST(SystemReport, OperatingSystemText) {
    const struct {
        const char* osRelease;
        const char* kernelName;
        const char* kernelRelease;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION=\"12 (bookworm)\"\n",
         "Linux", "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"},
        {"NAME=Fedora\nVERSION='40 (Workstation Edition)'\n", "Linux", "6.8.5",
         "Fedora 40 (Workstation Edition), Linux 6.8.5"},
        {"# comment\nPRETTY_NAME=\"Say \\\"hi\\\" OS\"\n", "Linux", "5.4", "Say \"hi\" OS, Linux 5.4"},
        {"", "Linux", "6.1.0", "Linux 6.1.0"},
        {"PRETTY_NAME=\"Alpine Linux v3.19\"", "", "", "Alpine Linux v3.19"},
        {"\x01\xff garbage", "Linux", "6.1.0", "Linux 6.1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lw::OSVersionText(c.osRelease, c.kernelName, c.kernelRelease), c.expected) << c.osRelease;
    // The live reading on the machine running the test must not be empty.
    EXPECT_FALSE(lw::GetOSVersionText().empty());
}

TEST(SystemReport, MemoryInWholeMegabytes) {
    EXPECT_EQ(lw::MemoryText(0), "0 MB");
    // Bytes are divided by 2^20 and rounded down, so one byte short of 8192 MB reads as 8191.
    EXPECT_EQ(lw::MemoryText((8192ull << 20) - 1), "8191 MB");
    EXPECT_EQ(lw::MemoryText(16ull << 30), "16384 MB");
    EXPECT_EQ(lw::MemoryText(3ull << 40), "3145728 MB");
}

// language_TERRITORY.codeset@modifier: the territory is upper-cased (pt_br gives BR) and the
// codeset is dropped. C, C.UTF-8, POSIX, empty text and a path-shaped name give all parts empty.
TEST(SystemReport, LocaleNames) {
    const struct {
        const char* name;
        const char* language;
        const char* territory;
        const char* modifier;
    } cases[] = {
        {"de_DE.UTF-8", "de", "DE", ""}, {"sr_RS@latin", "sr", "RS", "latin"}, {"en", "en", "", ""},
        {"pt_br.utf8", "pt", "BR", ""},  {"C", "", "", ""},                      {"C.UTF-8", "", "", ""},
        {"POSIX", "", "", ""},           {"", "", "", ""},                       {"../../etc/passwd", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto parts = lw::ParseLocaleName(c.name);
        EXPECT_EQ(parts.language, c.language) << c.name;
        EXPECT_EQ(parts.territory, c.territory) << c.name;
        EXPECT_EQ(parts.modifier, c.modifier) << c.name;
    }
}

TEST(SystemReport, EnglishNamesFromIsoListsThenLocaleDefinitions) {
    const auto folder = FreshFolder("report-locale-names");
    const fs::path iso = folder / "iso";
    const fs::path definitions = folder / "locales";
    // The language list is found by two-letter code or, as for "haw", by the three-letter one. A
    // name is cut at its first ';' or ',', so "Spanish; Castilian" gives "Spanish" and "Greek,
    // Modern (1453-)" gives "Greek".
    WriteText(iso / "iso_639-2.json",
              R"json({"639-2": [{"alpha_2": "en", "alpha_3": "eng", "name": "English"},
                                {"alpha_2": "es", "alpha_3": "spa", "name": "Spanish; Castilian"},
                                {"alpha_2": "el", "alpha_3": "ell", "name": "Greek, Modern (1453-)"},
                                {"alpha_3": "haw", "name": "Hawaiian"}]})json");
    // For countries, common_name wins over name (Taiwan), and name is used rather than
    // official_name (United States).
    WriteText(iso / "iso_3166-1.json",
              R"({"3166-1": [{"alpha_2": "US", "name": "United States", "official_name": "United States of America"},
                             {"alpha_2": "TW", "common_name": "Taiwan", "name": "Taiwan, Province of China"},
                             {"alpha_2": "VC", "name": "Saint Vincent and the Grenadines"}]})");
    // Codes missing from both lists fall back to the language and territory of the locale
    // definition's LC_IDENTIFICATION block.
    WriteText(definitions / "fy_NL",
              "comment_char %\nLC_IDENTIFICATION\ntitle \"Frisian locale\"\nlanguage   \"Western Frisian\"\n"
              "territory  \"Netherlands\"\nEND LC_IDENTIFICATION\n");
    const struct {
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"en_US.UTF-8", "English", "United States"},
        {"es_TW", "Spanish", "Taiwan"},
        {"el_GR", "Greek", ""},
        {"haw_US", "Hawaiian", "United States"},
        {"fy_NL.UTF-8", "Western Frisian", "Netherlands"},
        {"xx_YY", "", ""},
        {"C", "", ""},
    };
    // el_GR has no GR entry and no definition file, so its country is empty; xx_YY and C give
    // nothing at all.
    for (const auto& c : cases) {
        const auto parts = lw::ParseLocaleName(c.locale);
        EXPECT_EQ(lw::EnglishLocaleName(parts, lw::LocaleItem::Language, iso, definitions), c.language) << c.locale;
        EXPECT_EQ(lw::EnglishLocaleName(parts, lw::LocaleItem::Country, iso, definitions), c.country) << c.locale;
    }
    // Lists that are not what they should be are ignored.
    WriteText(iso / "iso_639-2.json", "{ not json");
    WriteText(iso / "iso_3166-1.json", R"({"3166-1": {"alpha_2": "US"}})");
    const auto english = lw::ParseLocaleName("en_US");
    EXPECT_EQ(lw::EnglishLocaleName(english, lw::LocaleItem::Language, iso, definitions), "");
    EXPECT_EQ(lw::EnglishLocaleName(english, lw::LocaleItem::Country, iso, definitions), "");
}

TEST(SystemReport, LocaleValuesOf19CharactersOrMoreAreEmpty) {
    EXPECT_EQ(lw::FitLocaleValue("United States"), "United States");
    EXPECT_EQ(lw::FitLocaleValue(std::string(18, 'x')), std::string(18, 'x'));
    EXPECT_EQ(lw::FitLocaleValue(std::string(19, 'x')), "");
    EXPECT_EQ(lw::FitLocaleValue("Saint Vincent and the Grenadines"), "");
    // Characters, not bytes: 18 letters of which some take two bytes still fit.
    const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(15, 'a');
    EXPECT_EQ(lw::FitLocaleValue(accented), accented);
    EXPECT_EQ(lw::FitLocaleValue(""), "");
}

// C.UTF-8 gives empty values. The named checks then need the system ISO lists, so the test is
// skipped when they are absent. LANG stays set to de_DE.UTF-8 afterward.
TEST(SystemReport, UserLocaleFromTheEnvironment) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(lw::GetLocaleText(lw::LocaleItem::Language), "");
    EXPECT_EQ(lw::GetLocaleText(lw::LocaleItem::Country), "");
    if (!fs::exists("/usr/share/iso-codes/json/iso_3166-1.json"))
        GTEST_SKIP() << "the ISO code lists (package iso-codes) are not installed";
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(lw::GetLocaleText(lw::LocaleItem::Language), "German");
    EXPECT_EQ(lw::GetLocaleText(lw::LocaleItem::Country), "Germany");
    ::setenv("LC_ALL", "en_VC.UTF-8", 1);  // LC_ALL comes first; the country's name is too long
    EXPECT_EQ(lw::GetLocaleText(lw::LocaleItem::Language), "English");
    EXPECT_EQ(lw::GetLocaleText(lw::LocaleItem::Country), "");
    ::unsetenv("LC_ALL");
}

// A missing folder and an empty one give empty text. A disconnected output and a connected one
// with an empty modes file give nothing either.
TEST(SystemReport, ScreenSizeOfTheFirstConnectedOutput) {
    const auto drm = FreshFolder("report-drm");
    EXPECT_EQ(lw::ScreenMetricsText(drm / "missing"), "");
    EXPECT_EQ(lw::ScreenMetricsText(drm), "");
    WriteText(drm / "card0-eDP-1" / "status", "disconnected\n");
    WriteText(drm / "card0-eDP-1" / "modes", "3840x2160\n");
    WriteText(drm / "card0-HDMI-A-1" / "status", "connected\n");
    WriteText(drm / "card0-HDMI-A-1" / "modes", "");
    EXPECT_EQ(lw::ScreenMetricsText(drm), "");
    WriteText(drm / "card0-HDMI-A-2" / "status", "connected\n");
    WriteText(drm / "card0-HDMI-A-2" / "modes", "1920x1080\n1280x720\n");
    WriteText(drm / "card1-DP-1" / "status", "connected\n");
    WriteText(drm / "card1-DP-1" / "modes", "2560x1440\n");
    WriteText(drm / "version", "drm 1.1.0\n");
    // Of the two outputs with modes, card0-HDMI-A-2 is chosen over card1-DP-1, which comes later
    // by name. Only its first mode counts, written as width, " X ", height, and the version file
    // is ignored.
    EXPECT_EQ(lw::ScreenMetricsText(drm), "1920 X 1080");
    WriteText(drm / "card0-HDMI-A-2" / "modes", "1920x1080i\n");
    // The interlace suffix 'i' does not stop the size from being read.
    EXPECT_EQ(lw::ScreenMetricsText(drm), "1920 X 1080");
}

// Only web/vendor/ruffle/package.json with the name "@ruffle-rs/ruffle" gives a version. Another
// package name or a broken package.json elsewhere under web leaves the result empty.
TEST(SystemReport, VersionOfTheShippedSwfPlayer) {
    const auto program = FreshFolder("report-player");
    EXPECT_EQ(lw::SwfPlayerVersion(program), "");
    WriteText(program / "web" / "player" / "package.json", R"({"name": "leafwright-player", "version": "9.9.9"})");
    WriteText(program / "web" / "broken" / "package.json", "{ not json");
    EXPECT_EQ(lw::SwfPlayerVersion(program), "");
    WriteText(program / "web" / "vendor" / "ruffle" / "package.json",
              R"({"name": "@ruffle-rs/ruffle", "version": "0.1.0-nightly.2025.6.1"})");
    EXPECT_EQ(lw::SwfPlayerVersion(program), "0.1.0-nightly.2025.6.1");
}
