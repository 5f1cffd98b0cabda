// Document pages: making a benchmark document, and importing it the way the editor does (two
// renderer processes, working copies in the 800 x 600 box), with pages per second and the peak
// memory of the host and of its renderers. Run by bench/pdf_pages.sh beside pdftoppm.
//   bench_media_pdf --make-document FILE N   write an N-page A4 document with text and drawings
//   bench_media_pdf --import FILE TEMP       import every page of FILE once into TEMP
#include "media/DocumentImport.h"
#include "model/Project.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A page like a brochure's: a coloured header, three columns of text, a chart of bars and
// circles; every page different.
void DrawPage(cairo_t* cr, int number) {
    constexpr double width = 595;
    constexpr double height = 842;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1 + 0.008 * (number % 90), 0.3, 0.6);
    cairo_rectangle(cr, 0, 0, width, 90);
    cairo_fill(cr);
    cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 30);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 40, 60);
    cairo_show_text(cr, ("Chapter " + std::to_string(number)).c_str());
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 8.5);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    for (int column = 0; column < 3; ++column)
        for (int line = 0; line < 46; ++line) {
            cairo_move_to(cr, 40 + column * 180, 120 + line * 11);
            cairo_show_text(cr, "The quick brown fox jumps over the lazy dog, page after page.");
        }
    for (int bar = 0; bar < 12; ++bar) {
        cairo_set_source_rgb(cr, 0.2 + 0.05 * bar, 0.5, 0.3);
        const double h = 40 + std::fmod(number * 37.0 + bar * 53.0, 120);
        cairo_rectangle(cr, 40 + bar * 42, height - 60 - h, 30, h);
        cairo_fill(cr);
    }
    for (int circle = 0; circle < 20; ++circle) {
        cairo_set_source_rgba(cr, 0.8, 0.2 + 0.03 * circle, 0.1, 0.5);
        cairo_arc(cr, 300 + 10 * circle, 700 - 4 * circle, 12 + circle, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

int MakeDocument(const fs::path& file, int pages) {
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    for (int i = 1; i <= pages; ++i) {
        DrawPage(cr, i);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}

long PeakKb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

int Import(const fs::path& file, const fs::path& temp) {
    lw::TProject project;
    lw::DocumentSetup setup;
    setup.renderer = fs::path(LW_PROGRAM_DIR) / lw::kPdfRendererName;
    setup.tempFolder = temp;
    const auto start = std::chrono::steady_clock::now();
    const lw::DocumentImportOutcome outcome = lw::ImportDocumentPages(project, file, setup);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.error.empty()) {
        std::cerr << outcome.error << "\n";
        return 1;
    }
    std::printf("%d pages in %.2f s: %.1f pages/s; peak memory host %ld KB, largest renderer %ld KB\n",
                project.BookPages->Count(), seconds, project.BookPages->Count() / seconds, PeakKb(RUSAGE_SELF),
                PeakKb(RUSAGE_CHILDREN));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "--make-document")
            return MakeDocument(args[1], std::stoi(args[2]));
        if (args.size() == 3 && args[0] == "--import")
            return Import(args[1], args[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    std::cerr << "usage: bench_media_pdf --make-document FILE N | --import FILE TEMP\n";
    return 2;
}
