// Writing and reading the renderer's lines; every reader checks each field before use.
#include "media/PdfProtocol.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace lw {

namespace {

// Splits on single spaces: two spaces in a row give an empty field, and a trailing space adds
// none; e.g. "page 1 2" gives three fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return fields;
}

[[noreturn]] void Refuse(std::string_view what, std::string_view line) {
    // At most 80 characters of the line are quoted, ending in "..." when the line was longer.
    const std::string_view shown = line.substr(0, 80);
    throw PdfProtocolError(std::string(what) + ": \"" + std::string(shown) + (line.size() > 80 ? "...\"" : "\""));
}

std::vector<std::string_view> Expect(std::string_view line, std::string_view keyword, std::size_t count) {
    const std::vector<std::string_view> fields = Fields(line);
    // The count is checked first, so fields[0] is never read from an empty line.
    if (fields.size() != count || fields[0] != keyword)
        Refuse("the renderer's line is not a \"" + std::string(keyword) + "\" line", line);
    return fields;
}

int ReadInt(std::string_view field, int low, int high, std::string_view line) {
    int value = 0;
    // from_chars rejects leading spaces and '+', and the end check rejects trailing text such as
    // "12x".
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || value < low || value > high)
        Refuse("not a number from " + std::to_string(low) + " to " + std::to_string(high), line);
    return value;
}

double ReadPoints(std::string_view field, std::string_view line) {
    double value = 0;
    // from_chars accepts "inf" and "nan", which is why isfinite is checked as well.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Up to a hundred times the largest page PDF allows (14,400 points a side).
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value) || value < 0 ||
        value > 1'440'000)
        Refuse("not a page size in points", line);
    return value;
}

std::string WritePoints(double points) {
    char text[64];
    // to_chars with no format gives the shortest text that reads back to the same double, e.g.
    // "612" for 612.0; on failure "0" is written.
    const auto [end, error] = std::to_chars(text, text + sizeof text, points);
    return error == std::errc() ? std::string(text, end) : "0";
}

// Either letter case is accepted; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EscapeField(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, the space, DEL and '%' itself become %XX, so a field never holds a space;
        // e.g. "a b%" becomes "a%20b%25".
        if (byte <= 0x20 || byte == 0x7F || c == '%') {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    // An empty text is written as "-" so the field still holds its place on the line.
    return escaped.empty() ? "-" : escaped;
}

std::string UnescapeField(std::string_view text) {
    if (text == "-")
        return {};
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        // Both digits must lie inside the text; "ab%4" is refused as a broken escape.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            Refuse("a broken escape", text);
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

std::string WritePageCount(int pages) { return "pages " + std::to_string(pages); }

int ReadPageCount(std::string_view line) {
    return ReadInt(Expect(line, "pages", 2)[1], 0, kMaxDocumentPages, line);
}

std::string WritePageFacts(const PdfPageFacts& facts) {
    return "page " + WritePoints(facts.width) + " " + WritePoints(facts.height) + " " +
           std::to_string(facts.webLinks) + " " + EscapeField(facts.firstLink);
}

PdfPageFacts ReadPageFacts(std::string_view line) {
    const auto fields = Expect(line, "page", 5);
    PdfPageFacts facts;
    facts.width = ReadPoints(fields[1], line);
    facts.height = ReadPoints(fields[2], line);
    facts.webLinks = ReadInt(fields[3], 0, 1'000'000, line);
    facts.firstLink = UnescapeField(fields[4]);
    // With no links the link field must read "-"; with any, it must pass IsWebLink.
    if (facts.webLinks == 0 ? !facts.firstLink.empty() : !IsWebLink(facts.firstLink))
        Refuse("the page's link is not a web address", line);
    return facts;
}

std::string WriteRenderRequest(const PdfRenderRequest& request) {
    return "render " + std::to_string(request.index) + " " + std::to_string(request.size.width) + " " +
           std::to_string(request.size.height) + " " + EscapeField(request.output.string());
}

PdfRenderRequest ReadRenderRequest(std::string_view line) {
    const auto fields = Expect(line, "render", 5);
    PdfRenderRequest request;
    // Page indexes run from 0 to 9,999, one below the page limit.
    request.index = ReadInt(fields[1], 0, kMaxDocumentPages - 1, line);
    // Sides up to 16,384 pixels: more than any box the program asks for.
    request.size = {ReadInt(fields[2], 1, 16384, line), ReadInt(fields[3], 1, 16384, line)};
    request.output = UnescapeField(fields[4]);
    // An output of "-" unescapes to empty and is refused.
    if (request.output.empty())
        Refuse("no output file", line);
    return request;
}

std::string WriteError(std::string_view message) { return "error " + EscapeField(message); }

std::optional<std::string> ReadError(std::string_view line) {
    // Only "error " with its space counts; a bare "error" yields nothing.
    if (!line.starts_with("error "))
        return std::nullopt;
    // The message may hold %XX escapes; a broken one throws PdfProtocolError.
    return UnescapeField(line.substr(6));
}

bool IsWebLink(std::string_view link) {
    if (link.size() > kMaxPdfLinkBytes)
        return false;
    auto startsWith = [link](std::string_view prefix) {
        // A link no longer than the prefix is refused, since nothing follows the scheme.
        if (link.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(link[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace lw
