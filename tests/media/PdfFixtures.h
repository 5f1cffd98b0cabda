// PDF documents made by the tests themselves with cairo: pages of given sizes, each filled with
// its own colour and numbered, with web links where asked; and the damaged kinds.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lwtest {

struct PdfPageSpec {
    double width = 595;  // points
    double height = 842; // points
    std::vector<std::string> links;
};

struct Rgb {
    int r, g, b;
};

// The fill colour of page `index` (from 0): clearly different from page to page.
inline Rgb PdfPageColour(int index) {
    static const Rgb colours[] = {{200, 30, 30}, {30, 160, 40}, {40, 60, 200}, {220, 180, 20}, {150, 40, 170}};
    return colours[index % 5];
}

// Writes a PDF with one page per spec: a white margin, a coloured rectangle, "Page N" in large
// letters, and one link area per link.
inline void MakePdf(const std::filesystem::path& file, const std::vector<PdfPageSpec>& pages) {
    cairo_surface_t* surface =
        cairo_pdf_surface_create(file.c_str(), pages.empty() ? 595 : pages[0].width, pages.empty() ? 842 : pages[0].height);
    cairo_t* cr = cairo_create(surface);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PdfPageSpec& page = pages[i];
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const Rgb colour = PdfPageColour(static_cast<int>(i));
        cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
        cairo_rectangle(cr, page.width * 0.1, page.height * 0.1, page.width * 0.8, page.height * 0.8);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, std::min(page.width, page.height) / 8);
        cairo_move_to(cr, page.width * 0.2, page.height * 0.5);
        cairo_show_text(cr, ("Page " + std::to_string(i + 1)).c_str());
        double y = 10;
        for (const std::string& link : page.links) {
            const std::string attributes = "rect=[10 " + std::to_string(y) + " 100 20] uri='" + link + "'";
            cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.c_str());
            cairo_tag_end(cr, CAIRO_TAG_LINK);
            y += 30;
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo could not write " + file.string());
}

inline std::vector<PdfPageSpec> PdfPages(int count, double width = 595, double height = 842) {
    return std::vector<PdfPageSpec>(static_cast<std::size_t>(count), PdfPageSpec{width, height, {}});
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A well-formed PDF whose page tree holds no page.
inline void MakeZeroPagePdf(const std::filesystem::path& file) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
    };
    std::string text = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = text.size();
    text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        text += line;
    }
    text += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    WriteText(file, text);
}

} // namespace lwtest
