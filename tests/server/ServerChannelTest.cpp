// The editor's bridge socket through the real server: frames become FlashCalls and fscommands on
// the main thread, CallFunction reaches the page, and oversized, binary or malformed frames are
// refused with a log line while the connection goes on.
#include "ServerTestKit.h"

#include "server/Channel.h"
#include "server/SocketFlashControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace lw {
namespace {

using testkit::ServerFixture;
using testkit::SocketClient;

// EditorPage plays the host side of the editor channel: it wraps the channel in a
// SocketFlashControl and records, in arrival order, every FlashCall request and every fscommand
// pair the control hands over.
struct EditorPage {
    // The control is built on the channel the server opens for kEditorChannel, so frames from the
    // socket reach the callbacks only when the fixture's task queue runs the posted tasks.
    explicit EditorPage(ServerFixture& f) : fixture(f), control(f.server->OpenChannel(kEditorChannel)) {
        // Both callbacks capture this, so they write into this object's vectors and rely on it
        // staying where it was built.
        control.OnFlashCall = [this](const std::string& request) { calls.push_back(request); };
        control.OnFSCommand = [this](const std::string& command, const std::string& args) {
            commands.emplace_back(command, args);
        };
    }

    // ASSERT inside a void helper returns only from the helper, so a failed handshake or connect
    // does not stop the calling test by itself.
    void Connect(SocketClient& client) {
        // The target gets the server token appended, and Host and Origin are the fixture's own
        // loopback authority, as an accepted page would send them.
        ASSERT_EQ(client.Connect(fixture.Port(), fixture.WithToken("/bridge?movie=editor"), fixture.Authority(),
                                 fixture.Origin()),
                  101);
        // Running the queue lets the connection's posted tasks run on this thread before
        // IsConnected is checked.
        ASSERT_TRUE(fixture.queue.RunUntil([&] { return control.IsConnected(); }));
    }

    // Runs posted tasks until at least count requests are recorded; false after the queue's
    // default timeout.
    bool WaitForCalls(std::size_t count) {
        return fixture.queue.RunUntil([&] { return calls.size() >= count; });
    }

    // Reads the whole app log that the fixture started under root/Log, so tests can search it for
    // refusal lines.
    std::string Log() const {
        std::ifstream in(fixture.root / "Log" / "log1.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ServerFixture& fixture;
    SocketFlashControl control;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> commands;
};

TEST(ServerChannel, FramesBecomeFlashCallsAndCallFunctionReachesThePage) {
    ServerFixture f;
    EditorPage page(f);
    // Before any socket has connected, CallFunction is expected to report false.
    EXPECT_FALSE(page.control.CallFunction("<invoke name=\"d2f_x\"/>")) << "no page connected yet";
    SocketClient client;
    page.Connect(client);
    client.SendText("<invoke name=\"f2d_reqFlipShowData\" returntype=\"xml\"><arguments></arguments></invoke>");
    // The escaped text is expected back as one command whose args have &lt; and &amp; turned into
    // < and &; it goes to OnFSCommand and not among the calls.
    client.SendText("<fscommand command=\"log\">a &lt; b &amp; c</fscommand>");
    client.SendText("<invoke name=\"f2d_SWFInitEnd\" returntype=\"xml\"><arguments></arguments></invoke>");
    // Two invoke frames make two calls; the fscommand between them does not count here.
    ASSERT_TRUE(page.WaitForCalls(2));
    EXPECT_EQ(page.calls[0], "<invoke name=\"f2d_reqFlipShowData\" returntype=\"xml\"><arguments></arguments></invoke>");
    EXPECT_NE(page.calls[1].find("f2d_SWFInitEnd"), std::string::npos);
    ASSERT_EQ(page.commands.size(), 1u);
    EXPECT_EQ(page.commands[0], std::make_pair(std::string("log"), std::string("a < b & c")));

    // With a page connected, CallFunction returns true and the text arrives on the client as one
    // frame.
    EXPECT_TRUE(page.control.CallFunction("<invoke name=\"d2f_respFlipShowData\"/>"));
    EXPECT_EQ(client.Read(), "<invoke name=\"d2f_respFlipShowData\"/>");
}

// Five bad frames come before one good invoke; only the good one may surface, which shows each
// refusal leaves the socket open.
TEST(ServerChannel, RefusedFramesKeepTheConnection) {
    ServerFixture f;
    EditorPage page(f);
    SocketClient client;
    page.Connect(client);
    client.SendText(std::string(100u << 20, 'x')); // 100 MB
    client.SendBinary(std::string(64, '\x01'));
    // Markup in the arguments, a missing close tag and a missing command attribute must each yield
    // no command.
    client.SendText("<fscommand command=\"log\"><b>nested</b></fscommand>");
    client.SendText("<fscommand command=\"log\">unclosed");
    client.SendText("<fscommand>no command</fscommand>");
    client.SendText("<invoke name=\"f2d_after\"/>");
    ASSERT_TRUE(page.WaitForCalls(1));
    EXPECT_EQ(page.calls, std::vector<std::string>{"<invoke name=\"f2d_after\"/>"});
    EXPECT_TRUE(page.commands.empty());
    const std::string log = page.Log();
    // The log line names the size limit and the channel as bridge/editor.
    EXPECT_NE(log.find("refused a frame over 16777216 bytes on bridge/editor"), std::string::npos) << log;
    EXPECT_NE(log.find("refused a binary frame on bridge/editor"), std::string::npos) << log;
    EXPECT_NE(log.find("the arguments are not plain text"), std::string::npos) << log;
    EXPECT_NE(log.find("fscommand without a 'command' attribute"), std::string::npos) << log;
    // Sending still works after all the refusals.
    EXPECT_TRUE(page.control.CallFunction("<invoke name=\"d2f_still\"/>"));
    EXPECT_EQ(client.Read(), "<invoke name=\"d2f_still\"/>");
}

TEST(ServerChannel, ANewPageTakesOverTheChannel) {
    ServerFixture f;
    EditorPage page(f);
    int connected = 0;
    int disconnected = 0;
    // Counting hooks are set on the channel OpenChannel returns for the editor name, after the
    // EditorPage has built its control on it.
    Channel& channel = f.server->OpenChannel(kEditorChannel);
    channel.OnConnected = [&] { ++connected; };
    channel.OnDisconnected = [&] { ++disconnected; };
    SocketClient first;
    page.Connect(first);
    SocketClient second;
    page.Connect(second);
    // The first client's read ends with nothing: its socket was closed when the second page
    // connected.
    EXPECT_EQ(first.Read(), std::nullopt) << "the first page's socket is closed";
    // Two connects and one disconnect mean the second page replaced the first instead of sharing
    // the channel.
    ASSERT_TRUE(f.queue.RunUntil([&] { return connected == 2 && disconnected == 1; }));
    EXPECT_TRUE(page.control.CallFunction("<invoke name=\"d2f_x\"/>"));
    EXPECT_EQ(second.Read(), "<invoke name=\"d2f_x\"/>");
    second.SendText("<invoke name=\"f2d_y\"/>");
    ASSERT_TRUE(page.WaitForCalls(1));
}

TEST(ServerChannel, StopEndsTheConnectionsAndSendsNoMore) {
    ServerFixture f;
    EditorPage page(f);
    SocketClient client;
    page.Connect(client);
    // Stop runs on the test thread; right after it the control reports no connection and
    // CallFunction fails without the queue being run.
    f.server->Stop();
    EXPECT_FALSE(page.control.IsConnected());
    EXPECT_FALSE(page.control.CallFunction("<invoke name=\"d2f_x\"/>"));
    EXPECT_EQ(client.Read(), std::nullopt);
}

TEST(FsCommandFrame, TellsFsCommandsApartAndReadsThem) {
    // Leading whitespace is allowed, the tag name must be exactly fscommand, an invoke merely
    // named fscommand is not one, and empty text is not one.
    EXPECT_TRUE(IsFsCommandFrame("<fscommand command=\"log\">x</fscommand>"));
    EXPECT_TRUE(IsFsCommandFrame("  \n<fscommand command=\"log\"/>"));
    EXPECT_FALSE(IsFsCommandFrame("<fscommandx/>"));
    EXPECT_FALSE(IsFsCommandFrame("<invoke name=\"fscommand\"/>"));
    EXPECT_FALSE(IsFsCommandFrame(""));

    // A self-closing element gives empty args.
    const FsCommand empty = ParseFsCommand("<fscommand command=\"log\"/>");
    EXPECT_EQ(empty.command, "log");
    EXPECT_EQ(empty.args, "");
    // CDATA content is returned as it stands.
    const FsCommand cdata = ParseFsCommand("<fscommand command=\"pvItemChange\"><![CDATA[remove###3###]]></fscommand>");
    EXPECT_EQ(cdata.args, "remove###3###");
    // Raw UTF-8 bytes pass unchanged and a numeric character reference is expected as its UTF-8
    // bytes.
    EXPECT_EQ(ParseFsCommand("<fscommand command=\"log\">caf\xC3\xA9 &#x263A;</fscommand>").args,
              "caf\xC3\xA9 \xE2\x98\xBA");
    // Anything after the root element makes the parse throw.
    EXPECT_THROW(ParseFsCommand("<fscommand command=\"log\">a</fscommand><extra/>"), std::runtime_error);
}

} // namespace
} // namespace lw
