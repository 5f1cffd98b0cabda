// The server against a real client: who is let in (token, Host, Origin), which files are served
// (no `..`, nothing outside the served folders, no listing), and the socket handshake checks.
#include "ServerTestKit.h"

#include "log/CvnLog.h"
#include "server/Channel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace lw {
namespace {

using testkit::Ask;
using testkit::HttpAsk;
using testkit::ServerFixture;
using testkit::SocketClient;

// Reads the whole log file as one string, so a test can search for a fragment.
std::string ReadLog(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServerAccess, EditorPageSetsTheTokenCookieThatLaterRequestsUse) {
    ServerFixture f;
    const auto page = Ask(f.Port(), {.target = f.WithToken("/")});
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<title>editor</title>"), std::string::npos);
    const std::string cookie = page.headers.at("set-cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    // The name=value pair before the first ';'. The cookie's name carries the port, so the server
    // reads only its own cookie.
    const std::string pair = cookie.substr(0, cookie.find(';'));
    EXPECT_EQ(pair, "lw_token_" + std::to_string(f.Port()) + "=" + f.server->Token());

    // The token cookie comes after an unrelated one, and the server still picks out its own pair.
    const auto byCookie = Ask(f.Port(), {.target = "/res/Other/html.res", .cookie = "other=1; " + pair});
    EXPECT_EQ(byCookie.status, 200);
    EXPECT_EQ(byCookie.body, "<html>FlipBookTitle</html>");
    EXPECT_EQ(Ask(f.Port(), {.target = f.WithToken("/skin/PublishSkin/Main/logo.png")}).headers.at("content-type"),
              "image/png");
    // A token of the wrong length ("token of other length" below) is refused as a wrong token.
    EXPECT_EQ(f.server->Token().size(), 32u);
    EXPECT_EQ(f.server->EditorUrl(), "http://127.0.0.1:" + std::to_string(f.Port()) + "/?token=" + f.server->Token());
}

TEST(ServerAccess, RefusesRequestsWithoutTheRightTokenHostOrOrigin) {
    ServerFixture f;
    const std::string good = f.WithToken("/res/Other/html.res");
    const std::string port = std::to_string(f.Port());
    struct Case {
        const char* what;
        HttpAsk ask;
        int status;
        const char* logged; // part of the log line, or nullptr
    };
    const Case cases[] = {
        {"the good request", {.target = good}, 200, nullptr},
        {"localhost is this host too", {.target = good, .host = "localhost:" + port}, 200, nullptr},
        {"own Origin", {.target = good, .origin = f.Origin()}, 200, nullptr},
        {"no token", {.target = "/res/Other/html.res"}, 403, "no token"},
        {"no token on the page", {.target = "/"}, 403, "no token"},
        {"wrong token", {.target = "/res/Other/html.res?token=0123456789abcdef0123456789abcdef"}, 403, "wrong token"},
        {"token of other length", {.target = "/res/Other/html.res?token=" + f.server->Token() + "0"}, 403, "wrong token"},
        {"wrong cookie", {.target = "/res/Other/html.res", .cookie = "lw_token_" + port + "=x"}, 403, "wrong token"},
        {"cookie of another port", {.target = "/res/Other/html.res", .cookie = "lw_token_1=" + f.server->Token()}, 403,
         "no token"},
        {"foreign Host", {.target = good, .host = "evil.example:" + port}, 403, "Host is not"},
        {"Host without port", {.target = good, .host = "127.0.0.1"}, 403, "Host is not"},
        {"Host with another port", {.target = good, .host = "127.0.0.1:1"}, 403, "Host is not"},
        {"rebinding name", {.target = good, .host = "localhost.evil.example:" + port}, 403, "Host is not"},
        {"foreign Origin", {.target = good, .origin = "http://evil.example"}, 403, "foreign Origin"},
        {"Origin of another port", {.target = good, .origin = "http://127.0.0.1:1"}, 403, "foreign Origin"},
        {"POST", {.target = good, .method = "POST"}, 405, "method not allowed"},
    };
    for (const Case& c : cases) {
        const auto answer = Ask(f.Port(), c.ask);
        EXPECT_EQ(answer.status, c.status) << c.what;
        if (c.logged) {
            EXPECT_NE(ReadLog(f.root / "Log" / "log1.txt").find(c.logged), std::string::npos) << c.what;
        }
    }
    // The log is checked after every case has run, so no refusal wrote the token into it.
    EXPECT_EQ(ReadLog(f.root / "Log" / "log1.txt").find(f.server->Token()), std::string::npos)
        << "the token never goes to the log";
}

TEST(ServerAccess, ServesOnlyFilesInsideTheServedFolders) {
    ServerFixture f;
    // A link inside res that leads to the root's secret.txt, which is outside the served folders.
    std::filesystem::create_symlink(f.root / "secret.txt", f.program / "res" / "link.txt");
    struct Case {
        const char* target;
        int status;
    };
    // Traversal is refused with 403 in every spelling shown: plain, percent-encoded, with
    // backslashes, and with a NUL or a bad escape. A missing file or a folder inside a served
    // folder gives 404, without a listing. For /media, a path that is not allowed gives 403
    // whether or not it exists, and a relative path gives 400. /bridge without a socket upgrade
    // gives 400.
    const Case cases[] = {
        {"/res/Other/html.res", 200},
        {"/res/../../secret.txt", 403},
        {"/res/Other/../../web/editor/index.html", 403},
        {"/res/%2e%2e/%2E%2E/secret.txt", 403},
        {"/res/..%2f..%2fsecret.txt", 403},
        {"/res/Other%2f..%2f..%2f..%2fsecret.txt", 403},
        {"/res/..\\..\\secret.txt", 403},
        {"/res/%5c..%5csecret.txt", 403},
        {"/res/%00x", 403},
        {"/res/%zz", 403},
        {"/res/link.txt", 403},                 // a link that leads outside
        {"/res/", 404},                         // no listing
        {"/res/Other", 404},
        {"/res/Other/missing.txt", 404},
        {"/secret.txt", 404},
        {"/leafwright", 404},
        {"/media?path=%2Fetc%2Fpasswd", 403},
        {"/media?path=%2Fno%2Fsuch%2Ffile", 403},   // the same answer: existence is not told
        {"/media?path=%2Fetc", 403},
        {"/media?path=../secret.txt", 400},
        {"/bridge?movie=editor", 400},          // sockets only
    };
    for (const Case& c : cases) {
        const auto answer = Ask(f.Port(), {.target = f.WithToken(c.target)});
        EXPECT_EQ(answer.status, c.status) << c.target;
        EXPECT_EQ(answer.body.find("not for the page"), std::string::npos) << c.target;
    }
    const std::string secret = (f.root / "secret.txt").string();
    // Outside the served folders, a media path is refused until the filter accepts it.
    EXPECT_EQ(Ask(f.Port(), {.target = f.WithToken("/media?path=" + secret)}).status, 403);
    f.server->SetMediaFilter([&](const std::filesystem::path& file) { return file == f.root / "secret.txt"; });
    EXPECT_EQ(Ask(f.Port(), {.target = f.WithToken("/media?path=" + secret)}).status, 200)
        << "a file the project names is served once the filter allows it";
}

TEST(ServerAccess, SocketHandshakesNeedTokenHostAndOwnOrigin) {
    ServerFixture f;
    // Only the editor channel and picker 3 are opened, so the handshakes for picker 4 and for a
    // picker without an id give 404.
    f.server->OpenChannel(kEditorChannel);
    f.server->OpenChannel(PickerChannelKey(3));
    const std::string host = f.Authority();
    struct Case {
        const char* what;
        std::string target;
        std::string host;
        std::optional<std::string> origin;
        int status;
    };
    // Unlike plain requests, a socket handshake needs an Origin, and it must equal f.Origin(); the
    // same host with https is refused. 101 means the upgrade was accepted.
    const Case cases[] = {
        {"editor", f.WithToken("/bridge?movie=editor"), host, f.Origin(), 101},
        {"picker 3", f.WithToken("/bridge?movie=picker&id=3"), host, f.Origin(), 101},
        {"no Origin", f.WithToken("/bridge?movie=editor"), host, std::nullopt, 403},
        {"foreign Origin", f.WithToken("/bridge?movie=editor"), host, "http://evil.example", 403},
        {"https Origin", f.WithToken("/bridge?movie=editor"), host, "https://" + host, 403},
        {"no token", "/bridge?movie=editor", host, f.Origin(), 403},
        {"wrong token", "/bridge?movie=editor&token=00", host, f.Origin(), 403},
        {"foreign Host", f.WithToken("/bridge?movie=editor"), "evil.example:" + std::to_string(f.Port()), f.Origin(),
         403},
        {"picker nobody opened", f.WithToken("/bridge?movie=picker&id=4"), host, f.Origin(), 404},
        {"picker without id", f.WithToken("/bridge?movie=picker"), host, f.Origin(), 404},
        {"unknown movie", f.WithToken("/bridge?movie=other"), host, f.Origin(), 404},
        {"ui not opened here", f.WithToken("/ui"), host, f.Origin(), 404},
    };
    for (const Case& c : cases) {
        const auto answer = Ask(f.Port(), {.target = c.target, .host = c.host, .origin = c.origin, .upgrade = true});
        EXPECT_EQ(answer.status, c.status) << c.what;
    }
    SocketClient client;
    // A real socket client completes the same handshake that the editor case above accepted.
    EXPECT_EQ(client.Connect(f.Port(), f.WithToken("/bridge?movie=editor"), host, f.Origin()), 101);
}

} // namespace
} // namespace lw
