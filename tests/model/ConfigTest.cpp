// path.cfg: the default file on first start, loading known keys, Set with exact key names, and a
// file that does not parse kept aside while the defaults take its place.
#include "model/Config.h"

#include "log/CvnLog.h"

#include "platform/TestFolders.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using lw::test::FreshFolder;
using lw::test::ReadText;
using lw::test::WriteText;

namespace {

// The children of the document element as (name, text) pairs, in file order.
std::vector<std::pair<std::string, std::string>> Elements(const fs::path& file) {
    // EXPECT is used instead of ASSERT because the function returns a value. With pugixml's
    // default parse options comments and whitespace-only text are not loaded, so the pairs hold
    // elements only.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << file;
    EXPECT_STREQ(document.document_element().name(), "Path");
    std::vector<std::pair<std::string, std::string>> elements;
    for (pugi::xml_node child : document.document_element().children())
        elements.emplace_back(child.name(), child.text().get());
    return elements;
}

// The three folders the defaults are built from, the program folder first; kDefaults shows which
// key draws on which.
lw::ConfigFolders TestFolders() {
    return {"/opt/leafwright", "/home/ann/Bilder", "/home/ann/Dokumente"};
}

// Kept in file order: ProjectPath last, which the tests reach through back(), and the two picture
// folders end with a slash.
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"photoPath", "/home/ann/Bilder/"},
    {"logoPath", "/home/ann/Bilder/"},
    {"musicPath", "/opt/leafwright/res/Music"},
    {"swfBgPath", "/opt/leafwright/res/SwfBg"},
    {"pageBgPath", "/opt/leafwright/res/PageBg"},
    {"coverBGPath", "/opt/leafwright/res/PageBg"},
    {"controlButtonPath", "/opt/leafwright/res/ControlBar/Button"},
    {"controlBar", "/opt/leafwright/res/ControlBar/Background"},
    {"ProjectPath", "/home/ann/Dokumente/Corvane/Leafwright Project"},
};

// Same order as kDefaults, so index i pairs a key with its expected name and default.
const lw::PathKey kAllKeys[] = {
    lw::PathKey::photoPath,  lw::PathKey::logoPath,    lw::PathKey::musicPath,
    lw::PathKey::swfBgPath,  lw::PathKey::pageBgPath,  lw::PathKey::coverBGPath,
    lw::PathKey::controlButtonPath, lw::PathKey::controlBar, lw::PathKey::ProjectPath,
};

} // namespace

TEST(Config, FirstStartWritesTheNineKeysInOrder) {
    const auto folder = FreshFolder("config-first-start");
    lw::TConfig config(folder / "path.cfg", TestFolders());
    config.Load();

    const std::string text = ReadText(folder / "path.cfg");
    // The written file starts with a declaration naming UTF-8 and the Path root.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Path>\n")) << text;
    EXPECT_EQ(Elements(folder / "path.cfg"), kDefaults);
    for (std::size_t i = 0; i < std::size(kAllKeys); ++i) {
        EXPECT_EQ(lw::PathKeyName(kAllKeys[i]), kDefaults[i].first);
        EXPECT_EQ(config.Value(kAllKeys[i]), kDefaults[i].second);
    }
    EXPECT_EQ(config.Value(lw::PathKey::ProjectPath), "/home/ann/Dokumente/Corvane/Leafwright Project");

    // A second start reads the file as it stands and writes nothing.
    WriteText(folder / "path.cfg", "<Path><photoPath>/mine</photoPath></Path>");
    lw::TConfig again(folder / "path.cfg", TestFolders());
    again.Load();
    EXPECT_EQ(again.Value(lw::PathKey::photoPath), "/mine");
    EXPECT_EQ(ReadText(folder / "path.cfg"), "<Path><photoPath>/mine</photoPath></Path>");
}

TEST(Config, OnlyProjectPathLeavesTheOthersEmptyAndSetAppends) {
    const auto folder = FreshFolder("config-only-project");
    WriteText(folder / "path.cfg",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Path><ProjectPath>/work/books</ProjectPath></Path>\n");
    lw::TConfig config(folder / "path.cfg", TestFolders());
    config.Load();
    EXPECT_EQ(config.Value(lw::PathKey::ProjectPath), "/work/books");
    for (lw::PathKey key : kAllKeys) {
        if (key != lw::PathKey::ProjectPath) {
            // A key missing from an existing file reads as empty, not as its default.
            EXPECT_EQ(config.Value(key), "") << lw::PathKeyName(key);
        }
    }

    // Set appends a key the file lacks after the existing ones.
    config.Set("photoPath", "/home/ann/Holiday");
    using Elements_ = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Elements(folder / "path.cfg"),
              (Elements_{{"ProjectPath", "/work/books"}, {"photoPath", "/home/ann/Holiday"}}));
    // Set changes the file only; the caller decides what the running program keeps.
    EXPECT_EQ(config.Value(lw::PathKey::photoPath), "");
    // Remember changes both the value held in memory and the file.
    config.Remember(lw::PathKey::musicPath, "/home/ann/Music");
    EXPECT_EQ(config.Value(lw::PathKey::musicPath), "/home/ann/Music");
    EXPECT_EQ(Elements(folder / "path.cfg").back(), (std::pair<std::string, std::string>{"musicPath", "/home/ann/Music"}));
}

TEST(Config, KeysAreCaseSensitive) {
    const auto folder = FreshFolder("config-lower-case");
    WriteText(folder / "path.cfg", "<Path><projectPath>/old</projectPath></Path>");
    lw::TConfig config(folder / "path.cfg", TestFolders());
    config.Load();
    EXPECT_EQ(config.Value(lw::PathKey::ProjectPath), "");

    // The lower-case element is kept and a correctly named one is appended after it, which the
    // next Load reads.
    config.Set("ProjectPath", "/new");
    using Elements_ = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Elements(folder / "path.cfg"), (Elements_{{"projectPath", "/old"}, {"ProjectPath", "/new"}}));
    config.Load();
    EXPECT_EQ(config.Value(lw::PathKey::ProjectPath), "/new");
}

TEST(Config, SetChangesTheFirstMatchOnlyAndKeepsEverythingElse) {
    const auto folder = FreshFolder("config-first-match");
    WriteText(folder / "path.cfg",
              "<?xml version=\"1.0\"?>\n<!-- kept -->\n<Path>\n  <photoPath>/a</photoPath>\n"
              "  <Unknown attr=\"1\">x</Unknown>\n  <!-- note -->\n  <photoPath>/b</photoPath>\n</Path>\n");
    lw::TConfig config(folder / "path.cfg", TestFolders());
    config.Load();
    EXPECT_EQ(config.Value(lw::PathKey::photoPath), "/a");  // the first element of a name counts

    // The value carries characters that must be escaped in XML and non-ASCII UTF-8 bytes; they
    // come back unchanged after writing and reloading.
    config.Set("photoPath", "/pictures/Tom & Jerry <2026> \xC3\xA9t\xC3\xA9");
    using Elements_ = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Elements(folder / "path.cfg"),
              (Elements_{{"photoPath", "/pictures/Tom & Jerry <2026> \xC3\xA9t\xC3\xA9"},
                         {"Unknown", "x"},
                         {"photoPath", "/b"}}));
    const std::string text = ReadText(folder / "path.cfg");
    // The old declaration is replaced by one naming UTF-8, while comments, unknown elements and
    // their attributes are kept.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << text;
    EXPECT_NE(text.find("<!-- kept -->"), std::string::npos);
    EXPECT_NE(text.find("<!-- note -->"), std::string::npos);
    EXPECT_NE(text.find("attr=\"1\""), std::string::npos);
    config.Load();
    EXPECT_EQ(config.Value(lw::PathKey::photoPath), "/pictures/Tom & Jerry <2026> \xC3\xA9t\xC3\xA9");
}

TEST(Config, SetWithoutAFileWritesTheDefaultsFirst) {
    const auto folder = FreshFolder("config-set-first");
    lw::TConfig config(folder / "path.cfg", TestFolders());
    config.Set("ProjectPath", "/books");
    auto expected = kDefaults;
    // Without a file all nine defaults are written first and then ProjectPath, the last one, is
    // changed.
    expected.back().second = "/books";
    EXPECT_EQ(Elements(folder / "path.cfg"), expected);
}

TEST(Config, BrokenFileIsKeptAsideAndTheDefaultsWritten) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"unclosed", "<Path><photoPath>/x</photoPath>"},
        {"not-xml", "photoPath=/x\n"},
        {"empty", ""},
        {"other-root", "<Folders><photoPath>/x</photoPath></Folders>"},
        {"binary", std::string("\x00\xff\x01<Path>", 9)},
    };
    for (const auto& c : cases) {
        const auto folder = FreshFolder(std::string("config-broken-") + c.name);
        // A separate log folder for each case, so log1.txt holds only that case's lines.
        lw::StartAppLog(folder / "Log");
        WriteText(folder / "path.cfg", c.text);

        lw::TConfig config(folder / "path.cfg", TestFolders());
        EXPECT_NO_THROW(config.Load()) << c.name;
        // The broken text is kept aside word for word, and path.cfg is replaced by the defaults.
        EXPECT_EQ(ReadText(folder / "path.cfg.bad"), c.text) << c.name;
        EXPECT_EQ(Elements(folder / "path.cfg"), kDefaults) << c.name;
        EXPECT_EQ(config.Value(lw::PathKey::ProjectPath), kDefaults.back().second) << c.name;

        const std::string log = ReadText(folder / "Log" / "log1.txt");
        EXPECT_NE(log.find("   [Host]: Error:path.cfg \"" + (folder / "path.cfg").string() + "\" does not parse ("),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("kept as \"" + (folder / "path.cfg.bad").string() + "\", defaults written\n"),
                  std::string::npos)
            << log;
    }
}

TEST(Config, BrokenFileMendedBySet) {
    const auto folder = FreshFolder("config-broken-set");
    WriteText(folder / "path.cfg", "<Path>");
    lw::TConfig config(folder / "path.cfg", TestFolders());
    // Set on a broken file also sets it aside first, then writes the defaults with photoPath
    // changed at the front.
    config.Set("photoPath", "/new");
    EXPECT_EQ(ReadText(folder / "path.cfg.bad"), "<Path>");
    EXPECT_EQ(Elements(folder / "path.cfg").front(), (std::pair<std::string, std::string>{"photoPath", "/new"}));
}

TEST(Config, UnwritableFileIsReportedNotFatal) {
    const auto folder = FreshFolder("config-unwritable");
    lw::StartAppLog(folder / "Log");
    // The parent folder does not exist, so nothing can be written there.
    const fs::path file = folder / "no-such-folder" / "path.cfg";
    lw::TConfig config(file, TestFolders());
    EXPECT_NO_THROW(config.Load());
    // The program goes on with the default folders and the log says why.
    EXPECT_EQ(config.Value(lw::PathKey::photoPath), kDefaults.front().second);
    EXPECT_NE(ReadText(folder / "Log" / "log1.txt").find("[Host]: Error:Cannot write \"" + file.string()),
              std::string::npos);
    try {
        config.Set("photoPath", "/x");
        FAIL() << "Set wrote into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    // An empty name, a leading digit, a space and a '<' are not usable as element names; each Set
    // throws and creates no path.cfg.
    for (const char* key : {"", "1st", "has space", "a<b"})
        EXPECT_THROW(lw::TConfig(folder / "path.cfg", TestFolders()).Set(key, "/x"), std::runtime_error) << key;
    EXPECT_FALSE(fs::exists(folder / "path.cfg"));
}

TEST(Config, DefaultsOfTheRunningProgram) {
    const lw::ConfigFolders folders = lw::ProgramConfigFolders();
    // The program folder found at run time is the one that holds the test binary, test_model.
    EXPECT_TRUE(fs::is_regular_file(folders.programFolder / "test_model"));
    EXPECT_TRUE(lw::DefaultPathValue(lw::PathKey::photoPath, folders).ends_with("/"));
    EXPECT_EQ(lw::DefaultPathValue(lw::PathKey::controlBar, folders),
              (folders.programFolder / "res" / "ControlBar" / "Background").string());
}
