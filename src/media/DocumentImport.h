// Document pages: the pages of a PDF become pages of the book, each with a working copy rendered
// by the document renderer (PdfRender.h); later the same pages are rendered again for a fresh
// working copy after an open and for the published book.
//
// A document page keeps: SrcFileName and PDFFile = the document's full path, PDFPageFile = its
// page number from 1 in decimal, PDFGuid = one GUID shared by every page of one import, FileType
// "photo", ResizeFileName = ModifiedFileName = its working copy (a JPEG named like a photo's),
// Caption "name – page N", the document's FileSize and DataModified, and as URL the page's web
// link when it has exactly one.
#pragma once

#include "media/FitSize.h"
#include "media/PageImport.h"
#include "media/PdfRender.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lw {

class TBookPage;
class TPhoto;
class TProject;
class WorkingCopyCache;

struct DocumentSetup {
    std::filesystem::path renderer;   // the lw_pdfpage program
    std::filesystem::path tempFolder; // working copies
    PdfRendererLimits limits;
    int threads = 2; // renderer processes working on one import
};

// Whether the file starts like a PDF ("%PDF-" within its first 1024 bytes). A file that cannot
// be read is not one.
bool IsPdfFile(const std::filesystem::path& file);

// Whether the page came from a document import.
bool IsDocumentPage(const TPhoto& photo);

// "name – page N": the document's file name without folder and extension, an en dash, the page
// number from 1.
std::string DocumentPageCaption(const std::filesystem::path& document, int number);

// The box a document page is rendered into for a book of `photoQuality`: quality x quality, or
// for 0 ("Original size") the page at 150 dots per inch with its longest side at most 4096.
PixelSize PublishBox(const PdfPageFacts& page, int photoQuality);

struct DocumentImportOutcome {
    std::vector<TBookPage*> pages; // added, in order
    int pageCount = 0;             // pages the document has
    bool cancelled = false;
    std::string error; // why the import stopped early; empty when it did not
};

// Adds every page of `document` after the project's pages, in order, rendered into the 800 x 600
// import box on `setup.threads` renderer processes. Progress goes through `callbacks` (text
// "Rendering page i of n of "name", please wait...", bar (i + 1) * 100 / n); `cancel` is asked
// before each page. When a page fails or Cancel is asked, the pages made so far stay and the
// outcome says why it stopped. Throws PdfRenderError, adding nothing, when the file is not a
// PDF or the document cannot be read at all.
DocumentImportOutcome ImportDocumentPages(TProject& project, const std::filesystem::path& document,
                                          const DocumentSetup& setup, const ImportCallbacks& callbacks = {},
                                          const std::function<bool()>& cancel = {});

// Renders document pages for their documents, keeping the renderer of the last document used
// open (pages of one document usually follow each other). Not thread-safe: one per thread.
class DocumentPageRenderer {
public:
    DocumentPageRenderer(std::filesystem::path program, PdfRendererLimits limits = {});
    ~DocumentPageRenderer();

    // Renders the page that `photo` names (PDFFile, PDFPageFile) into `output`, fitted into the
    // box `boxFor` gives for the page. Throws PdfRenderError naming the document and page.
    void Render(const TPhoto& photo, const std::function<PixelSize(const PdfPageFacts&)>& boxFor,
                const std::filesystem::path& output);

private:
    PdfRenderer& Open(const std::string& document);

    std::filesystem::path program_;
    PdfRendererLimits limits_;
    std::unique_ptr<PdfRenderer> open_;
    std::string failedDocument_; // a document that could not be opened, and why
    std::string failure_;
};

// After an open: every document page gets its working copy (already named by
// RefreshImagePages) and its thumbnail rendered again, or taken from `kept` when the document
// has not changed since a run kept them there; a page that fails is reported as "page N: ..." and
// the others go on.
void RefreshDocumentPages(TProject& project, const std::filesystem::path& renderer,
                          const ImportCallbacks& callbacks = {}, WorkingCopyCache* kept = nullptr);

} // namespace lw
