// The missing-file check as the main window runs it, with a scripted page: the "File invalid"
// dialog and its lines, Delete, Cancel with its warning, Locate... through the folder browser, the
// open flow and the main tab gate acting on the outcome, and working copies remade in the walk.
#include "PageTestKit.h"

#include "bridge/FuncNameConst.h"
#include "app/MissingFileCheck.h"
#include "media/ImageTestFiles.h"
#include "model/Project.h"
#include "ui/FileInvalidForm.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ScriptedUiPage;

// Fixture whose commands run the missing-file check on open and at the tab gate. It writes the
// installed control-bar files, so only files a test deletes or moves count as missing.
class MissingFileCheckTest : public test::PageCommandsFixture {
protected:
    MissingFileCheckTest() {
        // Working copies made during the check go into Temp().
        AttachMissingFileCheck(*commands, ui, Temp());
        // The installation's control-bar files that a new project names.
        for (const char* installed : {"res/ControlBar/Button/Classic-BlackZoom.swf", "res/ControlBar/Background/02/top.png"}) {
            fs::create_directories((folder / "program" / installed).parent_path());
            test::WriteBytes(folder / "program" / installed, "installed");
        }
        fs::create_directories(folder / "photos");
    }

    // A five-page book saved in books/, its photos in photos/ (real images); returns the file.
    fs::path SaveFivePageBook() {
        TProject project;
        for (int i = 0; i < 5; ++i) {
            const fs::path photo = folder / "photos" / ("p" + std::to_string(i) + ".jpg");
            // Real 64×48 JPEGs, so working copies can be made from them.
            test::WriteImage(photo, 64, 48, test::Format::Jpeg);
            TBookPage* page = project.BookPages->Add();
            page->Photo->SrcFileName = photo.string();
            page->Photo->Caption = "p" + std::to_string(i);
            // Fixed GUIDs, one per page, give each page a distinct, repeatable identity.
            page->Photo->GUID = "{0000000" + std::to_string(i) + "-0000-0000-0000-000000000000}";
        }
        project.Version = "1.0.0.1";
        const fs::path file = folder / "books" / "trip.lwr";
        fs::create_directories(file.parent_path());
        // The book is written to disk so tests open it through OpenProjectFile, as a user would.
        project.SaveToFile(file);
        return file;
    }

    // Moves photos/NAME to moved/NAME.
    void Move(const std::string& name) {
        fs::create_directories(folder / "moved");
        // Renaming makes the saved path missing while keeping the file in moved/, where Locate can
        // find it.
        fs::rename(folder / "photos" / name, folder / "moved" / name);
    }

    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const TBookPage* page : *Project().BookPages)
            captions.push_back(page->Photo->Caption);
        return captions;
    }

    // The last project the editor received.
    std::unique_ptr<TProject> SentProject() {
        // Each entry is the argument list of one d2f_LoadProject message; the first argument of
        // the last one is the project XML.
        const auto sent = Sent(fn::d2f_LoadProject);
        auto project = std::make_unique<TProject>();
        // When nothing was sent, the result is an empty project rather than null, so callers can
        // always read its page count.
        if (!sent.empty())
            project->LoadFromXMLText(sent.back().at(0));
        return project;
    }

    // The full path string, as the dialog's lines print it.
    std::string Photo(const std::string& name) const { return (folder / "photos" / name).string(); }

    // An answer to the "File invalid" dialog (or another kind).
    static ScriptedUiPage::Answer Then(std::function<void(ScriptedUiPage&, int, const json&)> act,
                                       const std::string& kind = "fileInvalid") {
        // The action receives the page, the form's id and the form's JSON, and answers the dialog
        // by sending events.
        return {kind, std::move(act)};
    }

    // Stored by the first answer so later answers, in the warning or the folder browser, can click
    // on the dialog still open beneath them.
    int dialogId = 0; // the "File invalid" dialog, while it shows
};

TEST_F(MissingFileCheckTest, NothingMissingShowsNothing) {
    const fs::path book = SaveFivePageBook();
    // Opening the file runs the check; with every photo present, no dialog opens and the project
    // stays unmodified.
    commands->OpenProjectFile(book);
    EXPECT_TRUE(page->opened.empty());
    EXPECT_EQ(Project().BookPages->Count(), 5);
    EXPECT_FALSE(commands->IsModified());
    // Running the check again directly confirms the outcome and that it changed nothing.
    const MissingFileCheck check = CheckMissingFiles(ui, Project(), {.tempFolder = Temp()});
    EXPECT_EQ(check.outcome, MissingFileOutcome::NothingMissing);
    EXPECT_FALSE(check.changed);
}

TEST_F(MissingFileCheckTest, OpeningABookWithAMovedPhotoShowsItsLineAndDeleteLeavesFourPages) {
    const fs::path book = SaveFivePageBook();
    Move("p2.jpg");
    // Scripted answer: Delete in the "File invalid" dialog.
    page->answers.push_back(ScriptedUiPage::Click("fileInvalid", "btnDelete"));
    commands->OpenProjectFile(book);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    const json& dialog = page->opened.at(0);
    EXPECT_EQ(dialog["caption"], "File invalid");
    // Each line is "[Photo]:" plus two spaces and the missing path.
    EXPECT_EQ(dialog["text"], "[Photo]:  " + Photo("p2.jpg"));
    EXPECT_TRUE(dialog["locate"].get<bool>());
    // Delete removes only the page whose photo is missing (p2), keeping the order of the rest.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"p0", "p1", "p3", "p4"}));
    // The editor gets the repaired project; the repair waits to be saved.
    EXPECT_EQ(SentProject()->BookPages->Count(), 4);
    EXPECT_TRUE(commands->IsModified());
    // The photo count reflects the four remaining pages.
    EXPECT_EQ(PhotoInfo(), "4 photos added");
    // Every remaining page got its working copy from the refresh after the check.
    for (const TBookPage* kept : *Project().BookPages)
        EXPECT_TRUE(fs::exists(kept->Photo->ResizeFileName)) << kept->Photo->ResizeFileName;
}

TEST_F(MissingFileCheckTest, CancelAsksTheWarningAndOkThereLeavesTheProjectUnchanged) {
    for (int i = 0; i < 3; ++i)
        Project().BookPages->Add()->Photo->SrcFileName = (folder / "gone" / (std::to_string(i) + ".jpg")).string();
    // The background is also missing, yet the expected dialog text at the end lists only the three
    // photo lines.
    Project().Background->SrcFileName = (folder / "gone" / "stage.jpg").string();
    // A snapshot of the XML, used to prove that Cancel followed by OK leaves the project
    // unchanged.
    const std::string before = Project().GetXML();
    page->answers.push_back(ScriptedUiPage::Click("fileInvalid", "btnCancel"));
    page->answers.push_back({"messageBox", [](ScriptedUiPage& p, int id, const json& box) {
                                 EXPECT_EQ(box["text"], kCancelMissingFilesWarning);
                                 EXPECT_EQ(box["caption"], "Warning");
                                 EXPECT_EQ(box["icon"], "warning");
                                 EXPECT_EQ(box["controls"].size(), 2u); // OK and Cancel
                                 p.Event(id, "ok", "click");
                             }});
    // Cleared so that only the messages caused by this click are counted.
    control.sent.clear();
    // Asking for tab 1 runs the check at the tab gate.
    commands->MainBtnClick(1);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    // The gate answers "0" instead of "1": the tab is refused.
    EXPECT_EQ(Sent(fn::d2f_respMainBtnClick), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_TRUE(Sent(fn::d2f_LoadProject).empty());
    EXPECT_EQ(Project().GetXML(), before);
    EXPECT_FALSE(commands->IsModified());
    EXPECT_EQ(page->opened.at(0)["text"], "[Photo]:  " + (folder / "gone/0.jpg").string() + "\n[Photo]:  " +
                                              (folder / "gone/1.jpg").string() + "\n[Photo]:  " +
                                              (folder / "gone/2.jpg").string());
}

TEST_F(MissingFileCheckTest, CancelInTheWarningReturnsToTheDialog) {
    for (int i = 0; i < 4; ++i)
        Project().BookPages->Add()->Photo->SrcFileName = i == 1 ? (folder / "gone.jpg").string() : "";
    // The warning's Cancel, then Delete on the dialog that is still there.
    page->answers.push_back(Then([this](ScriptedUiPage& p, int id, const json&) {
        // Save the dialog's id, then press Cancel, which opens the warning.
        dialogId = id;
        p.Event(id, "btnCancel", "click");
    }));
    page->answers.push_back({"messageBox", [this](ScriptedUiPage& p, int id, const json&) {
                                 // The warning's Cancel returns to the dialog, which then receives
                                 // Delete.
                                 p.Event(id, "cancel", "click");
                                 p.Event(dialogId, "btnDelete", "click");
                             }});
    control.sent.clear();
    commands->MainBtnClick(2);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    // Zero pages remain, so Delete also removed the three pages whose source name is empty.
    EXPECT_EQ(Project().BookPages->Count(), 0);
    // Repaired: the project goes to the editor before the tab is granted.
    ASSERT_EQ(control.sent.size(), 2u);
    EXPECT_EQ(TFlashParamParser(control.sent[0]).FunctionName(), fn::d2f_LoadProject);
    // Tab 2 is granted, answered with "2".
    EXPECT_EQ(Sent(fn::d2f_respMainBtnClick), (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(MissingFileCheckTest, LocateRelinksWhatItFindsShowsTheRestAndClosesWhenNothingIsLeft) {
    const fs::path book = SaveFivePageBook();
    Move("p1.jpg");
    Move("p3.jpg");
    fs::create_directories(folder / "elsewhere");
    // p1 ends up in moved/ and p3 in elsewhere/, so each Locate finds one file.
    fs::rename(folder / "moved/p3.jpg", folder / "elsewhere/p3.jpg");
    std::vector<json> browsers;
    // Locate in moved/ (finds p1), then in elsewhere/ (finds p3): the dialog closes by itself.
    page->answers.push_back(Then([this](ScriptedUiPage& p, int id, const json&) {
        dialogId = id;
        p.Event(id, "btnLocate", "click");
    }));
    page->answers.push_back({"folderBrowser", [&, this](ScriptedUiPage& p, int id, const json& form) {
                                 browsers.push_back(form);
                                 // The first browse picks moved/, then Locate is pressed again on
                                 // the dialog.
                                 p.Event(id, "btnOK", "click", {{"folder", (folder / "moved").string()}});
                                 p.Event(dialogId, "btnLocate", "click");
                             }});
    page->answers.push_back({"folderBrowser", [&, this](ScriptedUiPage& p, int id, const json& form) {
                                 browsers.push_back(form);
                                 // After this browse nothing is missing, so the dialog closes
                                 // without another answer; no further answer is queued for it.
                                 p.Event(id, "btnOK", "click", {{"folder", (folder / "elsewhere").string()}});
                             }});
    commands->OpenProjectFile(book);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    EXPECT_EQ(page->opened.at(0)["text"], "[Photo]:  " + Photo("p1.jpg") + "\n[Photo]:  " + Photo("p3.jpg"));
    // The browser starts where the first missing file was.
    ASSERT_EQ(browsers.size(), 2u);
    // The first browser opens in photos/, where the first missing file was; the second opens in
    // moved/, the folder chosen last.
    EXPECT_EQ(browsers[0]["folder"], (folder / "photos").string());
    EXPECT_EQ(browsers[1]["folder"], (folder / "moved").string());
    // After the first look the dialog shows what is still missing, and a note.
    std::vector<json> updates;
    for (const json& message : page->received)
        if (message["type"] == "form.update" && message["id"] == dialogId)
            updates.push_back(message["changes"]);
    // Only one update arrives, after the first Locate; after the second, the dialog closes instead
    // of updating.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]["text"], "[Photo]:  " + Photo("p3.jpg"));
    // One file found, so the note uses the singular.
    EXPECT_EQ(updates[0]["note"], "1 file was found in \"" + (folder / "moved").string() + "\".");

    // Relinked pages keep their places and captions.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4"}));
    EXPECT_EQ(Project().BookPages->Items(1)->Photo->SrcFileName, (folder / "moved/p1.jpg").string());
    EXPECT_EQ(Project().BookPages->Items(3)->Photo->SrcFileName, (folder / "elsewhere/p3.jpg").string());
    // The project sent to the editor carries the new path.
    EXPECT_EQ(SentProject()->BookPages->Items(3)->Photo->SrcFileName, (folder / "elsewhere/p3.jpg").string());
    // A working copy was made for the relinked page.
    EXPECT_TRUE(fs::exists(Project().BookPages->Items(3)->Photo->ResizeFileName));
    EXPECT_TRUE(commands->IsModified());
}

// All three pages point at the same missing file.
TEST_F(MissingFileCheckTest, LocateThatFindsNothingOrIsCancelledChangesNothing) {
    for (int i = 0; i < 3; ++i)
        Project().BookPages->Add()->Photo->SrcFileName = (folder / "gone" / "a.jpg").string();
    fs::create_directories(folder / "empty");
    const std::string before = Project().GetXML();
    page->answers.push_back(Then([this](ScriptedUiPage& p, int id, const json&) {
        dialogId = id;
        p.Event(id, "btnLocate", "click");
    }));
    page->answers.push_back({"folderBrowser", [this](ScriptedUiPage& p, int id, const json&) {
                                 // The empty folder finds nothing, which produces the "None of the
                                 // files" note checked below; then Locate is pressed again.
                                 p.Event(id, "btnOK", "click", {{"folder", (folder / "empty").string()}});
                                 p.Event(dialogId, "btnLocate", "click");
                             }});
    page->answers.push_back({"folderBrowser", [this](ScriptedUiPage& p, int id, const json&) {
                                 // The second browser is cancelled, then the dialog is cancelled,
                                 // and the warning gets OK from the queued answer below.
                                 p.Event(id, "cancel", "click");
                                 p.Event(dialogId, "btnCancel", "click");
                             }});
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    control.sent.clear();
    commands->MainBtnClick(1);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    EXPECT_EQ(Project().GetXML(), before);
    EXPECT_EQ(Sent(fn::d2f_respMainBtnClick), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_TRUE(Sent(fn::d2f_LoadProject).empty());
    // The note is searched in every form.update received, not only those addressed to dialogId.
    bool noted = false;
    for (const json& message : page->received)
        noted = noted || (message["type"] == "form.update" && message["changes"].value("note", "") ==
                                                                   "None of the files was found in \"" +
                                                                       (folder / "empty").string() + "\".");
    EXPECT_TRUE(noted);
}

TEST_F(MissingFileCheckTest, ACancelAfterARelinkRefusesTheTabButSendsTheRelinkedProject) {
    for (int i = 0; i < 3; ++i)
        Project().BookPages->Add()->Photo->SrcFileName = (folder / "gone" / (std::to_string(i) + ".jpg")).string();
    fs::create_directories(folder / "found");
    // A file with the right name but no picture inside; the relink at the end shows the match is
    // made by name.
    test::WriteBytes(folder / "found/0.jpg", "not even a picture");
    page->answers.push_back(Then([this](ScriptedUiPage& p, int id, const json&) {
        dialogId = id;
        p.Event(id, "btnLocate", "click");
    }));
    page->answers.push_back({"folderBrowser", [this](ScriptedUiPage& p, int id, const json&) {
                                 p.Event(id, "btnOK", "click", {{"folder", (folder / "found").string()}});
                                 p.Event(dialogId, "btnCancel", "click");
                             }});
    page->answers.push_back(ScriptedUiPage::Click("messageBox", "ok"));
    control.sent.clear();
    commands->MainBtnClick(2);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    // Cancel still refuses the tab ("0"), even though one page was relinked.
    EXPECT_EQ(Sent(fn::d2f_respMainBtnClick), (std::vector<std::vector<std::string>>{{"0"}}));
    // The relinked project is still sent to the editor.
    EXPECT_EQ(SentProject()->BookPages->Items(0)->Photo->SrcFileName, (folder / "found/0.jpg").string());
    EXPECT_TRUE(commands->IsModified());
    // The found file is no picture: its copy could not be made, which the log says.
    EXPECT_NE(LogText().find("[Host]: Error:"), std::string::npos);
}

TEST_F(MissingFileCheckTest, TheTabGateRemakesAWorkingCopyThatIsGone) {
    const fs::path book = SaveFivePageBook();
    commands->OpenProjectFile(book);
    const fs::path copy = Project().BookPages->Items(2)->Photo->ResizeFileName;
    ASSERT_TRUE(fs::exists(copy));
    // Only the working copy is removed; the source photo stays in place.
    fs::remove(copy);
    control.sent.clear();
    commands->MainBtnClick(1);
    // The source exists, so no dialog opens; the gate only remakes the copy, at the same path.
    EXPECT_TRUE(page->opened.empty());
    EXPECT_TRUE(fs::exists(copy));
    // The tab is granted: "1".
    EXPECT_EQ(Sent(fn::d2f_respMainBtnClick), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(MissingFileCheckTest, ClicksWhileTheWarningIsOpenAreIgnored) {
    for (int i = 0; i < 3; ++i)
        Project().BookPages->Add()->Photo->SrcFileName = (folder / "gone.jpg").string();
    page->answers.push_back(Then([this](ScriptedUiPage& p, int id, const json&) {
        dialogId = id;
        p.Event(id, "btnCancel", "click");
    }));
    // While the warning shows, Delete on the dialog below it does nothing; then OK.
    page->answers.push_back({"messageBox", [this](ScriptedUiPage& p, int id, const json&) {
                                 // Delete is sent to the dialog beneath the open warning, then the
                                 // warning gets OK.
                                 p.Event(dialogId, "btnDelete", "click");
                                 p.Event(id, "ok", "click");
                             }});
    commands->MainBtnClick(1);
    ASSERT_TRUE(page->unexpected.empty()) << page->unexpected.front();
    // The ignored Delete removed nothing; Cancel and OK left all three pages.
    EXPECT_EQ(Project().BookPages->Count(), 3);
    EXPECT_NE(LogText().find("Delete ignored while another choice is open"), std::string::npos);
}

TEST_F(MissingFileCheckTest, APageThatGoesAwayCancelsWithoutTouchingTheProject) {
    for (int i = 0; i < 3; ++i)
        Project().BookPages->Add()->Photo->SrcFileName = (folder / "gone.jpg").string();
    // The page detaches from the channel while the dialog shows.
    page->answers.push_back(Then([this](ScriptedUiPage&, int, const json&) { channel->Detach(page.get()); }));
    // Called directly to read the outcome: Cancelled, with the project untouched.
    const MissingFileCheck check = CheckMissingFiles(ui, Project(), {.tempFolder = Temp()});
    EXPECT_EQ(check.outcome, MissingFileOutcome::Cancelled);
    EXPECT_FALSE(check.changed);
    EXPECT_EQ(Project().BookPages->Count(), 3);
}

} // namespace
} // namespace lw
