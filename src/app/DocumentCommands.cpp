// "Add Document...": the open dialog, the document's pages made in a project of their own while
// the cancellable progress window shows, then joined to the book and sent to the editor.
#include "app/DocumentCommands.h"

#include "app/PageCommands.h"
#include "app/ProjectCommands.h"
#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "log/CvnLog.h"
#include "loop/MessageLoop.h"
#include "loop/TimerEx.h"
#include "media/DocumentImport.h"
#include "media/ImportPool.h"
#include "model/Config.h"
#include "model/Project.h"
#include "ui/CancellableProgressForm.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <memory>

namespace lw {

namespace fs = std::filesystem;

namespace {

void LogError(const std::string& message) { AppLog().WriteLine("[Host]: Error:" + message); }

std::string PagesKeptText(std::size_t pages) {
    if (pages == 0)
        return "No page was added.";
    if (pages == 1)
        return "The page before it was added.";
    return "The " + std::to_string(pages) + " pages before it were added.";
}

DocumentSetup SetupOf(TPageCommands& pages) {
    DocumentSetup setup;
    const PageCommandsSetup& given = pages.Setup();
    setup.renderer = given.documentRenderer.empty() ? given.programFolder / kPdfRendererName : given.documentRenderer;
    setup.tempFolder = given.tempFolder;
    setup.threads = DefaultImportThreads();
    return setup;
}

} // namespace

void OnBtnAddDocumentClick(TPageCommands& pages) { AddDocument(pages); }

void AddDocument(TPageCommands& pages) {
    TProjectCommands& commands = pages.Commands();
    if (commands.IsBusy()) {
        pages.Editor().Log("[Host]: f2d_BtnAddDocumentClick ignored: pages are being added");
        return;
    }
    TOpenDialog dialog(pages.Ui());
    dialog.Filter = kDocumentFileFilter;
    dialog.FileMustExist = true;
    dialog.InitialDir = commands.Config().Value(PathKey::photoPath);
    if (!dialog.Execute())
        return;
    pages.RememberFolder(PathKey::photoPath, dialog.Files.front().string());
    AddDocumentFile(pages, dialog.Files.front());
}

void AddDocumentFile(TPageCommands& pages, const fs::path& document) {
    TProjectCommands& commands = pages.Commands();
    if (commands.IsBusy()) {
        pages.Editor().Log("[Host]: adding the document \"" + document.string() + "\" ignored: pages are being added");
        return;
    }
    commands.SetBusy(true);
    struct BusyEnd {
        TProjectCommands& commands;
        ~BusyEnd() { commands.SetBusy(false); }
    } busyEnd{commands};

    // The pages are made in a project of their own and join the book when the import ends, as
    // photos do: requests that run meanwhile never see half a document.
    TProject made;
    DocumentImportOutcome outcome;
    const DocumentSetup setup = SetupOf(pages);
    auto work = [&](TCancellableProgressForm* form) {
        ImportCallbacks callbacks = pages.ProgressCallbacks();
        if (form) {
            callbacks.showText = [form](const std::string& text) { form->SetText(text); };
            callbacks.setPercent = [form](int percent) { form->SetPercent(percent); };
        }
        try {
            outcome = ImportDocumentPages(made, document, setup, callbacks,
                                          [form] { return form && form->CancelRequested(); });
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
    };

    // The work runs inside the window's modal loop, so Cancel can reach it between pages. When
    // the window cannot show (no page connected) the work runs here without it.
    struct Run {
        bool started = false;
        bool abandoned = false;
    };
    const auto run = std::make_shared<Run>();
    TCancellableProgressForm form(pages.Ui());
    pages.Ui().Loop().Post([run, &work, &form] {
        if (run->abandoned)
            return;
        run->started = true;
        work(&form);
        form.Close(ModalResult::OK);
    });
    form.ShowModal();
    if (!run->started) {
        run->abandoned = true;
        work(nullptr);
    }

    TBookPages& book = *commands.Project().BookPages;
    const std::size_t added = outcome.pages.size();
    while (made.BookPages->Count() > 0)
        book.Insert(book.Count(), made.BookPages->Extract(0));
    if (added > 0)
        pages.MarkModified();
    if (outcome.cancelled)
        AppLog().WriteLine("[Host]: adding the document \"" + document.string() + "\" cancelled after " +
                           std::to_string(added) + " of " + std::to_string(outcome.pageCount) + " pages");
    if (!outcome.error.empty()) {
        LogError(outcome.error);
        ShowMessageBox(pages.Ui(), outcome.error + "\n\n" + PagesKeptText(added), kMainCaption, MsgButtons::OK,
                       MsgIcon::Warning);
    }
    TTimerEx::Start(pages.Editor().Loop(), commands.Project().GetXML(), [&editor = pages.Editor()](std::string xml) {
        editor.SendToEditor(fn::d2f_BtnAddPhotoFileClick, xml);
    });
    commands.UpdatePageCountLabel();
}

} // namespace lw
