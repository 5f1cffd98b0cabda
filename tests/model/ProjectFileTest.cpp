// The project file: the default project's exact bytes, round trips to identical bytes, the
// editor text forms, and saves that fail or are cut short leaving the previous file usable.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lw;

namespace {

std::string SavedBytes(TProject& project, const fs::path& file) {
    project.SaveToFile(file);
    return ReadWholeFile(file);
}

} // namespace

TEST(ProjectFile, NewProjectMatchesTheHandBuiltDefaultFile) {
    auto dir = test::FreshFolder("project-default");
    TProject project;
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
    const TBookPage& page = *second.BookPages->Items(2);
    EXPECT_EQ(page.Photo->Caption, "Page \xE2\x80\x9C" "3\xE2\x80\x9D <&>");
    EXPECT_EQ(page.Texts->Items(0)->Text, "line one\nline two\t\"quoted\"");
    EXPECT_EQ(page.Photo->Rotation, 1.5e20);
    EXPECT_EQ(page.Photo->SkewX, 1e-7);
    EXPECT_EQ(second.Logo->ScaleY, 0.333333333333333); // 15 significant digits are kept
    EXPECT_EQ(second.Background->Color, 4294967295u);
    EXPECT_EQ(second.Audios->Count(), 2);
    EXPECT_EQ(second.ControlButton->TopBackground->Top, 4);
    EXPECT_EQ(second.DownLoadURL, "https://example.org/book.zip?a=1&b=2");
}

TEST(ProjectFile, ReadersAcceptAnyWhitespaceBetweenElements) {
    std::string file = ReadWholeFile(test::DataFile("DefaultProject.lwr"));
    std::string compact;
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
    EXPECT_EQ(xml.rfind("<Project Version=\"\" IsExport=\"False\"", 0), 0u) << xml.substr(0, 80);
    EXPECT_EQ(xml.find('\n'), std::string::npos);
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
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(big.SaveToFile(dir / "book.lwr"), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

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
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(ReadWholeFile(dir / "book.lwr"), oldBytes);
    TProject reopened;
    reopened.LoadFromFile(dir / "book.lwr");
    EXPECT_EQ(reopened.Version, "old");
    // The half-written new file stays beside it under another name; saving again still works.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    reopened.Version = "new";
    reopened.Save();
    TProject again;
    again.LoadFromFile(dir / "book.lwr");
    EXPECT_EQ(again.Version, "new");
}
