// The editor channel of the main window: deferral of requests, the fscommand channel, sending.
#include "bridge/EditorBridge.h"

#include "bridge/BadRequest.h"
#include "bridge/FuncNameConst.h"
#include "bridge/RequestArgs.h"
#include "bridge/SplitBySeparator.h"
#include "log/CvnLog.h"
#include "loop/TimerEx.h"

namespace lw {

// The lambdas capture `this`, so the destructor must clear both callbacks; otherwise the control
// could call into a destroyed bridge.
EditorBridge::EditorBridge(MessageLoop& loop, FlashControl& control) : loop_(loop), control_(control) {
    control_.OnFlashCall = [this](const std::string& request) { OnFlashCall(request); };
    control_.OnFSCommand = [this](const std::string& command, const std::string& args) {
        OnFSCommand(command, args);
    };
}

EditorBridge::~EditorBridge() {
    control_.OnFlashCall = nullptr;
    control_.OnFSCommand = nullptr;
}

void EditorBridge::Log(const std::string& line) const {
    if (logWriter_)
        logWriter_(line);
    else
        AppLog().WriteLine(line);
}

void EditorBridge::Report(const std::string& message) const {
    if (reporter_)
        reporter_(message);
    else
        Log("[Host]: message not shown (no message box yet): " + message);
}

// A refused merger (empty name) never reaches the control. IsConnected is checked before
// CallFunction, and a false from either one drops the request with a log line that names the
// function.
bool EditorBridge::Send(const TFlashParamMerger& request) {
    if (request.IsRefused()) {
        Report(std::string(kNoSpaceNameMessage));
        return false;
    }
    std::string xml = request.GetXML();
    if (!control_.IsConnected() || !control_.CallFunction(xml)) {
        Log("[Host]: no editor page connected, request '" + request.FunctionName() + "' dropped");
        return false;
    }
    return true;
}

void EditorBridge::OnFlashCall(const std::string& request) {
    // A weak copy of `alive_` dies with the bridge. A timer that fires after destruction sees it
    // expired and never touches `this`. The request text travels to the callback as its payload.
    std::weak_ptr<int> alive = alive_;
    TTimerEx::Start(loop_, request, [this, alive](std::string payload) {
        if (alive.expired())
            return;
        RunRequest(payload);
    }, TTimerEx::kInterval, MessageLoop::Nesting::Bounded);
}

// With no runner set, a deferred request is dropped without a log line.
void EditorBridge::RunRequest(const std::string& request) {
    if (!runner_)
        return;
    Guard("request", [&] { runner_(request); });
}

// BadRequest is caught first, so a malformed request gets the "[Bridge]" log text. Without a
// reporter the exception is rethrown to the caller, the message loop. Exceptions not derived from
// std::exception are not caught here.
void EditorBridge::Guard(const std::string& what, const std::function<void()>& work) {
    try {
        work();
    } catch (const BadRequest& e) {
        Log("[Bridge]: bad " + what + " from the editor: " + e.what());
        if (!reporter_)
            throw;
        Report(e.what());
    } catch (const std::exception& e) {
        Log("[Host]: " + what + " failed: " + e.what());
        if (!reporter_)
            throw;
        Report(e.what());
    }
}

void EditorBridge::OnFSCommand(const std::string& command, const std::string& args) {
    // Command names are compared exactly with the fscommand constants. "log" writes its arguments
    // straight to the log without Guard.
    if (command == fn::log) {
        Log(args);
        return;
    }
    if (command == fn::pvItemChange) {
        Guard("command 'pvItemChange'", [&] { HandlePageListCommand(args); });
        return;
    }
    // any other command is ignored
}

void EditorBridge::HandlePageListCommand(const std::string& args) {
    // For args "sortChange###2###<a/>###<b/>" the fields are ["sortChange","2","<a/>","<b/>"]. The
    // change starts with action "sortChange", index 2 and data "<a/>", and the loop below appends
    // "###<b/>".
    RequestArgs fields(std::string(fn::pvItemChange), SplitBySeparator(args, kPageListSeparator));
    PageListChange change{fields.Text(0), fields.Int(1), fields.Text(2)};
    // The page data of "sortChange" is itself pages joined by the separator: every field after
    // the index belongs to it, or all pages but the first would be lost.
    for (std::size_t i = 3; i < fields.Count(); ++i)
        change.data += std::string(kPageListSeparator) + fields.Text(i);
    // Parsing runs before this check, so malformed arguments are still reported when no handler is
    // set.
    if (!pageListHandler_) {
        Log("[Host]: page-list change '" + change.action + "' ignored: no page list yet");
        return;
    }
    pageListHandler_(change);
}

} // namespace lw
