// SVG writing helpers and the libvips render of SVG text into JPEG or PNG files.
#include "look/Svg.h"

#include "media/VipsImage.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace lw::look {

namespace {

// Two decimals with trailing zeros and point trimmed: 12.50 gives "12.5", 3.00 gives "3", and
// -0.001 becomes "-0.00", then "-0", then "0".
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

// Returns -1 for any character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The extension is compared in lower case, so ".JPG" counts; any other type throws before the file
// is read.
std::string MimeType(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    throw std::runtime_error("\"" + file.string() + "\" is neither a JPEG nor a PNG picture");
}

} // namespace

// #RRGGBB gives alpha 1; in #RRGGBBAA the last byte is the alpha, so "#ff000080" gives 0xff0000
// with alpha 128/255, about 0.502; eight hex digits fit the 32-bit value.
TColour ParseColour(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw std::runtime_error("colour \"" + std::string(text) + "\" is not #RRGGBB or #RRGGBBAA");
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            throw std::runtime_error("colour \"" + std::string(text) + "\" has a non-hex digit");
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (text.size() == 9)
        return {value >> 8, (value & 0xFF) / 255.0};
    return {value, 1};
}

// Masked to 24 bits and written as six lower-case digits; the 8-byte buffer holds '#', six digits
// and the terminator.
std::string CssColour(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFFu);
    return buffer;
}

// All five XML special characters are escaped, so the text can go inside double-quoted attributes.
std::string XmlText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Binary mode leaves the bytes unchanged, so this also reads pictures for Embed.
std::string ReadTextFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open \"" + file.string() + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// libvips decodes the header only to get the size and to reject unreadable data; the file's bytes
// themselves go into a base64 data URI, and the glib buffer is freed once copied.
TEmbedded Embed(const fs::path& file) {
    const std::string mime = MimeType(file);
    const std::string bytes = ReadTextFile(file);
    StartVips();
    VipsImage* header = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
    if (!header)
        ThrowVipsError("Cannot read \"" + file.string() + "\"");
    VipsPicture picture(header);
    gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    TEmbedded embedded{"data:" + mime + ";base64," + base64, picture.Width(), picture.Height()};
    g_free(base64);
    return embedded;
}

// "tile" repeats the picture at its own size times scale, anchored at (x, y); any other fill type
// stretches one copy over the box, ignoring aspect; the id must be unique in the document.
std::string FillWithPicture(const TEmbedded& picture, std::string_view fillType, double x, double y,
                            double width, double height, std::string_view id, double scale) {
    std::ostringstream svg;
    if (fillType == "tile") {
        const double w = picture.Width * scale, h = picture.Height * scale;
        svg << "<defs><pattern id=\"" << id << "\" patternUnits=\"userSpaceOnUse\" x=\"" << Number(x)
            << "\" y=\"" << Number(y) << "\" width=\"" << Number(w) << "\" height=\"" << Number(h)
            << "\"><image width=\"" << Number(w) << "\" height=\"" << Number(h)
            << "\" preserveAspectRatio=\"none\" href=\"" << picture.Uri
            << "\"/></pattern></defs><rect x=\"" << Number(x) << "\" y=\"" << Number(y)
            << "\" width=\"" << Number(width) << "\" height=\"" << Number(height) << "\" fill=\"url(#"
            << id << ")\"/>";
    } else {
        svg << "<image x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\"" << Number(width)
            << "\" height=\"" << Number(height) << "\" preserveAspectRatio=\"none\" href=\""
            << picture.Uri << "\"/>";
    }
    return svg.str();
}

// Insets are clamped so the slices cannot cross: width 100 with left 70 and right 50 gives 50 and
// 50; scaled target borders are capped at half the box, so left 20 at scale 2 in a 30-wide box
// gives 15.
std::string NineSlice(const TEmbedded& picture, int left, int right, int top, int bottom, double x,
                      double y, double width, double height, std::string_view id, double scale) {
    const int w = picture.Width, h = picture.Height;
    left = std::clamp(left, 0, w / 2), right = std::clamp(right, 0, w - left);
    top = std::clamp(top, 0, h / 2), bottom = std::clamp(bottom, 0, h - top);
    const double sourceX[] = {0, double(left), double(w - right), double(w)};
    const double sourceY[] = {0, double(top), double(h - bottom), double(h)};
    const double l = std::min(left * scale, width / 2), r = std::min(right * scale, width / 2);
    const double t = std::min(top * scale, height / 2), b = std::min(bottom * scale, height / 2);
    const double targetX[] = {x, x + l, x + width - r, x + width};
    const double targetY[] = {y, y + t, y + height - b, y + height};
    std::ostringstream svg;
    svg << "<defs><image id=\"" << id << "\" width=\"" << w << "\" height=\"" << h
        << "\" href=\"" << picture.Uri << "\"/></defs>";
    // Nine pieces, each a nested svg whose viewBox crops one source rectangle and stretches it
    // over its target; empty pieces, such as a zero left border, are skipped.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double sw = sourceX[column + 1] - sourceX[column];
            const double sh = sourceY[row + 1] - sourceY[row];
            const double tw = targetX[column + 1] - targetX[column];
            const double th = targetY[row + 1] - targetY[row];
            if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
                continue;
            // A hair of overlap hides the seams anti-aliasing would leave between the pieces.
            svg << "<svg x=\"" << Number(targetX[column]) << "\" y=\"" << Number(targetY[row])
                << "\" width=\"" << Number(tw + 0.3) << "\" height=\"" << Number(th + 0.3)
                << "\" viewBox=\"" << Number(sourceX[column]) << ' ' << Number(sourceY[row]) << ' '
                << Number(sw) << ' ' << Number(sh) << "\" preserveAspectRatio=\"none\"><use href=\"#"
                << id << "\"/></svg>";
        }
    }
    return svg.str();
}

// "unlimited" lets large SVG text through, such as text with embedded data URIs; the picture is
// written to a hidden ".name.part.ext" file beside the target and then renamed, so the target only
// ever appears complete.
void RenderSvg(const std::string& svg, const fs::path& out) {
    StartVips();
    VipsImage* loaded = nullptr;
    if (vips_svgload_buffer(const_cast<char*>(svg.data()), svg.size(), &loaded, "unlimited", TRUE,
                            nullptr) != 0)
        ThrowVipsError("Cannot draw \"" + out.string() + "\"");
    VipsPicture picture(loaded);
    fs::create_directories(out.parent_path());
    const fs::path part = out.parent_path() / ("." + out.filename().string() + ".part" +
                                               out.extension().string());
    int failed = 0;
    if (out.extension() == ".png") {
        failed = vips_pngsave(picture.get(), part.c_str(), "compression", 9, "strip", TRUE, nullptr);
    } else {
        // Any extension other than .png is saved as JPEG at quality 90, after flattening onto
        // white since JPEG holds no alpha.
        VipsImage* flat = nullptr;
        VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
        failed = vips_flatten(picture.get(), &flat, "background", white, nullptr);
        // The colour array is released once flatten has been given it.
        vips_area_unref(VIPS_AREA(white));
        if (failed == 0) {
            VipsPicture opaque(flat);
            failed = vips_jpegsave(opaque.get(), part.c_str(), "Q", 90, "strip", TRUE,
                                   "optimize_coding", TRUE, nullptr);
        }
    }
    if (failed != 0)
        ThrowVipsError("Cannot write \"" + out.string() + "\"");
    fs::rename(part, out);
}

} // namespace lw::look
