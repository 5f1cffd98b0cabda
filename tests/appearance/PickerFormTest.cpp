// A picker window with a scripted editor page and a scripted picker page on the real server's
// channel: the file list it answers, each pick applied at once, a pick of a file it did not offer
// refused, and how OK, Cancel, the close button and the title image end each window.
#include "AppearanceTestKit.h"

#include "appearance/PickerForm.h"
#include "bridge/EditorBridge.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/ScriptedFlashControl.h"
#include "loop/MessageLoop.h"
#include "server/Channel.h"
#include "server/Server.h"
#include "ui/ScriptedUiPage.h"
#include "ui/UiChannel.h"

#include <vector>

namespace lw::test {
namespace {

namespace fs = std::filesystem;

// The picker page's socket as the host sees it: records what the host sends.
class RecordingPeer : public Channel::Peer {
public:
    // Keeps the channel so that Close can detach this peer from it.
    explicit RecordingPeer(Channel& channel) : channel_(channel) {}
    void SendText(std::string text) override { sent.push_back(std::move(text)); }
    // Closing the socket detaches this peer, so the channel stops delivering to it.
    void Close(std::string) override { channel_.Detach(this); }
    std::vector<std::string> sent;

private:
    Channel& channel_;
};

// Builds the XML text of a request named `name`, adding each argument as a string in order; with
// no arguments only the name is sent.
std::string Invoke(const std::string& name, const std::vector<std::string>& args = {}) {
    TFlashParamMerger request(name);
    for (const std::string& arg : args)
        request.AddString(arg);
    return request.GetXML();
}

// Wires a UI channel, a real server and an editor bridge onto one message loop, so every posted
// task runs when the loop does.
class PickerForm : public AppearanceFolder {
protected:
    // The scripted page is attached before any window opens, and the pending tasks are run so the
    // attachment has taken effect when a test begins.
    PickerForm() {
        page = std::make_shared<ScriptedUiPage>(*uiChannel);
        uiChannel->Attach(page);
        loop.RunPending();
    }

    // Answers the next picker window as a picker page and a user would: the page starts, `picks`
    // are clicked in order, then `closing` (control, event) pairs are sent.
    void Script(std::vector<std::string> picks, std::vector<std::pair<std::string, std::string>> closing,
                std::vector<std::string> pickNames = {}) {
        // The answer for a "picker" form records the form description. It opens the server channel
        // keyed by the form's "picker" number, attaches a fresh recording peer, and delivers
        // f2d_SWFInitEnd as the page's start. It then delivers each pick as f2d_SelectItem and
        // finally sends the closing (control, event) pairs to the window id.
        page->answers.push_back({"picker", [this, picks, closing, pickNames](ScriptedUiPage& ui, int id, const nlohmann::json& form) {
                                     described.push_back(form);
                                     Channel& channel = server.OpenChannel(PickerChannelKey(form["picker"].get<int>()));
                                     // Each window gets a new peer, so `peer` always refers to the
                                     // most recent window. The empty-folder check in the
                                     // control-bar test relies on this.
                                     peer = std::make_shared<RecordingPeer>(channel);
                                     channel.Attach(peer);
                                     channel.Deliver(Invoke("f2d_SWFInitEnd"));
                                     for (std::size_t i = 0; i < picks.size(); ++i) {
                                         std::vector<std::string> args{picks[i]};
                                         // Names pair with picks by index; a pick past the end of
                                         // `pickNames` is sent with the file argument alone.
                                         if (i < pickNames.size())
                                             args.push_back(pickNames[i]);
                                         channel.Deliver(Invoke("f2d_SelectItem", args));
                                     }
                                     // Closing events go through the UI page to this window's id,
                                     // after all picks have been delivered.
                                     for (const auto& [control, event] : closing)
                                         ui.Event(id, control, event);
                                 }});
    }

    // The requests the editor was sent, each as its name and arguments.
    std::vector<std::vector<std::string>> EditorRequests() {
        // Parses every text the editor control received, in order, into the request name followed
        // by its parameters.
        std::vector<std::vector<std::string>> requests;
        for (const std::string& text : editorControl.sent) {
            TFlashParamParser parser(text);
            std::vector<std::string> request{parser.FunctionName()};
            for (const std::string& arg : parser.Params())
                request.push_back(arg);
            requests.push_back(request);
        }
        return requests;
    }

    // generic_string gives forward-slash paths, the form the picker offers and the editor is sent.
    std::string Path(const std::string& relative) const { return (program / relative).generic_string(); }

    MessageLoop loop;
    // Channel tasks are posted to the fixture loop rather than run at once.
    std::shared_ptr<Channel> uiChannel =
        std::make_shared<Channel>(kUiChannel, [this](Channel::Task task) { loop.Post(std::move(task)); });
    UiChannel ui{*uiChannel, loop};
    std::shared_ptr<ScriptedUiPage> page;
    // The server uses the program folder and a Temp folder inside the test folder, and posts its
    // tasks onto the same loop as the UI channel.
    Server server{ServerOptions{.programFolder = program, .tempFolder = folder / "Temp"},
                  [this](Server::Task task) { loop.Post(std::move(task)); }};
    ScriptedFlashControl editorControl;
    EditorBridge editor{loop, editorControl};
    // The pickers show windows through `ui`, talk to picker pages through `server` and list files
    // under `program`.
    TPickers pickers{ui, server, program};
    std::shared_ptr<RecordingPeer> peer;
    // One entry per picker window that opened, holding the form description that window sent.
    std::vector<nlohmann::json> described;
};

// Both images are offered, A.jpg before B.png. The three picks are A.jpg, a path that was never
// offered, and B.png. Cancel then restores the file of page one, "/old.jpg", not page zero's
// "/first.jpg", and it is applied to every page, including page zero, and to the thumbnail and
// contents pages.
TEST_F(PickerForm, PicksApplyAtOnceAndCancelPutsPageOnesFileBackEverywhere) {
    Install("res/PageBg/B.png");
    Install("res/PageBg/A.jpg");
    auto book = Book(3);
    book->BookPages->Items(0)->Background->SrcFileName = "/first.jpg";
    book->BookPages->Items(1)->Background->SrcFileName = "/old.jpg";
    book->ThumbPage->Background->SrcFileName = "/thumb.jpg";
    Script({Path("res/PageBg/A.jpg"), "/etc/passwd", Path("res/PageBg/B.png")}, {{"btnCancel", "click"}});
    // Cancel makes Show report ModalResult::Cancel.
    EXPECT_EQ(pickers.Show("PageBg", *book, editor), ModalResult::Cancel);

    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0]["caption"], "Page Background");
    EXPECT_EQ(described[0]["movie"], "ThumbForm");
    // For the page-background window the title image cancels and the close button does not keep
    // the pick.
    EXPECT_EQ(described[0]["titleCancels"], true);
    EXPECT_EQ(described[0]["closeKeeps"], false);
    // The picker page receives exactly one message: the list of files on offer.
    ASSERT_EQ(peer->sent.size(), 1u);
    TFlashParamParser list(peer->sent[0]);
    EXPECT_EQ(list.FunctionName(), "d2f_SendFilePath2Flash");
    EXPECT_EQ(list.Params(), (std::vector<std::string>{"<strings><string>" + Path("res/PageBg/A.jpg") + "</string><string>" +
                                                       Path("res/PageBg/B.png") + "</string></strings>"}));
    // Two picks (the file it never offered refused), then the restore.
    EXPECT_EQ(EditorRequests(), (std::vector<std::vector<std::string>>{
                                    {"d2f_ThumbFormSelect_PageBg", Path("res/PageBg/A.jpg")},
                                    {"d2f_ThumbFormSelect_PageBg", Path("res/PageBg/B.png")},
                                    {"d2f_ThumbFormSelect_PageBg", "/old.jpg"}}));
    // The restore overwrote page zero's "/first.jpg" too, so every page now shows page one's old
    // file.
    for (TBookPage* p : *book->BookPages)
        EXPECT_EQ(p->Background->SrcFileName, "/old.jpg");
    EXPECT_EQ(book->ThumbPage->Background->SrcFileName, "/old.jpg");
    EXPECT_EQ(book->TableContentPage->Background->SrcFileName, "/old.jpg");
    // Every form the host opened was answered by a scripted answer.
    EXPECT_TRUE(page->unexpected.empty());
}

// The close button keeps the pick for SWFBg but cancels for CoverBg. The title image gives Cancel
// for both windows, and OK keeps the pick.
TEST_F(PickerForm, EachWindowEndsAsItsButtonsSay) {
    Install("res/SwfBg/Static/Sky.jpg");
    Install("res/PageBg/Paper.jpg");
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, std::string>> closing;
        ModalResult result;
        // An empty string means the book must end with "/old.jpg".
        const char* kept; // the picked file, or the old one
    };
    const std::vector<Case> cases = {
        {"SWFBg", {{"form", "close"}}, ModalResult::OK, "res/SwfBg/Static/Sky.jpg"},
        {"SWFBg", {{"form", "titleImage"}, {"btnCancel", "click"}}, ModalResult::Cancel, ""},
        {"CoverBg", {{"form", "close"}}, ModalResult::Cancel, ""},
        {"CoverBg", {{"form", "titleImage"}}, ModalResult::Cancel, ""},
        {"CoverBg", {{"btnOK", "click"}}, ModalResult::OK, "res/PageBg/Paper.jpg"},
    };
    // Each case starts from a fresh book on the same fixture; Script queues the answer for that
    // case's window.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.closing.front().second);
        auto book = Book(2);
        book->Background->SrcFileName = "/old.jpg";
        book->Cover->Background->SrcFileName = "/old.jpg";
        book->BackCover->Background->SrcFileName = "/old.jpg";
        // The pick must come from the target's own folder: SwfBg/Static for SWFBg, PageBg for
        // CoverBg.
        const std::string pick = std::string(c.key) == "SWFBg" ? Path("res/SwfBg/Static/Sky.jpg") : Path("res/PageBg/Paper.jpg");
        Script({pick}, c.closing);
        EXPECT_EQ(pickers.Show(c.key, *book, editor), c.result);
        const std::string expected = *c.kept ? Path(c.kept) : "/old.jpg";
        if (std::string(c.key) == "SWFBg") {
            EXPECT_EQ(book->Background->SrcFileName, expected);
        } else {
            EXPECT_EQ(book->Cover->Background->SrcFileName, expected);
            EXPECT_EQ(book->BackCover->Background->SrcFileName, expected);
        }
    }
    EXPECT_TRUE(page->unexpected.empty());
}

// The pick sends top.png with its bottom.png beside it (though no bottom.png is installed), the
// name "07" and the margins 5, 6, 7, 8 read from config.ini. Cancel then sends the old top image
// with its bottom image, the name "02" and the margins 20, 20, 10, 10, and puts both images back
// in the book.
TEST_F(PickerForm, ControlBarCancelPutsTheOldBarBackAndAnEmptyFolderStillCloses) {
    Install("res/ControlBar/Background/07/top.png");
    Install("res/ControlBar/Background/07/config.ini", "[Info]\nLeft=5\nRight=6\nTop=7\nBottom=8\n");
    auto book = Book(2);
    TControlButton& bar = *book->ControlButton;
    bar.TopBackground->SrcFileName = "/bars/02/top.png";
    bar.TopBackground->Name = "02";
    Script({Path("res/ControlBar/Background/07/top.png")}, {{"btnCancel", "click"}}, {"07"});
    EXPECT_EQ(pickers.Show("ControlBar", *book, editor), ModalResult::Cancel);
    const auto requests = EditorRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (std::vector<std::string>{"d2f_ControlBarFormSelect", Path("res/ControlBar/Background/07/top.png"),
                                                     Path("res/ControlBar/Background/07/bottom.png"), "07", "5", "6", "7", "8"}));
    EXPECT_EQ(requests[1], (std::vector<std::string>{"d2f_ControlBarFormSelect", "/bars/02/top.png", "/bars/02/bottom.png", "02",
                                                     "20", "20", "10", "10"}));
    EXPECT_EQ(bar.TopBackground->SrcFileName, "/bars/02/top.png");
    // The restore sets the name on the bottom image as well, although only the top image's name
    // was set before.
    EXPECT_EQ(bar.BottomBackground->Name, "02");

    // A folder with nothing to offer: no list is sent, OK still ends the window.
    auto other = Book(2);
    // No SwfBg/Static files are installed here, so there is nothing to pick and the list is never
    // sent.
    Script({}, {{"btnOK", "click"}});
    EXPECT_EQ(pickers.Show("SWFBg", *other, editor), ModalResult::OK);
    // `peer` is this second window's peer, so an empty `sent` shows that no list went to its page.
    EXPECT_TRUE(peer->sent.empty());
    // A key of no picker opens nothing.
    EXPECT_EQ(pickers.Show("Logo", *other, editor), std::nullopt);
    EXPECT_EQ(described.size(), 2u);
    EXPECT_TRUE(page->unexpected.empty());
}

} // namespace
} // namespace lw::test
