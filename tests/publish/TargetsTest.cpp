// Placeholders of the HTML page and the embed code, the HTML page itself (with the SWF playing
// component beside it for books with movie pages), the loose-files player, the e-mail message and
// its outcomes.
#include "publish/PublishBench.h"

#include "media/DescribedMovie.h"
#include "publish/MailTarget.h"
#include "publish/MoviePlayerFiles.h"
#include "publish/PublishTargets.h"

namespace lw::test {
namespace {

namespace fs = std::filesystem;
using Targets = PublishBench;

// Each match is replaced once and the inserted text is not searched again. "w=900 h=600" turns 900
// into 600 but leaves that new 600 as it is, and "Trip 900" keeps its 900. Matches are found
// inside longer runs as well: in "9900600" the 900 at offset 1 becomes 600, then the 600 at offset
// 4 becomes 400.
TEST(Placeholders, InsertedTextIsNeverScannedAgain) {
    struct Case {
        std::string text, expected;
    };
    const TPlaceholders values{{"FlipBookTitle", "Trip 900"}, {"VidoRada.swf", "Trip 900.swf"}, {"900", "600"},
                               {"600", "400"}};
    const std::vector<Case> cases{
        {"w=900 h=600", "w=600 h=400"},
        {"<title>FlipBookTitle</title><embed src=\"VidoRada.swf\">", "<title>Trip 900</title><embed src=\"Trip 900.swf\">"},
        {"9900600", "9600400"},
        {"flipbooktitle vidorada.SWF", "flipbooktitle vidorada.SWF"}, // case-sensitive
        {"", ""},
        {"90", "90"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillPlaceholders(c.text, values), c.expected) << c.text;
}

// The code is built from the output file's name without its folder and from the book's SwfWd and
// SwfHt.
TEST(EmbedCode, TwentyFourLinesFilledForTheBook) {
    TProject project;
    project.OutputFile = "/books/out/Trip 900.swf";
    project.BookSetting->SwfWd = 600;
    project.BookSetting->SwfHt = 400;
    const std::string code = EmbedCode(project);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The text is split at each CR LF, and the piece after the last separator is the last line. A
    // trailing CR LF would therefore add an empty 25th line, so exactly 24 lines also shows there
    // is no final separator.
    while (true) {
        const auto end = code.find("\r\n", at);
        lines.push_back(code.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 24u);
    // The first LF comes straight after the first CR, so lines are not ended by a bare LF.
    EXPECT_EQ(code.find('\n', 0) , code.find("\r\n") + 1); // lines end with CR LF
    EXPECT_NE(code.substr(code.size() - 9), "\r\n");
    EXPECT_EQ(lines[0], R"(<object id="FlashID" classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" width="600" height="400">)");
    EXPECT_EQ(lines[1], R"(  <param name="movie" value="Trip 900.swf"/>)");
    EXPECT_EQ(lines[7], R"(  <param name="swfversion" value="9.0.45.0"/>)");
    EXPECT_EQ(lines[8], "  <!-- Next object tag is for non-IE browsers. So hide it from IE using IECC. -->");
    EXPECT_EQ(lines[9], "  <!--[if !IE]>-->");
    EXPECT_EQ(lines[10], R"(  <object type="application/x-shockwave-flash" data="Trip 900.swf" width="600" height="400">)");
    for (int i = 11; i <= 17; ++i)
        EXPECT_EQ(lines[i], "    " + lines[i - 10]) << i;
    EXPECT_EQ(lines[18], "      <div>");
    EXPECT_EQ(lines[19], "         <h4>Content on this page requires a newer version of Adobe Flash Player.</h4>");
    // rfind with start position 0 returns 0 only when the line begins with the given text, so this
    // checks how the line starts.
    EXPECT_EQ(lines[20].rfind("         <p><a href=\"", 0), 0u);
    EXPECT_NE(lines[20].find(R"(alt="Get Adobe Flash player" width="112" height="33" /></a></p>)"), std::string::npos);
    EXPECT_EQ(lines[21], "      </div>");
    EXPECT_EQ(lines[22], "  </object>");
    EXPECT_EQ(lines[23], "</object>");
}

// The page is written beside the output file, with the same name and .html in place of .swf, from
// the program's html.res template; every line of the result ends in CR LF.
TEST_F(Targets, HtmlPageIsTheTemplateFilledWithCrLfLines) {
    project.OutputFile = (folder / "out" / "Trip 900.swf").string();
    project.BookSetting->SwfWd = 600;
    project.BookSetting->SwfHt = 400;
    WriteHtmlPage(project, program);
    EXPECT_EQ(ReadBytes(folder / "out" / "Trip 900.html"),
              "<html><head><title>Trip 900</title></head>\r\n"
              "<body data-package=\"Trip 900.swf\" data-width=\"600\" data-height=\"400\"></body></html>\r\n");
    // Without the template there is no page to write, and WriteHtmlPage reports this by throwing.
    fs::remove(program / "res/Other/html.res");
    EXPECT_THROW(WriteHtmlPage(project, program), std::runtime_error);
}

// Each case describes one photo. An "swf" photo counts as a movie only when it has a source file
// (the extension's case does not matter, as "m.SWF" shows). An "flv" photo counts only when it has
// a modified file, which is the converted movie. The front cover's photo counts as well. An empty
// project has none.
TEST(MovieBooks, AMovieIsWhatThePackageStoresForAPhoto) {
    struct Case {
        const char* what;
        std::string fileType, source, modified;
        bool onCover;
        bool movie;
    };
    const std::vector<Case> cases{
        {"picture page", "photo", "/p/a.jpg", "/t/a_1.jpg", false, false},
        {"SWF page: its own movie", "swf", "/p/m.SWF", "", false, true},
        {"SWF page without a file", "swf", "", "/t/m_1.swf", false, false},
        {"video page: the movie made from it", "flv", "/p/v.flv", "/t/v.swf", false, true},
        {"video page whose conversion failed", "flv", "/p/v.flv", "", false, false},
        {"movie on the front cover", "swf", "/p/m.swf", "", true, true},
    };
    for (const Case& c : cases) {
        TProject project;
        TPhoto* photo = c.onCover ? project.Cover->Photo.get() : project.BookPages->Add()->Photo.get();
        photo->FileType = c.fileType;
        photo->SrcFileName = c.source;
        photo->ModifiedFileName = c.modified;
        EXPECT_EQ(BookHasMovies(project), c.movie) << c.what;
    }
    EXPECT_FALSE(BookHasMovies(TProject()));
}

// A scene effect or button set from elsewhere (no description of its kind) plays through the
// component, so the book needs it as a movie page would; the installation's own do not.
TEST_F(Targets, LookMoviesFromElsewhereNeedThePlayingComponent) {
    // Each file is a look movie that the test puts in the per-test folder.
    const fs::path effect = folder / "Snow.swf";
    const fs::path buttons = folder / "Buttons.swf";
    const fs::path foreign = folder / "Own.swf";
    const fs::path big = folder / "Big.swf";
    SaveDescribedMovie(effect, R"({"format": "leafwright-effect", "version": 1})");
    SaveDescribedMovie(buttons, R"({"format": "leafwright-buttons", "version": 1})");
    // A movie with no description of its kind, so it counts as one from elsewhere.
    TFlashMovie own(TSwfRect{0, 0, 6000, 800}, 12.0);
    own.ShowFrame();
    own.SaveToFile(foreign);
    // A described movie larger than any of ours counts as the user's own.
    WriteBytes(big, std::string(ReadBytes(effect)) + std::string(kMaxDescribedMovieBytes, '\0'));
    struct Case {
        const char* what;
        fs::path effect, buttons;
        bool needs;
    };
    // Only a described movie of the matching kind and within the size limit is taken as the
    // installation's own. A missing path needs nothing, because it is not packaged.
    const std::vector<Case> cases{
        {"none", "", "", false},
        {"our effect and set", effect, buttons, false},
        {"an effect from elsewhere", foreign, buttons, true},
        {"a button set from elsewhere", effect, foreign, true},
        {"a set's description used as an effect", buttons, "", true},
        {"an effect's description used as a set", "", effect, true},
        {"an oversized effect", big, "", true},
        {"a missing file (not in the package)", folder / "gone.swf", folder / "gone.swf", false},
        {"a file that is no movie", folder / "empty", "", true},
    };
    for (const Case& c : cases) {
        TProject project;
        project.SceneEffect->SrcFileName = c.effect.string();
        project.ControlButton->SrcFileName = c.buttons.string();
        EXPECT_EQ(BookNeedsMoviePlayer(project), c.needs) << c.what;
        // Look movies never make BookHasMovies true; they only call for the player component.
        EXPECT_FALSE(BookHasMovies(project)) << c.what;
    }
}

TEST_F(Targets, HtmlPageOfABookWithMoviesGetsThePlayingComponent) {
    // The player component that WriteHtmlPage copies out of the program's web folder.
    const fs::path component = program / "web" / kMoviePlayerFolder;
    fs::create_directories(component);
    WriteBytes(component / "ruffle.js", "/* component */");
    WriteBytes(component / "LICENSE_MIT", "licence");
    TProject project;
    project.OutputFile = (folder / "out" / "Book.swf").string();
    fs::create_directories(folder / "out");
    WriteHtmlPage(project, program);
    // The copy is made only for books with movies.
    EXPECT_FALSE(fs::exists(folder / "out" / kMoviePlayerFolder)) << "a book without movies gets no copy";

    TPhoto& photo = *project.BookPages->Add()->Photo;
    photo.FileType = "flv";
    photo.ModifiedFileName = "/t/v.swf";
    // A folder of the user's own by that name stays untouched, and the publish says why it stops.
    fs::create_directories(folder / "out" / kMoviePlayerFolder);
    WriteBytes(folder / "out" / kMoviePlayerFolder / "notes.txt", "the user's own");
    EXPECT_THROW(WriteHtmlPage(project, program), std::runtime_error);
    EXPECT_EQ(ReadBytes(folder / "out" / kMoviePlayerFolder / "notes.txt"), "the user's own");
    fs::remove_all(folder / "out" / kMoviePlayerFolder);

    WriteBytes(component / "package.json", R"({"name": "@ruffle-rs/ruffle", "version": "0.6.0"})");
    WriteHtmlPage(project, program);
    // A file added inside the published copy disappears on the next publish, so the whole copy is
    // replaced each time instead of being merged.
    WriteBytes(folder / "out" / kMoviePlayerFolder / "old.js", "an older copy");
    WriteHtmlPage(project, program);
    EXPECT_EQ(ReadBytes(folder / "out" / kMoviePlayerFolder / "ruffle.js"), "/* component */");
    EXPECT_EQ(ReadBytes(folder / "out" / kMoviePlayerFolder / "LICENSE_MIT"), "licence");
    EXPECT_FALSE(fs::exists(folder / "out" / kMoviePlayerFolder / "old.js")) << "an older copy is replaced";

    fs::remove_all(component);
    // A book with movies cannot be published once the component itself is gone.
    EXPECT_THROW(WriteHtmlPage(project, program), std::runtime_error);
}

TEST_F(Targets, LooseFilesPlayerCarriesTheEngineAndTheMarker) {
    const std::string movie = ReadBytes(program / "res/Other/Player.swf");
    // PrepareXmlPlayer works on the copy in temp; the program's own Player.swf stays unchanged, so
    // the next line can compare against it.
    fs::copy_file(program / "res/Other/Player.swf", temp / "Player.swf");
    PrepareXmlPlayer({program, temp});
    const std::string player = ReadBytes(temp / "Player.swf");
    // The prepared player is the original movie unchanged, then the engine, then the 10-character
    // marker "Export_XML".
    EXPECT_EQ(player.substr(0, movie.size()), movie);
    EXPECT_EQ(player.substr(player.size() - 10), "Export_XML");
    std::string engine;
    // With the marker cut off, ReadPayload still finds the engine in the file.
    WriteBytes(folder / "unmarked", player.substr(0, player.size() - 10));
    ReadPayload(folder / "unmarked", engine);
    EXPECT_EQ(engine, "/* the book engine */");
}

TEST(MailMessage, BodyAndOutcomeTexts) {
    const std::string body = MailMessageBody(0);
    const std::string rule(32, '=');
    // The body begins with one LF, two CR LFs, a rule of 32 '=' and the credits line with the
    // product's web page.
    EXPECT_EQ(body.rfind("\n\r\n\r\n" + rule + "\r\nCreated by Corvane Leafwright \r\n" + kProductWebPage + "\r\n", 0), 0u);
    // 34 = 2 for the CR LF plus 32 for the rule, so the body ends with the rule and no line break
    // after it.
    EXPECT_EQ(body.substr(body.size() - 34), "\r\n" + rule);
    EXPECT_EQ(MailOutcomeText(0), "Send mail successfully");
    EXPECT_EQ(MailOutcomeText(1), "User cancels the sending email");
    EXPECT_EQ(MailOutcomeText(2), "Failed to send the email");
}

// The lambda is given the command line in place of running it, and its return value is taken as
// the program's exit status. Status 0 gives result 0. Every other status gives result 2, with a
// message chosen by status: -1 means the program could not start, 3 means no mail program is set
// up, 4 means the mail program could not start, and any other status is shown by its number.
TEST_F(Targets, MailHandsThePackageToTheMailProgramAndTellsTheOutcome) {
    struct Case {
        int status;
        int result;
        std::string text;
    };
    const std::vector<Case> cases{{0, 0, "Send mail successfully"},
                                  {-1, 2, "Failed to send the email: the program xdg-email could not be "
                                           "started (it comes with the xdg-utils package)."},
                                  {3, 2, "Failed to send the email: no e-mail program is set up on this computer "
                                         "to take the message."},
                                  {4, 2, "Failed to send the email: the e-mail program could not be started."},
                                  {1, 2, "Failed to send the email (xdg-email ended with status 1)."}};
    for (const Case& c : cases) {
        page->opened.clear();
        // Answers the message box in advance so that the send does not wait on it; each send is
        // expected to open exactly one box.
        page->AnswerClick("messageBox", "ok");
        std::vector<std::string> command;
        const int result = SendMailWithAttachments(ui, {"/books/out/Book.swf"}, [&](const std::vector<std::string>& run) {
            command = run;
            return c.status;
        });
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(page->opened.size(), 1u);
        EXPECT_EQ(page->opened[0]["text"], c.text);
        EXPECT_EQ(page->opened[0]["caption"], "Information");
        ASSERT_GE(command.size(), 8u);
        EXPECT_EQ(command[0], "xdg-email");
        EXPECT_EQ(command[3], "Ro Vura Dudo");
        // The attachment is passed as the last two arguments: "--attach" and then its path.
        EXPECT_EQ(command[command.size() - 2], "--attach");
        EXPECT_EQ(command.back(), "/books/out/Book.swf");
    }
}

} // namespace
} // namespace lw::test
