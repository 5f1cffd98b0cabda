// The lines the host and its document-page renderer (the lw_pdfpage program) exchange over the
// renderer's standard input and output, written and read by one pair of functions per line.
//
// Renderer, once started on a document: "pages N", then for each page "page W H K LINK", where W
// and H are the page size in points, K the number of web links on it and LINK the first of them
// (or "-"); or one line "error MESSAGE" when the document cannot be read.
// Host: "render INDEX WIDTH HEIGHT PATH" (page INDEX from 0, exact pixel size, output file);
// renderer: "done" or "error MESSAGE". The renderer ends when its input ends.
// Texts that may hold spaces (paths, links, messages) are escaped: bytes up to space, "%" and
// DEL as "%XX".
#pragma once

#include "media/FitSize.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lw {

// What a document may make us take in: the renderer refuses more pages, and the host refuses
// longer lines or links.
inline constexpr int kMaxDocumentPages = 10000;
inline constexpr std::size_t kMaxPdfLineBytes = 8192;
inline constexpr std::size_t kMaxPdfLinkBytes = 2048;

// A line from the other side that does not read as the protocol says.
class PdfProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PdfPageFacts {
    double width = 0;  // points
    double height = 0; // points
    int webLinks = 0;
    std::string firstLink; // empty when webLinks is 0
    bool operator==(const PdfPageFacts&) const = default;
};

struct PdfRenderRequest {
    int index = 0;
    PixelSize size;
    std::filesystem::path output;
    bool operator==(const PdfRenderRequest&) const = default;
};

std::string EscapeField(std::string_view text);
std::string UnescapeField(std::string_view text);

std::string WritePageCount(int pages);
int ReadPageCount(std::string_view line); // 0..kMaxDocumentPages

std::string WritePageFacts(const PdfPageFacts& facts);
PdfPageFacts ReadPageFacts(std::string_view line);

std::string WriteRenderRequest(const PdfRenderRequest& request);
PdfRenderRequest ReadRenderRequest(std::string_view line);

inline constexpr std::string_view kPdfDone = "done";
std::string WriteError(std::string_view message);
// The message of an "error" line; nothing for any other line.
std::optional<std::string> ReadError(std::string_view line);

// Whether `link` is a web address (http or https, any letter case) short enough to keep.
bool IsWebLink(std::string_view link);

} // namespace lw
