// The lw_pack tool that tests and the book player's checks use to make books: it publishes a
// project file like the publish job (IsExport, Version, places saved) and reports failures.
#include "model/Project.h"
#include "publish/PackageReader.h"
#include "publish/PayloadTrailer.h"

#include "publish/PublishFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace lw {
namespace {

using test::PatternBytes;
using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;
using ::testing::HasSubstr;

// The tool is looked for in a tools folder beside the program folder; both tests stop at once if
// it has not been built.
const std::filesystem::path PackTool = std::filesystem::path(LW_PROGRAM_DIR).parent_path() / "tools" / "lw_pack";

// Paths are wrapped in single quotes for the shell, and the tool's stdout and stderr go to files
// in the test folder so they can be read back; a run that did not exit normally gives -1.
int RunPack(const TTestFolder& folder, const std::string& arguments) {
    const std::string command = "'" + PackTool.string() + "' " + arguments + " >'" + (folder / "stdout").string() +
                                "' 2>'" + (folder / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PackTool, PublishesAProjectFileLikeThePublishJob) {
    ASSERT_TRUE(std::filesystem::exists(PackTool)) << "build the lw_pack tool first: " << PackTool;
    TTestFolder folder;
    WriteBytes(folder / "Player.swf", "FWS player");
    WriteBytes(folder / "before-engine", "installation data");
    // The engine file is a payload file whose payload is "the engine", so FlipShowStream must come
    // out as exactly that text.
    AppendPayload(folder / "before-engine", "the engine", folder / "flmres.dat");
    const std::string photo = PatternBytes(4000, 1);
    WriteBytes(folder / "photo.jpg", photo);
    {
        TProject project;
        // The page's photo is a 4000-byte file that the tool has to store in the resource block.
        project.BookPages->Add()->Photo->ModifiedFileName = (folder / "photo.jpg").string();
        project.SaveToFile(folder / "book.lwr");
    }

    ASSERT_EQ(RunPack(folder, "'" + (folder / "book.lwr").string() + "' '" + (folder / "book.swf").string() +
                                  "' --player '" + (folder / "Player.swf").string() + "' --engine '" +
                                  (folder / "flmres.dat").string() + "'"),
              0)
        << ReadBytes(folder / "stderr");

    // 10 is the known player length, the size of "FWS player" written above.
    const TPackage package = ReadPackage(folder / "book.swf", 10);
    EXPECT_EQ(package.FlipShowStream, "the engine");
    // The tool saves the project back to book.lwr, so the embedded XML equals the file as
    // rewritten, with IsExport, Version and the photo's place.
    EXPECT_EQ(package.ProjectXml, ReadBytes(folder / "book.lwr"));
    TProject saved;
    saved.LoadFromFile(folder / "book.lwr");
    EXPECT_TRUE(saved.IsExport);
    EXPECT_EQ(saved.Version, LW_VERSION);
    const TStreamInfo& place = *saved.BookPages->Items(0)->Photo->StreamInfo;
    // The saved Position and Size count from the resource block's start and read back exactly the
    // photo's bytes.
    EXPECT_EQ(ReadPackageResource(folder / "book.swf", package.Layout, place.Position, place.Size), photo);
}

TEST(PackTool, ReportsFailuresWithTheirCause) {
    ASSERT_TRUE(std::filesystem::exists(PackTool)) << "build the lw_pack tool first: " << PackTool;
    TTestFolder folder;
    // A valid engine file, six bytes followed by their trailer, so only the missing player can
    // make the run fail.
    WriteBytes(folder / "flmres.dat", "engine" + PayloadTrailer(6, 5));
    TProject().SaveToFile(folder / "book.lwr");
    const std::string missingPlayer = (folder / "missing.swf").string();
    EXPECT_EQ(RunPack(folder, "'" + (folder / "book.lwr").string() + "' '" + (folder / "book.swf").string() +
                                  "' --player '" + missingPlayer + "' --engine '" + (folder / "flmres.dat").string() + "'"),
              1);
    EXPECT_THAT(ReadBytes(folder / "stderr"), HasSubstr("File not found: \"" + (folder / "book.swf").string() + "\""));
    EXPECT_THAT(ReadBytes(folder / "stderr"), HasSubstr("because: Cannot open \"" + missingPlayer + "\""));
    // A failed run leaves no partial package behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "book.swf"));

    // Wrong usage exits with 2, apart from the 1 of a failed publish.
    EXPECT_EQ(RunPack(folder, "only-one-file"), 2);
    EXPECT_THAT(ReadBytes(folder / "stderr"), HasSubstr("usage: lw_pack"));
}

} // namespace
} // namespace lw
