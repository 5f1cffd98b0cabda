// The main window's page commands: photos and blank pages, file choices, page-list edits.
#include "app/PageCommands.h"

#include "app/FileDialogTargets.h"
#include "app/PageList.h"
#include "app/ProjectCommands.h"
#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "log/CvnLog.h"
#include "loop/TimerEx.h"
#include "media/DocumentImport.h"
#include "media/ImageFile.h"
#include "media/PageImport.h"
#include "media/WorkingCopyCache.h"
#include "model/Config.h"
#include "model/Project.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ProgressForm.h"

#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAddPhotoFirstText = "Please add your photo first.";

// Sets IsBusy for the life of a command, also when it ends by an error.
class BusyScope {
public:
    // Commands test IsBusy before making a scope, so a second add that arrives while the first one
    // pumps the loop is refused. The destructor also clears the flag when the command ends by an
    // exception.
    explicit BusyScope(TProjectCommands& commands) : commands_(commands) { commands_.SetBusy(true); }
    ~BusyScope() { commands_.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TProjectCommands& commands_;
};

void LogError(const std::string& message) { AppLog().WriteLine("[Host]: Error:" + message); }

struct SkippedFile {
    std::string name;
    std::string reason;
};

// The one message after an import that left files out: each file with its reason.
std::string SkippedFilesText(const std::vector<SkippedFile>& skipped, std::size_t notAdded, std::size_t chosen) {
    // At most 20 files are named: with 25 skipped there are 20 lines, then "... and 5 more".
    constexpr std::size_t kListed = 20;
    std::string text = std::to_string(notAdded) + " of " + std::to_string(chosen) +
                       (chosen == 1 ? " file" : " files") + " could not be added:\n";
    for (std::size_t i = 0; i < skipped.size() && i < kListed; ++i)
        text += "\n" + (skipped[i].name.empty() ? skipped[i].reason : skipped[i].name + ": " + skipped[i].reason);
    if (skipped.size() > kListed)
        text += "\n... and " + std::to_string(skipped.size() - kListed) + " more (the log lists them all)";
    return text;
}

} // namespace

TPageCommands::TPageCommands(TProjectCommands& commands, EditorBridge& editor, UiChannel& ui, PageCommandsSetup setup)
    : commands_(commands), editor_(editor), ui_(ui), setup_(std::move(setup)),
      blankImage_(setup_.programFolder / "res" / "Other" / "CVN-blank.png"),
      keptCopies_(setup_.keptCopies.empty() ? nullptr : std::make_unique<WorkingCopyCache>(setup_.keptCopies)) {}

TPageCommands::~TPageCommands() {
    // Only an attached object gives back the call points and the page-list handler, because those
    // lambdas hold this and must not run after it is gone.
    if (!attached_)
        return;
    commands_.UpgradeOldImagePages = nullptr;
    commands_.RefreshImagePages = nullptr;
    editor_.SetPageListHandler(nullptr);
}

void TPageCommands::Attach() {
    attached_ = true;
    commands_.UpgradeOldImagePages = [this](TProject& project) { UpgradeOldImagePages(project); };
    commands_.RefreshImagePages = [this](TProject& project) { RefreshImagePages(project); };
    editor_.SetPageListHandler([this](const PageListChange& change) { PageListChanged(change); });
}

ImportCallbacks TPageCommands::ProgressCallbacks() {
    // The callbacks hold references to the progress form and the loop, and a raw pointer to the
    // cache, so they must not outlive this object or the project commands. waitUntil pumps the
    // loop, so other requests can run during an import; wake posts an empty task into the loop.
    TPhotoLoadingForm& progress = commands_.PhotoLoadingForm();
    MessageLoop& loop = editor_.Loop();
    ImportCallbacks callbacks;
    callbacks.showText = [&progress](const std::string& text) { progress.SetText(text); };
    callbacks.setPercent = [&progress](int percent) { progress.SetPercent(percent); };
    callbacks.reportError = [](const std::string& message) { LogError(message); };
    callbacks.waitUntil = [&loop](const std::function<bool()>& ready) { loop.PumpUntil(ready); };
    callbacks.wake = [&loop] { loop.Post([] {}); };
    if (keptCopies_)
        callbacks.makeWorkingCopy = [cache = keptCopies_.get()](const std::filesystem::path& source,
                                                                const std::filesystem::path& copy) {
            cache->MakeCopy(source, copy);
        };
    return callbacks;
}

void TPageCommands::RememberFolder(PathKey key, const std::string& file) {
    // The in-memory value is always set first; only the path.cfg write can throw. For example,
    // "/pics/a.jpg" stores "/pics/".
    const std::string folder = FolderWithSeparator(file);
    commands_.Config().SetValue(key, folder);
    try {
        commands_.Config().Set(PathKeyName(key), folder);
    } catch (const std::runtime_error& error) {
        // The choice still counts; only the file keeps its older folder.
        LogError(error.what());
    }
}

void TPageCommands::MarkModified() { commands_.SetModified(true); }

void TPageCommands::AddPhotoFiles() {
    if (commands_.IsBusy()) {
        editor_.Log("[Host]: f2d_BtnAddPhotoFileClick ignored: pages are being added");
        return;
    }
    // The scope holds IsBusy for the whole command, including the dialog and the import, and
    // releases it on every way out.
    BusyScope busy(commands_);
    TOpenDialog dialog(ui_);
    dialog.Filter = kPhotoFileFilter;
    dialog.AllowMultiSelect = true;
    dialog.FileMustExist = true;
    dialog.InitialDir = commands_.Config().Value(PathKey::photoPath);
    if (dialog.Execute()) {
        TPhotoLoadingForm& progress = commands_.PhotoLoadingForm();
        progress.Show();
        progress.SetPercent(0);
        // Only the folder of the first chosen file is remembered.
        RememberFolder(PathKey::photoPath, dialog.Files.front().string());
        // The pages are made in a project of their own and join the book when all are done:
        // requests that run meanwhile (a page-list edit, even a New) never see half a batch.
        TProject made;
        std::vector<SkippedFile> skipped;
        ImportCallbacks callbacks = ProgressCallbacks();
        callbacks.skipFile = [&skipped](const std::filesystem::path& file, const std::string& reason) {
            skipped.push_back({file.filename().string(), reason});
        };
        try {
            ImportPages(made, dialog.Files, setup_.tempFolder, callbacks);
            if (keptCopies_)
                keptCopies_->Trim();
        } catch (const std::exception& error) {
            LogError(error.what());
            skipped.push_back({"", error.what()});
            progress.Hide();
        }
        TBookPages& pages = *commands_.Project().BookPages;
        // For example, 5 files chosen and 3 pages made gives notAdded = 2.
        const std::size_t notAdded = dialog.Files.size() - static_cast<std::size_t>(made.BookPages->Count());
        if (made.BookPages->Count() > 0)
            MarkModified();
        // Extract(0) keeps taking the first page, so the pages join the end of the book in the
        // order they were made.
        while (made.BookPages->Count() > 0)
            pages.Insert(pages.Count(), made.BookPages->Extract(0));
        progress.Hide();
        progress.SetText("");
        // The XML is taken now and sent on a later turn of the loop; a request that runs in
        // between does not change what is sent.
        TTimerEx::Start(editor_.Loop(), commands_.Project().GetXML(), [&editor = editor_](std::string xml) {
            editor.SendToEditor(fn::d2f_BtnAddPhotoFileClick, xml);
        });
        if (!skipped.empty())
            ShowMessageBox(ui_, SkippedFilesText(skipped, notAdded, dialog.Files.size()), kMainCaption, MsgButtons::OK,
                           MsgIcon::Warning);
    }
    // The label is updated even when the dialog was cancelled.
    commands_.UpdatePageCountLabel();
}

void TPageCommands::AddBlankPage() {
    if (commands_.IsBusy()) {
        editor_.Log("[Host]: f2d_BtnBlankPhotoClick ignored: pages are being added");
        return;
    }
    BusyScope busy(commands_);
    // The page is made directly in the current project and the reply goes out at once with no
    // progress window; the busy scope still refuses a photo import meanwhile.
    ImportBlankPage(commands_.Project(), blankImage_, setup_.tempFolder);
    MarkModified();
    editor_.SendToEditor(fn::d2f_BtnAddPhotoFileClick, commands_.Project().GetXML());
    commands_.UpdatePageCountLabel();
}

namespace {

std::string NotAPictureText(const std::string& name) {
    return "\"" + name + "\" is not a picture. Please choose a JPEG, PNG or GIF file.";
}

} // namespace

void TPageCommands::ShowFileDialog(const std::string& replyName, const std::string& targetKey) {
    const FileDialogTarget& target = FindFileDialogTarget(targetKey);
    TOpenDialog dialog(ui_);
    dialog.Filter = std::string(target.filter);
    dialog.FileMustExist = true;
    if (target.initialDir)
        dialog.InitialDir = commands_.Config().Value(*target.initialDir);
    if (!dialog.Execute())
        return;
    const std::string file = dialog.Files.front().string();
    // A background must be a picture: anything else is refused before the editor or the project
    // hear of it.
    if (target.filter == kImageFileFilter && !IsImageFile(file)) {
        AppLog().WriteLine("[Host]: refused a background that is not a picture: " + file);
        ShowMessageBox(ui_, NotAPictureText(dialog.Files.front().filename().string()), kMainCaption, MsgButtons::OK,
                       MsgIcon::Error);
        return;
    }
    if (OnFileChosen)
        OnFileChosen(dialog.Files.front());
    // The editor gets the file together with the same target key, before the project changes.
    editor_.SendToEditor(replyName, file, targetKey);
    // Rows with no apply function (back cover, thumb, table of contents, music, unknown keys)
    // leave the project unmodified.
    if (target.apply) {
        target.apply(commands_.Project(), file);
        MarkModified();
    }
    if (target.remember)
        RememberFolder(*target.remember, file);
}

void TPageCommands::PageListChanged(const PageListChange& change) {
    ApplyPageListChange(commands_.Project(), change, setup_.tempFolder);
    // Only add, remove and sortChange mark the project modified; other actions are applied without
    // marking it.
    if (change.action == fn::add || change.action == fn::remove || change.action == fn::sortChange)
        MarkModified();
    commands_.UpdatePageCountLabel();
}

void TPageCommands::ImgResized(const PagePlacement& placement) {
    PlacePageContent(commands_.Project(), placement);
    MarkModified();
}

void TPageCommands::AddPhotoFirst() {
    ShowMessageBox(ui_, kAddPhotoFirstText, kMainCaption, MsgButtons::OK, MsgIcon::Information);
}

void TPageCommands::UpgradeOldImagePages(TProject& project) { lw::UpgradeOldImagePages(project); }

void TPageCommands::RefreshImagePages(TProject& project) {
    TPhotoLoadingForm& progress = commands_.PhotoLoadingForm();
    progress.Show();
    progress.SetPercent(0);
    // The image pass and the document pass share one progress window, each with its own fresh
    // callbacks. The kept copies are trimmed only after both passes are done.
    lw::RefreshImagePages(project, setup_.tempFolder, ProgressCallbacks());
    RefreshDocumentPages(project, setup_.programFolder / kPdfRendererName, ProgressCallbacks(), keptCopies_.get());
    if (keptCopies_)
        keptCopies_->Trim();
    progress.Hide();
    progress.SetText("");
}

} // namespace lw
