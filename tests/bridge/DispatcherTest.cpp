// The dispatcher on the editor channel: requests run on later turns of the loop, one per tick and
// never inside the control's own call; exact names; errors become a reported message and the next
// request still runs.
#include "bridge/BadRequest.h"
#include "bridge/Dispatcher.h"
#include "bridge/EditorBridge.h"
#include "bridge/ScriptedFlashControl.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using namespace std::chrono_literals;
using lw::EditorBridge;
using lw::MessageLoop;
using lw::RequestArgs;
using lw::RequestRoute;
using lw::test::Request;
using lw::test::ScriptedFlashControl;

namespace {

// The handlers' state in these tests.
struct Window {
    // Lets the Modal handler run a nested loop on the same loop as the bridge.
    MessageLoop& loop;
    // Everything the handlers saw, in the order they ran.
    std::vector<std::string> seen;
    // True only while a Burst task is passing requests to the control; Record fails the test if it
    // runs then.
    bool insideFrame = false;
};

// Record's route has the single kind All, so it gets the whole argument list.
void Record(Window& w, const RequestArgs& args) {
    EXPECT_FALSE(w.insideFrame) << "a request ran inside the control's own call";
    // For example, f2d_first with argument "a" is recorded as "f2d_first:a"; without arguments,
    // only the name is recorded.
    w.seen.push_back(args.RequestName() + (args.Count() > 0 ? ":" + args.Text(0) : ""));
}

// The route for Tab has the kind Int32, so an argument such as "two" is refused before Tab runs.
void Tab(Window& w, std::int32_t tab) { w.seen.push_back("tab " + std::to_string(tab)); }

// The route kinds are Text, Int64 and Bool; 4294967295 fits Int64 although it needs all 32 bits
// unsigned.
void Colour(Window& w, const std::string& target, std::int64_t colour, bool use) {
    w.seen.push_back(target + " " + std::to_string(colour) + (use ? " used" : " unused"));
}

// Records before throwing, so the tests can count it as run and then check that its message is
// reported.
void Fails(Window& w) {
    w.seen.push_back("fails");
    throw std::runtime_error("the disk is full");
}

// A handler that shows a modal form: its nested loop runs until the next request has run.
void Modal(Window& w) {
    w.seen.push_back("modal opens");
    // The nested loop ends only after a second entry appears, that is, after the next request has
    // run inside this handler.
    w.loop.PumpUntil([&] { return w.seen.size() >= 2; });
    w.seen.push_back("modal closes");
}

// Each Route derives its argument kinds from the handler's parameters; the lifetime-free tests
// below index this table, so its order matters.
constexpr std::array<RequestRoute<Window>, 6> kRoutes = {{
    lw::Route<Window, &Record>("f2d_first"),
    lw::Route<Window, &Record>("f2d_second"),
    lw::Route<Window, &Tab>("f2d_tab"),
    lw::Route<Window, &Colour>("f2d_colour"),
    lw::Route<Window, &Fails>("f2d_fails"),
    lw::Route<Window, &Modal>("f2d_modal"),
}};

class DispatcherOnTheChannel : public ::testing::Test {
protected:
    DispatcherOnTheChannel() {
        // Every request the bridge runs goes through kRoutes against the shared window.
        bridge.SetRequestRunner([this](const std::string& request) {
            lw::DispatchRequest(window, request, std::span<const RequestRoute<Window>>(kRoutes));
        });
        bridge.SetReporter([this](const std::string& message) { reported.push_back(message); });
        bridge.SetLogWriter([this](const std::string& line) { logged.push_back(line); });
    }

    // One frame of the page carrying several requests, as a burst inside one task.
    void Burst(const std::vector<std::string>& requests) {
        // One posted task delivers all requests to the control while insideFrame is true; handlers
        // must therefore run on later turns of the loop.
        loop.Post([this, requests] {
            window.insideFrame = true;
            for (const std::string& request : requests)
                control.Receive(request);
            window.insideFrame = false;
        });
    }

    // Runs the loop until `count` requests were seen (or a generous watchdog expires).
    void RunUntilSeen(std::size_t count) {
        bool timedOut = false;
        // The watchdog stops the pump if the requests never run, so a broken dispatcher fails
        // instead of hanging.
        auto watchdog = loop.StartTimer(60s, [&] { timedOut = true; });
        loop.PumpUntil([&] { return window.seen.size() >= count || timedOut; });
        // Cancelled before returning because the timer's callback refers to the local timedOut.
        loop.CancelTimer(watchdog);
        ASSERT_FALSE(timedOut) << "requests did not run";
    }

    // Members are built in declaration order, so loop and control must come before window and
    // bridge, which take references to them.
    MessageLoop loop;
    Window window{loop};
    ScriptedFlashControl control;
    EditorBridge bridge{loop, control};
    std::vector<std::string> reported;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(DispatcherOnTheChannel, TwoRequestsInOneBurstRunLaterInOrder) {
    Burst({Request("f2d_first", {"a"}), Request("f2d_second", {"b"})});
    // Both requests ran after the burst task ended, and in the order sent.
    RunUntilSeen(2); // each handler checks that it does not run inside the frame
    EXPECT_EQ(window.seen, (std::vector<std::string>{"f2d_first:a", "f2d_second:b"}));
}

TEST_F(DispatcherOnTheChannel, EachRequestHasItsOwnTickSoAModalFormLetsTheNextOneRun) {
    Burst({Request("f2d_modal"), Request("f2d_second", {"b"})});
    RunUntilSeen(3);
    // The second request ran inside the modal's nested loop, between its opening and closing,
    // which shows each request has its own task.
    EXPECT_EQ(window.seen, (std::vector<std::string>{"modal opens", "f2d_second:b", "modal closes"}));
}

TEST_F(DispatcherOnTheChannel, NamesAreComparedExactly) {
    Burst({Request("F2D_FIRST", {"x"}), Request("f2d_First", {"x"}), Request("f2d_first ", {"x"}),
           Request("f2d_unknown"), Request("f2d_second", {"y"})});
    // Only f2d_second matches, so one entry is awaited; RunPending then runs whatever is left, and
    // nothing more may appear.
    RunUntilSeen(1);
    loop.RunPending();
    EXPECT_EQ(window.seen, (std::vector<std::string>{"f2d_second:y"}));
    // Unknown or near-miss names are dropped without a report.
    EXPECT_TRUE(reported.empty());
}

TEST_F(DispatcherOnTheChannel, AnErrorIsReportedAndTheNextRequestStillRuns) {
    struct Case {
        const char* what;
        std::string request;
        std::string message;
        std::string logPrefix;
    };
    // Handler errors are logged with the Host prefix and conversion or XML errors with the Bridge
    // prefix. In the colour case, argument 1 (one more than 32 bits hold) still converts as Int64,
    // so the failure is at argument 2.
    const std::vector<Case> cases = {
        {"the handler fails", Request("f2d_fails"), "the disk is full", "[Host]: request failed: "},
        {"an argument does not convert", Request("f2d_tab", {"two"}),
         "request 'f2d_tab': argument 0 is not an integer: 'two'", "[Bridge]: bad request from the editor: "},
        {"a position is missing", Request("f2d_tab"), "request 'f2d_tab': argument 0 is missing (the request has 0)",
         "[Bridge]: bad request from the editor: "},
        {"a later argument does not convert", Request("f2d_colour", {"PageBg", "4294967296", "maybe"}),
         "request 'f2d_colour': argument 2 is not a boolean: 'maybe'", "[Bridge]: bad request from the editor: "},
        {"malformed XML", "<invoke name=\"f2d_first\"><arguments>", "request is not well-formed XML",
         "[Bridge]: bad request from the editor: "},
        {"an argument with child elements", "<invoke name=\"f2d_first\"><arguments><string><b/></string></arguments></invoke>",
         "Element does not contain a single text node", "[Bridge]: bad request from the editor: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.seen.clear();
        reported.clear();
        logged.clear();
        Burst({c.request, Request("f2d_second", {"next"})});
        // f2d_fails records itself before throwing, so two entries are awaited; requests refused
        // during conversion record nothing.
        RunUntilSeen(c.request.find("f2d_fails") != std::string::npos ? 2 : 1);
        EXPECT_EQ(window.seen.back(), "f2d_second:next");
        ASSERT_EQ(reported.size(), 1u);
        // A prefix test, since the reported message may carry more text after the expected start.
        EXPECT_EQ(reported[0].rfind(c.message, 0), 0u) << reported[0];
        ASSERT_EQ(logged.size(), 1u);
        // The single log line is the prefix followed by the same message that was reported.
        EXPECT_EQ(logged[0], c.logPrefix + reported[0]);
    }
}

// With no reporter on the bridge, the handler's error reaches the loop's own error reporter, and
// the next request still runs.
TEST_F(DispatcherOnTheChannel, WithoutAReporterTheLoopReportsTheError) {
    bridge.SetReporter(nullptr);
    std::vector<std::string> loopReported;
    loop.SetErrorReporter([&](const std::string& message) { loopReported.push_back(message); });
    Burst({Request("f2d_fails"), Request("f2d_second", {"next"})});
    RunUntilSeen(2);
    EXPECT_EQ(loopReported, (std::vector<std::string>{"the disk is full"}));
}

// The bridge is destroyed with a request still pending; the control must no longer point into it,
// and the pending request must never run.
TEST(DispatcherOnTheChannelLifetime, RequestsPendingWhenTheBridgeGoesAreNotRun) {
    MessageLoop loop;
    ScriptedFlashControl control;
    bool ran = false;
    {
        EditorBridge bridge(loop, control);
        bridge.SetRequestRunner([&](const std::string&) { ran = true; });
        control.Receive(Request("f2d_first"));
    }
    EXPECT_FALSE(control.OnFlashCall) << "the control still calls into a bridge that is gone";
    bool later = false;
    // A short timer gives any leftover task a chance to run before ran is checked.
    loop.StartTimer(20ms, [&] { later = true; });
    loop.PumpUntil([&] { return later; });
    EXPECT_FALSE(ran);
}

// The kinds come from each handler's parameter types: Int32 for Tab, Text, Int64 and Bool for
// Colour, All for Record and none for Fails.
TEST(DispatchRequest, ArgumentsConvertToTheKindsOfTheHandlersParameters) {
    MessageLoop loop;
    Window window{loop};
    std::span<const RequestRoute<Window>> routes(kRoutes);
    using lw::ArgKind;
    EXPECT_EQ(std::vector<ArgKind>(kRoutes[2].kinds.begin(), kRoutes[2].kinds.end()), std::vector<ArgKind>{ArgKind::Int32});
    EXPECT_EQ(std::vector<ArgKind>(kRoutes[3].kinds.begin(), kRoutes[3].kinds.end()),
              (std::vector<ArgKind>{ArgKind::Text, ArgKind::Int64, ArgKind::Bool}));
    EXPECT_EQ(std::vector<ArgKind>(kRoutes[0].kinds.begin(), kRoutes[0].kinds.end()), std::vector<ArgKind>{ArgKind::All});
    EXPECT_TRUE(kRoutes[4].kinds.empty());
    // A colour passes 32 bits; extra arguments are ignored.
    EXPECT_TRUE(lw::DispatchRequest(window, Request("f2d_colour", {"CoverBg", "4294967295", "true", "extra"}), routes));
    // A request whose later argument does not convert runs nothing of its handler.
    EXPECT_THROW(lw::DispatchRequest(window, Request("f2d_colour", {"PageBg", "12", "maybe"}), routes), lw::BadRequest);
    // "1e3" is not accepted as an Int64.
    EXPECT_THROW(lw::DispatchRequest(window, Request("f2d_colour", {"PageBg", "1e3", "true"}), routes), lw::BadRequest);
    // Both refused calls threw before Colour ran, so only the first call left an entry.
    EXPECT_EQ(window.seen, std::vector<std::string>{"CoverBg 4294967295 used"});
}

// An unknown or empty name returns false without throwing; XML that cannot be read throws
// BadRequest.
TEST(DispatchRequest, ReturnsWhetherAHandlerRan) {
    MessageLoop loop;
    Window window{loop};
    std::span<const RequestRoute<Window>> routes(kRoutes);
    EXPECT_TRUE(lw::DispatchRequest(window, Request("f2d_first", {"1"}), routes));
    EXPECT_FALSE(lw::DispatchRequest(window, Request("f2d_nothing"), routes));
    EXPECT_FALSE(lw::DispatchRequest(window, Request(""), routes));
    EXPECT_THROW(lw::DispatchRequest(window, "<invoke", routes), lw::BadRequest);
    EXPECT_EQ(window.seen, (std::vector<std::string>{"f2d_first:1"}));
}
