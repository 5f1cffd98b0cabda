// The missing-file check with its dialog, the working-image remake it needs, and its call point.
#include "app/MissingFileCheck.h"

#include "app/ProjectCommands.h"
#include "log/CvnLog.h"
#include "media/ImageResize.h"
#include "media/PageImport.h"
#include "model/Project.h"
#include "ui/FileDialog.h"
#include "ui/FileInvalidForm.h"

#include <string>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Only a count of exactly one takes the singular: (1, "file", "files") gives "1 file", and (0,
// ...) gives "0 files".
std::string CountText(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

// A new working-copy name is made in tempFolder only when the page names none, after the folder is
// created. ModifiedFileName follows that name only when it is empty too. The resize then rewrites
// ResizeFileName from SrcFileName to fit kImportBox.
void RemakeWorkingCopy(TBookPage& page, const fs::path& tempFolder) {
    TPhoto& photo = *page.Photo;
    try {
        if (photo.ResizeFileName.empty()) {
            fs::create_directories(tempFolder);
            photo.ResizeFileName = WorkingCopyName(page, tempFolder).string();
            if (photo.ModifiedFileName.empty())
                photo.ModifiedFileName = photo.ResizeFileName;
        }
        ResizeImageFile(photo.SrcFileName, photo.ResizeFileName, kImportBox.width, kImportBox.height,
                        kInterpolationDefault);
    } catch (const std::exception& error) {
        AppLog().WriteLine(std::string("[Host]: Error:") + error.what());
    }
}

MissingFileCheck CheckMissingFiles(UiChannel& ui, TProject& project, const MissingFileCheckSetup& setup) {
    WorkingCopyMaker remake;
    // When remaking is off, remake stays an empty function object. The lambda holds setup by
    // reference, which works because remake never outlives this call.
    if (setup.remakeWorkingCopies)
        remake = [&setup](TBookPage& page) { RemakeWorkingCopy(page, setup.tempFolder); };
    std::vector<MissingFile> missing = ListMissingFiles(project, remake);
    if (missing.empty())
        return {MissingFileOutcome::NothingMissing, false};
    AppLog().WriteLine("[Host]: " + CountText(missing.size(), "file", "files") + " of the project cannot be found");

    // The two dialog handlers below capture check, project, missing and lookIn by reference. They
    // run only inside ShowModal, before this function returns.
    MissingFileCheck check;
    TFileInvalidForm form(ui, MissingFileLines(missing));
    fs::path lookIn = fs::path(missing.front().path).parent_path();
    form.OnDelete = [&] {
        const int removed = DeleteMissingFiles(project);
        // Delete counts as a change even when no page was removed.
        check.changed = true;
        AppLog().WriteLine("[Host]: missing files deleted from the project, " +
                           CountText(static_cast<std::size_t>(removed), "page", "pages") + " removed");
    };
    form.OnLocate = [&]() -> std::optional<TFileInvalidForm::LocateResult> {
        TBrowseForFolder browse(ui, "Locate the missing files", lookIn);
        if (!browse.Execute())
            return std::nullopt;
        lookIn = browse.Folder();
        const int relinked = RelinkMissingFiles(project, lookIn);
        // changed only ever goes from false to true: a Locate that found nothing keeps what an
        // earlier Delete or Locate set.
        check.changed = check.changed || relinked > 0;
        // The list is rebuilt with the same remake, so the dialog shows only what is still missing
        // after the relink.
        missing = ListMissingFiles(project, remake);
        AppLog().WriteLine("[Host]: Locate: " + CountText(static_cast<std::size_t>(relinked), "file", "files") +
                           " found in '" + lookIn.string() + "', " + std::to_string(missing.size()) + " still missing");
        // For example, 2 relinked gives "2 files were found in "/x"." and 0 gives the "None of the
        // files" sentence.
        std::string note = relinked == 0
                               ? "None of the files was found in \"" + lookIn.string() + "\"."
                               : CountText(static_cast<std::size_t>(relinked), "file was", "files were") +
                                     " found in \"" + lookIn.string() + "\".";
        return TFileInvalidForm::LocateResult{MissingFileLines(missing), std::move(note)};
    };
    // Any result other than OK counts as Cancelled, even after a Delete or Locate changed the
    // project; check.changed still reports that change.
    check.outcome = form.ShowModal() == ModalResult::OK ? MissingFileOutcome::Repaired : MissingFileOutcome::Cancelled;
    return check;
}

void AttachMissingFileCheck(TProjectCommands& commands, UiChannel& ui, fs::path tempFolder) {
    // tempFolder is moved into the lambda, but commands and ui are held by reference, so both must
    // outlive this call point for as long as it stays set.
    commands.CheckMissingFiles = [&commands, &ui, tempFolder = std::move(tempFolder)](TProject& project,
                                                                                       bool remakeWorkingCopies) {
        const MissingFileCheck check =
            CheckMissingFiles(ui, project, {.tempFolder = tempFolder, .remakeWorkingCopies = remakeWorkingCopies});
        if (check.changed)
            commands.SetModified(true);
        return check;
    };
}

} // namespace lw
