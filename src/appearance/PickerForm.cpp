// The picker window, its page's requests, and the opening and closing of a picker.
#include "appearance/PickerForm.h"

#include "appearance/StylePaths.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/FuncNameConst.h"
#include "log/CvnLog.h"
#include "model/Project.h"
#include "server/Channel.h"
#include "server/Server.h"
#include "server/SocketFlashControl.h"

#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The Swf background picker uses the ThumbForm movie too; the two differ only in the closeKeeps
// and titleCancels flags that Describe sends.
std::string_view MovieOf(PickerWindow window) {
    switch (window) {
    case PickerWindow::ThumbForm:
    case PickerWindow::SwfBgForm:
        return "ThumbForm";
    case PickerWindow::ControlBarForm:
        return "ControlBarForm";
    }
    // This return covers a value outside the enum's listed cases.
    return "ThumbForm";
}

void LogPicker(const std::string& line) { AppLog().WriteLine("[Host]: picker: " + line); }

} // namespace

TPickerForm::TPickerForm(UiChannel& ui, Channel& channel, int pickerId, const PickerTarget& target,
                         fs::path programFolder, SelectCallback onSelect)
    : HostForm(ui, "picker", std::string(PickerTitle(target))), target_(target), programFolder_(std::move(programFolder)),
      pickerId_(pickerId), onSelect_(std::move(onSelect)), control_(std::make_unique<SocketFlashControl>(channel)) {
    // Requests arriving on this picker's channel are routed to OnPickerCall.
    control_->OnFlashCall = [this](const std::string& request) { OnPickerCall(request); };
    On("btnOK", "click", [this](const nlohmann::json&) { btnOKClick(); });
    On("btnCancel", "click", [this](const nlohmann::json&) { btnCancelClick(); });
    On("form", "close", [this](const nlohmann::json&) { CloseButtonClick(); });
    On("form", "titleImage", [this](const nlohmann::json&) { TitleImageClick(); });
}

TPickerForm::~TPickerForm() = default;

void TPickerForm::CloseButtonClick() {
    // The close button keeps the pick only in the Swf background picker; elsewhere it is Cancel,
    // and TPickers::Show then restores the old file.
    Close(target_.window == PickerWindow::SwfBgForm ? ModalResult::OK : ModalResult::Cancel);
}

void TPickerForm::TitleImageClick() {
    if (target_.window == PickerWindow::ThumbForm)
        Close(ModalResult::Cancel);
}

nlohmann::json TPickerForm::Describe() const {
    nlohmann::json description = HostForm::Describe();
    // The page gets its socket id, movie, target key and program folder, plus two flags matching
    // CloseButtonClick and TitleImageClick.
    description["picker"] = pickerId_;
    description["movie"] = MovieOf(target_.window);
    description["key"] = target_.key;
    description["programFolder"] = WithForwardSlashes(programFolder_.string());
    description["closeKeeps"] = target_.window == PickerWindow::SwfBgForm;
    description["titleCancels"] = target_.window == PickerWindow::ThumbForm;
    return description;
}

void TPickerForm::SendFileList() {
    // The target's folder is relative to the program folder, for example programFolder/res/PageBg.
    const fs::path folder = programFolder_ / target_.folder;
    // An empty kinds list marks the control-bar target, whose listing has one top.png per
    // subfolder.
    const std::vector<fs::path> files =
        target_.kinds.empty() ? ListControlBars(folder) : ListBackgroundFolder(folder, target_.kinds);
    // listed_ is rebuilt on each f2d_SWFInitEnd before the empty check, so a folder that is now
    // empty leaves no earlier file pickable.
    listed_.clear();
    for (const fs::path& file : files)
        listed_.insert(WithForwardSlashes(file.string()));
    // With no files, the page is sent nothing and only the log notes it.
    if (files.empty()) {
        LogPicker("nothing to offer in " + folder.string());
        return;
    }
    // The whole list goes to the page as one XML string argument built by FileListText.
    TFlashParamMerger answer(fn::d2f_SendFilePath2Flash);
    answer.AddString(FileListText(files));
    control_->CallFunction(answer.GetXML());
}

void TPickerForm::OnPickerCall(const std::string& request) {
    // A request that arrives once the dialog no longer shows is dropped, so it cannot change the
    // project.
    if (!IsShowing())
        return;
    std::string name;
    std::vector<std::string> args;
    // A request that cannot be parsed is logged and dropped; the exception does not leave this
    // method.
    try {
        TFlashParamParser parser(request);
        name = parser.FunctionName();
        args = parser.TakeParams();
    } catch (const std::exception& error) {
        LogPicker(std::string("the page sent a request that cannot be read: ") + error.what());
        return;
    }
    if (name == fn::f2d_SWFInitEnd) {
        SendFileList();
    } else if (name == fn::f2d_SelectItem) {
        if (args.empty()) {
            LogPicker("f2d_SelectItem without a file");
            return;
        }
        // Slashes are normalised before the lookup because listed_ holds forward-slash forms, so a
        // backslash form of an offered path still matches.
        const std::string file = WithForwardSlashes(args[0]);
        if (!listed_.count(file)) {
            LogPicker("refused f2d_SelectItem of a file the picker did not offer: " + args[0]);
            return;
        }
        // A second argument is the bar's name and is used only by the control-bar picker; without
        // one the name is empty.
        const std::string barName = target_.window == PickerWindow::ControlBarForm && args.size() > 1 ? args[1] : std::string();
        // The pick is applied at once, so the editor shows it while the dialog is still open.
        onSelect_(file, barName);
    } else {
        LogPicker("ignored the request '" + name + "'");
    }
}

TPickers::TPickers(UiChannel& ui, Server& server, fs::path programFolder)
    : ui_(ui), server_(server), programFolder_(std::move(programFolder)) {}

std::optional<ModalResult> TPickers::Show(std::string_view key, TProject& project, EditorBridge& editor) {
    const PickerTarget* target = FindPickerTarget(key);
    // An unknown key is logged and returns nothing before any channel is opened.
    if (!target) {
        LogPicker("no picker for the target '" + std::string(key) + "'");
        return std::nullopt;
    }
    const bool controlBar = target->window == PickerWindow::ControlBarForm;
    // The current look is read before the dialog opens so that Cancel can restore it; the
    // control-bar picker needs no background file.
    const std::string current = controlBar ? std::string() : CurrentBackgroundFile(project, *target);
    const ControlBarChoice currentBar = CurrentControlBar(project);
    TPickerForm::SelectCallback select;
    if (controlBar) {
        // The callbacks hold references to project and editor; they run only while the form below
        // is shown within this call.
        select = [&project, &editor](const std::string& top, const std::string& name) {
            ApplyControlBarPick(project, editor, {top, name});
        };
    } else {
        select = [&project, &editor, target](const std::string& file, const std::string&) {
            ApplyBackgroundPick(project, editor, *target, file);
        };
    }
    // Each picker gets a new id, so its channel key differs from every earlier picker's.
    const int id = nextId_++;
    const std::string channelKey = PickerChannelKey(id);
    Channel& channel = server_.OpenChannel(channelKey);
    ModalResult result = ModalResult::Cancel;
    // The form is declared inside the try block, so it is destroyed before its channel closes,
    // both on the normal path and when an exception is rethrown.
    try {
        TPickerForm form(ui_, channel, id, *target, programFolder_, select);
        result = form.ShowModal();
    } catch (...) {
        server_.CloseChannel(channelKey);
        throw;
    }
    server_.CloseChannel(channelKey);
    // OK keeps whatever was picked last.
    if (result == ModalResult::OK)
        return result;
    // Cancel: the old look again (a background only when it had a file; a bar always).
    if (controlBar)
        ApplyControlBarPick(project, editor, currentBar);
    else if (!current.empty())
        ApplyBackgroundPick(project, editor, *target, current);
    // For Cancel, the result is returned after the old look has been reapplied.
    return result;
}

} // namespace lw
