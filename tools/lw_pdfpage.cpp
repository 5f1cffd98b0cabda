// The document-page renderer: the one program that opens PDF files. The host starts it on one
// document (lw_pdfpage [--count-only] -- FILE), reads the document's facts from it and asks it for
// pages at exact pixel sizes; a document that crashes or hangs it costs only itself.
// Facts (page count, sizes, web links) and pages come from poppler, drawn with cairo; libvips
// encodes them.
#include "media/ImageSave.h"
#include "media/PdfProtocol.h"
#include "media/VipsImage.h"

#include <cairo.h>
#include <poppler.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vips/vips.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace lw;

// Answers go to a private copy of the standard output; the libraries' own chatter goes to the
// standard error, so it can never be taken for an answer.
int answers = -1;

// Loops until the whole line is written, because write() may take only part of it. A failed write
// means the host is gone, so the process ends at once with _exit.
void Answer(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t wrote = write(answers, text.data() + sent, text.size() - sent);
        if (wrote <= 0)
            _exit(1); // the host has gone
        sent += static_cast<std::size_t>(wrote);
    }
}

// Lets unique_ptr release poppler objects with g_object_unref when they go out of scope.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using Document = std::unique_ptr<PopplerDocument, GObjectUnref>;
using Page = std::unique_ptr<PopplerPage, GObjectUnref>;

// Reports the address-space limit in MiB (the value shifted right by 20 bits), so 536870912 bytes
// reads as 512 MiB. When the limit is unknown or unlimited, the text is generic.
std::string MemoryText() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return "it needs more memory than there is";
    return "it needs more memory than the " + std::to_string(limit.rlim_cur >> 20) + " MiB a document may use";
}

// Poppler opens documents from URIs, so the file name is converted first. No password is given, so
// an encrypted document fails with POPPLER_ERROR_ENCRYPTED and is reported as protected.
Document OpenDocument(const std::string& file) {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
    if (!uri) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("its name cannot be used: " + message);
    }
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &error);
    g_free(uri);
    if (document)
        return Document(document);
    // The error's domain, code and message are copied out before g_error_free releases it.
    const bool locked = error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
    std::string message = error->message;
    g_error_free(error);
    if (locked)
        throw std::runtime_error("it is protected by a password");
    throw std::runtime_error("it is damaged or not a PDF document (" + message + ")");
}

int CheckedPageCount(PopplerDocument* document) {
    const int count = poppler_document_get_n_pages(document);
    if (count <= 0)
        throw std::runtime_error("it has no pages");
    // Documents with zero pages, or with more than kMaxDocumentPages, are refused before any page
    // is read.
    if (count > kMaxDocumentPages)
        throw std::runtime_error("it has " + std::to_string(count) + " pages, more than the " +
                                 std::to_string(kMaxDocumentPages) + " a document may have");
    return count;
}

PdfPageFacts ReadFacts(PopplerDocument* document, int index) {
    const Page page(poppler_document_get_page(document, index));
    if (!page)
        throw std::runtime_error("page " + std::to_string(index + 1) + " cannot be read");
    PdfPageFacts facts;
    // Page sizes come from poppler in PDF points.
    poppler_page_get_size(page.get(), &facts.width, &facts.height);
    GList* links = poppler_page_get_link_mapping(page.get());
    for (GList* item = links; item; item = item->next) {
        const auto* mapping = static_cast<PopplerLinkMapping*>(item->data);
        // Only URI actions whose target passes IsWebLink are counted; other link kinds are
        // skipped.
        if (!mapping->action || mapping->action->type != POPPLER_ACTION_URI || !mapping->action->uri.uri)
            continue;
        const std::string link = mapping->action->uri.uri;
        if (!IsWebLink(link))
            continue;
        // The post-increment is zero only for the first counted link, so firstLink keeps the first
        // web link while webLinks counts all of them.
        if (facts.webLinks++ == 0)
            facts.firstLink = link;
    }
    poppler_page_free_link_mapping(links);
    return facts;
}

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Renders the page from the document already open (opening it again for every page costs time
// that grows with the document), stretched to exactly the requested size, on white.
void RenderPage(PopplerDocument* document, const PdfRenderRequest& request) {
    // Page numbers in messages are 1-based, while request indices are 0-based.
    const std::string pageName = "page " + std::to_string(request.index + 1);
    const Page page(poppler_document_get_page(document, request.index));
    if (!page)
        throw std::runtime_error(pageName + " cannot be read");
    double width = 0;
    double height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    // The negated test also rejects NaN sizes, which would pass a plain width <= 0 check.
    if (!(width > 0 && height > 0))
        throw std::runtime_error(pageName + " has no size");
    const int w = request.size.width;
    const int h = request.size.height;
    const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    // An out-of-memory status is turned into std::bad_alloc, so Run answers with MemoryText
    // instead of a cairo message.
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_NO_MEMORY)
        throw std::bad_alloc();
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(pageName + " cannot be rendered: " +
                                 cairo_status_to_string(cairo_surface_status(surface.get())));
    cairo_t* cr = cairo_create(surface.get());
    // White is painted first so that transparent parts of the page come out white.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The x and y scales are independent, so the page is stretched to the exact size requested: a
    // 612 x 792 page drawn at 300 x 300 uses about 0.49 by 0.38.
    cairo_scale(cr, w / width, h / height);
    poppler_page_render(page.get(), cr);
    // The context's status is read before cairo_destroy frees the context.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // The surface is flushed so that cairo's drawing is complete in memory before the pixels are
    // read directly.
    cairo_surface_flush(surface.get());
    if (status == CAIRO_STATUS_NO_MEMORY)
        throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(pageName + " cannot be rendered: " + cairo_status_to_string(status));

    // Cairo keeps pixels as 32-bit words (x, r, g, b from the high byte down); libvips takes RGB.
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows may be padded beyond 4*w bytes, so each row is found through the stride.
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        unsigned char* out = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            // Each pixel is read as a native 32-bit word, so the shifts pick out red, green and
            // blue regardless of byte order.
            const std::uint32_t pixel = row[x];
            out[3 * x] = static_cast<unsigned char>(pixel >> 16);
            out[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
            out[3 * x + 2] = static_cast<unsigned char>(pixel);
        }
    }
    // libvips reads the rgb buffer without copying it. The buffer is declared before picture, so
    // it is destroyed after it and stays valid through the save.
    VipsImage* image = vips_image_new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        ThrowVipsError(pageName + " cannot be rendered");
    VipsPicture picture(image);
    // The image is marked as sRGB so the saver treats its three bands as colour.
    image->Type = VIPS_INTERPRETATION_sRGB;
    SaveImageByExtension(picture, request.output);
}

int Run(bool countOnly, const std::string& file) {
    Document document;
    int count = 0;
    // StartVips runs inside the try block, so even a start-up failure is sent to the host as an
    // error answer.
    try {
        StartVips();
        document = OpenDocument(file);
        count = CheckedPageCount(document.get());
        std::string facts = WritePageCount(count);
        if (!countOnly)
            for (int i = 0; i < count; ++i)
                facts += "\n" + WritePageFacts(ReadFacts(document.get(), i));
        // All facts go out as one answer: the page count, then, unless counting only, one line per
        // page. Any failure in this phase sends one error answer and ends the process with 1.
        Answer(facts);
    } catch (const std::bad_alloc&) {
        Answer(WriteError(MemoryText()));
        return 1;
    } catch (const std::exception& error) {
        Answer(WriteError(error.what()));
        return 1;
    }
    std::string line;
    // Each input line is one render request and gets exactly one answer, done or an error. A
    // failed page does not end the loop; only the end of input does, with 0.
    while (std::getline(std::cin, line)) {
        try {
            RenderPage(document.get(), ReadRenderRequest(line));
            Answer(std::string(kPdfDone));
        } catch (const std::bad_alloc&) {
            Answer(WriteError(MemoryText()));
        } catch (const std::exception& error) {
            Answer(WriteError(error.what()));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string usage = "usage: lw_pdfpage [--count-only] -- FILE";
    bool countOnly = false;
    int at = 1;
    if (at < argc && std::string(argv[at]) == "--count-only") {
        countOnly = true;
        ++at;
    }
    // Arguments must be an optional --count-only, then "--", then exactly one file, so a file name
    // starting with a dash is never taken as an option.
    if (at + 2 != argc || std::string(argv[at]) != "--") {
        std::cerr << usage << "\n";
        return 2;
    }
    // The real standard output is kept for answers first, and then descriptor 1 is pointed at the
    // standard error. In the other order the host's pipe would be lost.
    answers = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return Run(countOnly, argv[at + 1]);
}
