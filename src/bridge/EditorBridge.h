// The main window's side of the editor channel: binds the player control `swfContainer`.
// Requests from the page are deferred with a TTimerEx and run on a later turn of the loop (never
// inside the control's own call); fscommands are handled at once; SendToEditor builds a request
// and sends it. Errors of a request go to the reporter (a message box) and the loop goes on.
#pragma once

#include "bridge/FlashControl.h"
#include "bridge/FlashParamHandler.h"
#include "loop/MessageLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace lw {

// One edit of the page list as the editor reports it: action "add", "remove" or "sortChange",
// the page index and the page data (a page element as text, may be empty).
struct PageListChange {
    std::string action;
    std::int32_t index = 0;
    std::string data;
};

class EditorBridge {
public:
    // Runs one request text (the dispatcher), on a later turn of the loop.
    using RequestRunner = std::function<void(const std::string& request)>;
    // Shows a text to the user (a message box).
    using Reporter = std::function<void(const std::string& message)>;
    using PageListHandler = std::function<void(const PageListChange& change)>;
    using LogWriter = std::function<void(const std::string& line)>;

    // Binds the control's OnFlashCall and OnFSCommand; the destructor unbinds them. Requests still
    // deferred when the bridge goes are not run.
    EditorBridge(MessageLoop& loop, FlashControl& control);
    ~EditorBridge();
    EditorBridge(const EditorBridge&) = delete;
    EditorBridge& operator=(const EditorBridge&) = delete;

    void SetRequestRunner(RequestRunner runner) { runner_ = std::move(runner); }
    // Without a reporter, a request's error is left to the message loop's own reporter.
    void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }
    // The handler of page-list edits ("pvItemChange", and later "f2d_PhotoListChange").
    void SetPageListHandler(PageListHandler handler) { pageListHandler_ = std::move(handler); }
    const PageListHandler& GetPageListHandler() const { return pageListHandler_; }
    // Where log lines go; the application log unless told.
    void SetLogWriter(LogWriter writer) { logWriter_ = std::move(writer); }

    // Builds the request `name` with the arguments in order (bool: "true"/"false" element;
    // integer: "number"; text: "string") and sends it. An empty name shows "No support space name
    // function." and sends nothing; with no page connected the request is dropped with a log line.
    // Returns whether the request was handed to the page.
    template <typename... Args>
    bool SendToEditor(std::string_view name, const Args&... args);
    bool Send(const TFlashParamMerger& request);

    void Log(const std::string& line) const;
    void Report(const std::string& message) const;

    FlashControl& Control() { return control_; }
    MessageLoop& Loop() { return loop_; }

private:
    void OnFlashCall(const std::string& request);
    void OnFSCommand(const std::string& command, const std::string& args);
    void RunRequest(const std::string& request);
    void HandlePageListCommand(const std::string& args);
    // Runs `work`; an error is logged and reported (or rethrown when there is no reporter).
    void Guard(const std::string& what, const std::function<void()>& work);

    template <typename Arg>
    static void AddArgument(TFlashParamMerger& merger, const Arg& arg);

    MessageLoop& loop_;
    FlashControl& control_;
    RequestRunner runner_;
    Reporter reporter_;
    PageListHandler pageListHandler_;
    LogWriter logWriter_;
    // Deferred requests hold a weak reference: once the bridge is gone they are not run.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

template <typename Arg>
void EditorBridge::AddArgument(TFlashParamMerger& merger, const Arg& arg) {
    if constexpr (std::is_same_v<Arg, bool>)
        merger.AddBool(arg);
    else if constexpr (std::is_integral_v<Arg>)
        merger.AddNumber(static_cast<std::int64_t>(arg));
    else if constexpr (std::is_convertible_v<const Arg&, std::string_view>)
        merger.AddString(std::string_view(arg));
    else
        static_assert(sizeof(Arg) == 0, "SendToEditor: an argument is a bool, an integer or a text");
}

template <typename... Args>
bool EditorBridge::SendToEditor(std::string_view name, const Args&... args) {
    TFlashParamMerger merger(name);
    (AddArgument(merger, args), ...);
    return Send(merger);
}

} // namespace lw
