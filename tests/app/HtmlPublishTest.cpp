// A five-page book published as HTML through the main window's handlers with the program's real
// player files. The browser test runs this with LW_PUBLISH_BOOK_DIR (page1.jpg .. page5.jpg) and
// LW_PUBLISH_HTML_OUT (where the page and package go) and then opens the page in Chromium.
#include "PublishJobFixture.h"

#include "app/PublishCommands.h"
#include "publish/PackageReader.h"

#include <cstdlib>

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using PublishForBrowser = PublishJobTest;

TEST_F(PublishForBrowser, FiveImagePagesAsHtml) {
    const fs::path real = LW_PROGRAM_DIR;
    if (!fs::exists(real / "flmres.dat") || !fs::exists(real / "res/Other/html.res"))
        GTEST_SKIP() << "the program folder's player files are not built: " << real;
    for (const char* file : {"flmres.dat", "res/Other/Player.swf", "res/Other/html.res"})
        fs::copy_file(real / file, program / file, fs::copy_options::overwrite_existing);
    const char* bookDir = std::getenv("LW_PUBLISH_BOOK_DIR");
    const char* outDir = std::getenv("LW_PUBLISH_HTML_OUT");
    MakeBook(5);
    if (bookDir != nullptr)
        for (int i = 0; i < 5; ++i)
            project.BookPages->Items(i)->Photo->SrcFileName =
                (fs::path(bookDir) / ("page" + std::to_string(i + 1) + ".jpg")).string();
    project.TitleText->Text = "Five Pages";
    project.Save();
    const fs::path out = outDir != nullptr ? fs::path(outDir) : folder / "out";
    fs::create_directories(out);
    page->AnswerOutput(out.string(), "Five Pages");
    page->AnswerClick("messageBox", "ok");
    Request("f2d_Export", {"ExportType_Html"});
    EXPECT_EQ(page->Kinds(), (std::vector<std::string>{"output", "publish", "messageBox"}));
    EXPECT_EQ(page->MessageTexts(), std::vector<std::string>{kPublishedMessage});
    EXPECT_EQ(explorer, std::vector<std::string>{(out / "Five Pages.swf").string()});
    const TPackage package = ReadPackage(out / "Five Pages.swf");
    EXPECT_NE(package.ProjectXml.find("Five Pages"), std::string::npos);
    const std::string html = ReadBytes(out / "Five Pages.html");
    EXPECT_NE(html.find("Five Pages.swf"), std::string::npos);
    EXPECT_EQ(html.find("VidoRada.swf"), std::string::npos);
}

} // namespace
} // namespace lw::test
