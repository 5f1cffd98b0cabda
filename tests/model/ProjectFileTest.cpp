// The project file: the default project's exact bytes, round trips to identical bytes, the
// editor text forms, and saves that fail or are cut short leaving the previous file usable.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lw;

namespace {

// SaveToFile also records the path as the project's FileName, which later tests check.
std::string SavedBytes(TProject& project, const fs::path& file) {
    project.SaveToFile(file);
    return ReadWholeFile(file);
}

// What pugixml prints for the element SaveToNode builds.
std::string PrintedBySaveToNode(const TAbstractProject& object, const char* root, bool indented) {
    pugi::xml_document document;
    // Only the indented form begins with an XML declaration giving version 1.0 and UTF-8; the raw
    // form has none.
    if (indented) {
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("encoding").set_value("UTF-8");
    }
    object.SaveToNode(document.append_child(root));
    struct Writer : pugi::xml_writer {
        std::string out;
        // A carriage return is written before each line feed pugixml emits, so the expected text
        // ends its lines with CR LF.
        void write(const void* data, size_t size) override {
            for (const char* c = static_cast<const char*>(data); size > 0; ++c, --size) {
                if (*c == '\n')
                    out += '\r';
                out += *c;
            }
        }
    } writer;
    // The indented form prints the whole document with two spaces per level; the raw form prints
    // just the root element on one line.
    if (indented)
        document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    else
        document.document_element().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

} // namespace

TEST(ProjectFile, TextFormsEqualTheDocumentOfSaveToNode) {
    TProject project;
    test::Populate(project, 2);
    std::string awkward;
    // Characters 1 to 127, controls, quotes and markup characters included, followed by some
    // non-ASCII bytes, exercise escaping on both the write and the read path.
    for (int c = 1; c < 128; ++c)
        awkward += static_cast<char>(c);
    awkward += "\xC3\xA9\xE4\xB9\xA6";
    project.TitleText->Text = awkward;
    // The explicit length of 12 keeps the NUL and the text after it inside the string.
    project.PageText->Text = std::string("before\0after", 12);
    project.Cover->Texts->Clear();
    EXPECT_EQ(project.ToXMLDocument("Project"), PrintedBySaveToNode(project, "Project", true));
    EXPECT_EQ(project.GetXML(), PrintedBySaveToNode(project, "Project", false));
    TProject reloaded;
    reloaded.LoadFromXMLText(project.GetXML());
    EXPECT_EQ(reloaded.TitleText->Text, awkward);
    EXPECT_EQ(reloaded.PageText->Text, "before"); // a NUL ends a text in the file
}

TEST(ProjectFile, NewProjectMatchesTheHandBuiltDefaultFile) {
    auto dir = test::FreshFolder("project-default");
    TProject project;
    // A new project's bytes must equal the checked-in file exactly, so any change to a default
    // value, attribute order or formatting fails here.
    EXPECT_EQ(SavedBytes(project, dir / "new.lwr"), ReadWholeFile(test::DataFile("DefaultProject.lwr")));
    EXPECT_EQ(project.FileName, (dir / "new.lwr").string());
}

TEST(ProjectFile, SaveLoadSaveGivesIdenticalBytes) {
    auto dir = test::FreshFolder("project-roundtrip");
    for (int pages : {0, 3}) {
        TProject first;
        test::Populate(first, pages);
        if (pages == 0)
            first.BookPages->Clear();
        std::string once = SavedBytes(first, dir / "a.lwr");
        TProject second;
        second.LoadFromFile(dir / "a.lwr");
        EXPECT_EQ(second.FileName, (dir / "a.lwr").string());
        // Loading a saved file and saving it again must reproduce the first file byte for byte,
        // both with no pages and with three.
        EXPECT_EQ(SavedBytes(second, dir / "b.lwr"), once) << pages << " pages";
        EXPECT_EQ(second.GetXML(), first.GetXML());
    }
}

TEST(ProjectFile, RoundTripKeepsValuesThatNeedEscapingOrExponents) {
    auto dir = test::FreshFolder("project-values");
    TProject first;
    test::Populate(first);
    first.SaveToFile(dir / "a.lwr");
    TProject second;
    second.LoadFromFile(dir / "a.lwr");
    // Items(2) is the third page, whose caption Populate built from i + 1 = 3.
    const TBookPage& page = *second.BookPages->Items(2);
    EXPECT_EQ(page.Photo->Caption, "Page \xE2\x80\x9C" "3\xE2\x80\x9D <&>");
    EXPECT_EQ(page.Texts->Items(0)->Text, "line one\nline two\t\"quoted\"");
    EXPECT_EQ(page.Photo->Rotation, 1.5e20);
    EXPECT_EQ(page.Photo->SkewX, 1e-7);
    EXPECT_EQ(second.Logo->ScaleY, 0.333333333333333); // 15 significant digits are kept
    // 4294967295 is the largest unsigned 32-bit value, and it must come back without wrapping.
    EXPECT_EQ(second.Background->Color, 4294967295u);
    // Populate adds one track to the one a new project starts with, giving two.
    EXPECT_EQ(second.Audios->Count(), 2);
    EXPECT_EQ(second.ControlButton->TopBackground->Top, 4);
    EXPECT_EQ(second.DownLoadURL, "https://example.org/book.zip?a=1&b=2");
}

TEST(ProjectFile, ReadersAcceptAnyWhitespaceBetweenElements) {
    std::string file = ReadWholeFile(test::DataFile("DefaultProject.lwr"));
    std::string compact;
    // Rebuilds the default file with each CR dropped and each line feed, together with the
    // indentation spaces after it, turned into one tab. Loading it checks that the reader treats
    // any whitespace between elements alike.
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r')
            continue;
        if (file[i] == '\n') {
            while (i + 1 < file.size() && file[i + 1] == ' ')
                ++i;
            compact += '\t';
            continue;
        }
        compact += file[i];
    }
    TProject loaded;
    loaded.LoadFromXMLText(compact);
    EXPECT_EQ(loaded.GetXML(), TProject().GetXML());
}

TEST(ProjectFile, EditorTextsAreTheBareElements) {
    TProject project;
    std::string xml = project.GetXML();
    // rfind at position 0 checks that the text starts with the root element and its first
    // attributes, with no declaration in front; an empty Version is still written as an attribute.
    EXPECT_EQ(xml.rfind("<Project Version=\"\" IsExport=\"False\"", 0), 0u) << xml.substr(0, 80);
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    // The last ten characters are the closing tag, so no line break follows it.
    EXPECT_EQ(xml.substr(xml.size() - 10), "</Project>");
    EXPECT_EQ(project.BookSetting->GetXML(),
              "<SettingProject SwfWd=\"900\" SwfHt=\"600\" PageWd=\"500\" PageHt=\"600\" PlayType=\"1\" "
              "LoopType=\"1\" FlipAPageTime=\"1000\" UseHardCover=\"True\" UseHardPage=\"False\" "
              "PageType=\"halfPage\" PageSlope=\"10\" HardCover=\"True\" HardPage=\"False\" ZoomMove=\"3\" "
              "PhotoQuality=\"900\" IsOpenFullScreen=\"False\" UseFlipSound=\"True\" "
              "FlipSoundSynMusic=\"True\"/>");
}

TEST(ProjectFile, SaveUsesTheLastFileNameAndNeedsOne) {
    auto dir = test::FreshFolder("project-save");
    TProject project;
    // Save throws while no file name is known. After SaveToFile it writes to that same path.
    EXPECT_THROW(project.Save(), std::runtime_error);
    project.SaveToFile(dir / "a.lwr");
    project.BookSetting->SwfWd = 640;
    project.Save();
    TProject loaded;
    loaded.LoadFromFile(dir / "a.lwr");
    EXPECT_EQ(loaded.BookSetting->SwfWd, 640);
}

TEST(ProjectFile, FailedSaveKeepsTheOldFileAndTheTree) {
    auto dir = test::FreshFolder("project-save-fails");
    TProject old;
    old.Version = "old";
    std::string oldBytes = SavedBytes(old, dir / "book.lwr");

    // A disk that fills up in the middle of the write: the file size limit stops it.
    TProject big;
    test::Populate(big, 200);
    std::string before = big.GetXML();
    // Lowering RLIMIT_FSIZE to 4096 bytes makes writes beyond that size fail. Ignoring SIGXFSZ
    // turns the signal, which would otherwise end the process, into a write error that SaveToFile
    // must report as runtime_error.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(big.SaveToFile(dir / "book.lwr"), std::runtime_error);
    // The limit and the handler are restored before further checks, so the files written next are
    // not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The old bytes, the unchanged tree and a folder with a single entry together show that the
    // failed save left the target untouched and no partial file beside it.
    EXPECT_EQ(ReadWholeFile(dir / "book.lwr"), oldBytes);
    EXPECT_EQ(big.GetXML(), before);
    EXPECT_EQ(big.FileName, (dir / "book.lwr").string()); // set even when the save fails
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A folder that does not exist.
    EXPECT_THROW(old.SaveToFile(dir / "missing" / "book.lwr"), std::runtime_error);
}

TEST(ProjectFile, SaveCutShortByACrashLeavesTheOldFileReadable) {
    auto dir = test::FreshFolder("project-save-crash");
    TProject old;
    old.Version = "old";
    std::string oldBytes = SavedBytes(old, dir / "book.lwr");

    // A child process dies (SIGXFSZ) in the middle of writing a large project.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A zero core limit stops the killed child from leaving a core dump, and the file size
        // limit is 8192 bytes.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit small{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &small);
        TProject big;
        test::Populate(big, 200);
        try {
            big.SaveToFile(dir / "book.lwr");
        } catch (...) {
            _exit(3); // the signal should have ended the process first
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have been ended by SIGXFSZ; exiting with 0 or 3 means the write did not reach
    // the limit or SaveToFile threw first.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    // The target still holds the old bytes and loads, so the crash did not leave it half written.
    EXPECT_EQ(ReadWholeFile(dir / "book.lwr"), oldBytes);
    TProject reopened;
    reopened.LoadFromFile(dir / "book.lwr");
    EXPECT_EQ(reopened.Version, "old");
    // The half-written new file stays beside it under another name; saving again still works.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    reopened.Version = "new";
    // Save reuses the path taken from LoadFromFile and replaces the target even with the leftover
    // file beside it.
    reopened.Save();
    TProject again;
    again.LoadFromFile(dir / "book.lwr");
    EXPECT_EQ(again.Version, "new");
}

TEST(ProjectFile, AFileLargerThanAProjectMayBeIsRefusedUnread) {
    auto dir = test::FreshFolder("project-too-large");
    const fs::path file = dir / "huge.lwr";
    {
        std::ofstream out(file, std::ios::binary);
        out << "<Project Version=\"";
        // One 1 MiB block is written (kMaxXMLFileBytes >> 20) + 1 times. With the 64 MiB limit in
        // the expected message that is 65 blocks, one more than allowed.
        const std::string block(1u << 20, 'a');
        for (std::uintmax_t i = 0; i <= TAbstractProject::kMaxXMLFileBytes >> 20; ++i)
            out << block;
        out << "\"/>";
    }
    TProject project;
    project.Version = "kept";
    try {
        project.LoadFromFile(file);
        // Reaching this line means the oversized file was accepted, which counts as a failure.
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot load \"" + file.string() + "\": the file has 65 MiB, more than the 64 MiB a project file may have");
    }
    // Version keeps the value set before the call, so nothing from the refused file reached the
    // tree.
    EXPECT_EQ(project.Version, "kept");
    // The 65 MiB file is removed right away so it does not stay in the test folder.
    fs::remove(file);
}
