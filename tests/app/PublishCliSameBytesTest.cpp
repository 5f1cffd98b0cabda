// A book published from the command line is the book the editor publishes: the same package bytes
// and the same HTML page, for the same project file and scratch folder. Also the progress texts.
#include "app/PublishCli.h"
#include "app/PublishProgress.h"
#include "log/SystemReport.h"
#include "media/PageImport.h"
#include "app/PublishJobFixture.h"

#include <gmock/gmock.h>

#include <sstream>

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using PublishCliSameBytes = PublishJobTest;

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(PublishCliSameBytes, TheCommandLineAndTheEditorWriteTheSameBook) {
    // A book imported as the editor imports it, its working copies in the editor's Temp/.
    std::vector<fs::path> photos;
    for (int i = 1; i <= 3; ++i) {
        photos.push_back(folder / "books" / ("photo " + std::to_string(i) + ".jpg"));
        WriteImage(photos.back(), 1200, 900, Format::Jpeg);
    }
    ImportPages(project, photos, temp);
    project.Audios->Add();
    project.Version = GetFileVersionText(false); // saved by this version, as the editor saves
    project.SaveToFile(folder / "books" / "Holiday.lwr");
    const std::string projectFile = FileBytes(folder / "books" / "Holiday.lwr");

    // From the command line first (it leaves the project file as it is), with the editor's Temp/
    // as its scratch folder so that the working copies have the same names.
    fs::create_directories(folder / "out-cli");
    TPublishRequest request;
    request.project = folder / "books" / "Holiday.lwr";
    request.exportType = "ExportType_Html";
    request.outFolder = folder / "out-cli";
    request.outName = "Book";
    std::ostringstream out, err;
    ASSERT_EQ(PublishBook(loop, request, {program, temp}, {out, err}), kExitPublished) << err.str();
    EXPECT_EQ(FileBytes(folder / "books" / "Holiday.lwr"), projectFile);
    EXPECT_EQ(err.str(), "leafwright: [ 10%] process image... page 1 of 3\n"
                         "leafwright: [ 37%] process image... page 2 of 3\n"
                         "leafwright: [ 63%] process image... page 3 of 3\n"
                         "leafwright: [ 10%] process audio...\n"
                         "leafwright: [100%] process build file...\n"
                         "leafwright: published \"" + request.project.string() + "\"\n");

    // Then through the editor's Publish tab.
    page->AnswerOutput((folder / "out").string(), "Book");
    page->AnswerClick("messageBox", "ok");
    Request("f2d_Export", {"ExportType_Html"});
    ASSERT_TRUE(fs::exists(folder / "out" / "Book.swf"));

    EXPECT_TRUE(FileBytes(folder / "out" / "Book.swf") == FileBytes(folder / "out-cli" / "Book.swf"));
    EXPECT_EQ(FileBytes(folder / "out" / "Book.html"), FileBytes(folder / "out-cli" / "Book.html"));
    EXPECT_THAT(HostLog(), ::testing::Contains("[host]:Export Success.").Times(2));
}

TEST(PublishProgress, ATerminalGetsOneBarRedrawnInPlace) {
    std::ostringstream screen;
    TProgressPrinter printer(screen, /*terminal*/ true, 4);
    printer.Step(1, 1);
    printer.Step(3, 0);
    printer.Line("published \"a.lwr\"");
    EXPECT_EQ(screen.str(), "\r\033[K[#########.....................]  30% process image... page 2 of 4"
                            "\r\033[K[##############################] 100% process build file...\n"
                            "leafwright: published \"a.lwr\"\n");
    EXPECT_EQ(TProgressPrinter::StepText(2, 0, 4), "[ 10%] process audio...");
    EXPECT_EQ(TProgressPrinter::StepText(7, 0, 4), "");
}

} // namespace
} // namespace lw::test
