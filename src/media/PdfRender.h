// The host's side of the document-page renderer: one helper process (lw_pdfpage, in the program
// folder) per open document, so that a PDF which crashes, hangs or floods the renderer costs only
// that document. The process runs under a memory and a CPU-time limit, every answer must come
// within a time limit, and a failure of any kind becomes a PdfRenderError naming the document.
#pragma once

#include "media/FitSize.h"
#include "media/PdfProtocol.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {

// The renderer program's file name, beside the host's executable.
inline constexpr const char* kPdfRendererName = "lw_pdfpage";

// A document that could not be read or rendered; the message names it and says why.
class PdfRenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PdfRendererLimits {
    // The longest wait for one line of an answer; the renderer is stopped after it.
    std::chrono::milliseconds answerTime{60'000};
    // Address space of the renderer process.
    std::uint64_t memoryBytes = std::uint64_t{1} << 30;
    // CPU time of the renderer process over its whole life (one document).
    unsigned cpuSeconds = 900;
};

class PdfRenderer {
public:
    enum class Facts {
        All,       // the size and links of every page
        CountOnly, // only the number of pages (a second renderer for the same document)
    };

    // Starts `program` on `document` and reads its facts. Throws PdfRenderError.
    PdfRenderer(const std::filesystem::path& program, const std::filesystem::path& document, Facts facts,
                PdfRendererLimits limits = {});
    // Stops the process at once; it holds nothing that needs finishing.
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    const std::filesystem::path& Document() const { return document_; }
    int PageCount() const { return pageCount_; }
    // One entry per page with Facts::All, none with Facts::CountOnly.
    const std::vector<PdfPageFacts>& Pages() const { return pages_; }

    // Renders page `index` (from 0) at exactly `size` into `output`, encoded as its extension
    // says. Throws PdfRenderError; after a crash or a hang the renderer is gone and every later
    // call throws too.
    void RenderPage(int index, PixelSize size, const std::filesystem::path& output);

private:
    std::string ReadLine(const std::string& doing);
    void WriteLine(const std::string& line, const std::string& doing);
    [[noreturn]] void Stop(const std::string& doing, const std::string& reason);
    std::string EndReason();
    void Kill();

    std::filesystem::path document_;
    PdfRendererLimits limits_;
    pid_t pid_ = -1;
    int socket_ = -1;
    std::string buffer_;
    std::string failure_; // set once the process is gone
    int pageCount_ = 0;
    std::vector<PdfPageFacts> pages_;
};

} // namespace lw
