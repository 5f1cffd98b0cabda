// The main window's "Add Document..." command: the host's open dialog for a PDF document, its
// pages rendered into the book with a progress window that can be cancelled between pages.
#pragma once

#include <filesystem>

namespace lw {

class TPageCommands;

inline constexpr const char* kDocumentFileFilter = "PDF document(*.pdf)|*.pdf";

// "f2d_BtnAddDocumentClick": no arguments. Answered like adding photos, on the loop's next turn,
// with "d2f_BtnAddPhotoFileClick" and the project.
void OnBtnAddDocumentClick(TPageCommands& pages);

// The dialog, then AddDocumentFile for the chosen file.
void AddDocument(TPageCommands& pages);

// Adds the pages of `document` after the book's pages. Pages made before a Cancel or a failure
// stay; a failure is logged ("[Host]: Error:") and shown in a message box naming the document
// and the reason.
void AddDocumentFile(TPageCommands& pages, const std::filesystem::path& document);

} // namespace lw
