// The editor's page-list edits, the page fragment scratch file and the placement of page content.
#include "app/PageList.h"

#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "bridge/SplitBySeparator.h"
#include "model/Project.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The next code point of UTF-8 `text` from `at` (advanced past it); U+FFFD for a malformed byte.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    // The lead byte sets how many continuation bytes follow and the smallest value that length may
    // encode. Any failed check returns U+FFFD. The lead byte is always consumed, so the caller's
    // loop always moves forward.
    constexpr char32_t kReplacement = 0xFFFD;
    // `at` must be below text.size(); the loop in Utf16LittleEndianWithMark guarantees that.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t value = 0;
    char32_t least = 0;
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start 2-, 3- and 4-byte sequences. A stray
    // continuation byte (10xxxxxx) or 11111xxx used as a lead falls to the replacement.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    // Each continuation byte must match 10xxxxxx and adds 6 bits. For example, E2 82 AC gives
    // ((0x2 << 6 | 0x02) << 6) | 0x2C = 0x20AC. A sequence cut short by the end of the text yields
    // U+FFFD.
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            return kReplacement;
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below its least of 0x80), values above U+10FFFF,
    // and the surrogate range, which UTF-16 reserves for pairs.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    return value;
}

// Writes one 16-bit code unit low byte first, so 0x20AC becomes the bytes AC 20.
void AppendUnit(std::string& out, char32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

std::string Utf16LittleEndianWithMark(std::string_view text) {
    // FF FE is the UTF-16 little-endian byte-order mark. Reserving two bytes per input byte is
    // always enough: 1-, 2- and 3-byte sequences each become 2 bytes and 4-byte ones become 4.
    std::string out = "\xFF\xFE";
    out.reserve(2 + text.size() * 2);
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCodePoint(text, at);
        // Code points below 0x10000 take one unit; higher ones become a surrogate pair. For
        // example, U+1F600 gives rest 0xF600, high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 =
        // 0xDE00.
        if (code < 0x10000) {
            AppendUnit(out, code);
        } else {
            const char32_t rest = code - 0x10000;
            AppendUnit(out, 0xD800 + (rest >> 10));
            AppendUnit(out, 0xDC00 + (rest & 0x3FF));
        }
    }
    return out;
}

// A page read from one fragment through the scratch file.
std::unique_ptr<TBookPage> ReadPageFragment(std::string_view fragment, const fs::path& tempFolder) {
    // The folder error is not checked here; a folder that cannot be made shows up as
    // WriteUtf16File's runtime_error.
    std::error_code error;
    fs::create_directories(tempFolder, error);
    const fs::path file = PageFragmentFile(tempFolder);
    // Every fragment uses the same scratch file, so each write replaces the previous fragment, and
    // the read must follow before the next write.
    WriteUtf16File(file, fragment);
    auto page = std::make_unique<TBookPage>();
    page->LoadFromXMLFile(file);
    return page;
}

std::string PageCountText(int count) {
    // 1 gives "1 page", 0 and 2 give "0 pages" and "2 pages".
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// `limit` is the highest index allowed: Count for an insert (append allowed), Count - 1 for a
// delete. `count` only feeds the message. On an empty list a remove gets limit -1, so every index
// is rejected.
void CheckIndex(const std::string& action, int index, int limit, int count) {
    if (index < 0 || index > limit)
        throw std::runtime_error("page-list change '" + action + "': page index " + std::to_string(index) +
                                 " is outside the list of " + PageCountText(count));
}

void AddPage(TProject& project, const PageListChange& change, const fs::path& tempFolder) {
    const int count = project.BookPages->Count();
    // The index is checked before the fragment is read, so a bad index never touches the scratch
    // file or the list.
    CheckIndex(change.action, change.index, count, count);
    std::unique_ptr<TBookPage> page;
    try {
        page = ReadPageFragment(change.data, tempFolder);
    } catch (const std::exception& error) {
        // Re-throws with the action and index added; Insert has not run, so the list is unchanged.
        throw std::runtime_error("page-list change 'add' at page index " + std::to_string(change.index) +
                                 ": " + error.what());
    }
    project.BookPages->Insert(change.index, std::move(page));
}

void RemovePage(TProject& project, const PageListChange& change) {
    const int count = project.BookPages->Count();
    CheckIndex(change.action, change.index, count - 1, count);
    project.BookPages->Delete(change.index);
}

// Every fragment is read before the list is touched, so a bad one leaves the user's pages alone.
void RebuildPages(TProject& project, const PageListChange& change, const fs::path& tempFolder) {
    std::vector<std::unique_ptr<TBookPage>> pages;
    // For example, "A###B###" splits into A, B and an empty piece, which is skipped, giving two
    // pages.
    const std::vector<std::string> pieces = SplitBySeparator(change.data, kPageListSeparator);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The piece after the last separator is kept even when empty; an empty piece is no page
        // (an empty list, or a list sent with a separator at its end).
        if (pieces[i].find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        try {
            pages.push_back(ReadPageFragment(pieces[i], tempFolder));
        } catch (const std::exception& error) {
            throw std::runtime_error("page-list change 'sortChange': page fragment " + std::to_string(i + 1) +
                                     " of " + std::to_string(pieces.size()) + ": " + error.what() +
                                     "; the page list is unchanged");
        }
    }
    // Reached only when every fragment was read. Inserting at Count appends, so the pages keep the
    // order of the fragments.
    project.BookPages->Clear();
    for (auto& page : pages)
        project.BookPages->Insert(project.BookPages->Count(), std::move(page));
}

} // namespace

fs::path PageFragmentFile(const fs::path& tempFolder) { return tempFolder / "TmpBook.xml"; }

void WriteUtf16File(const fs::path& file, std::string_view text) {
    const std::string bytes = Utf16LittleEndianWithMark(text);
    // trunc drops any earlier content of the file; binary keeps the bytes unchanged where text
    // mode would translate newlines.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the stream test makes a failure of the final flush count as an error too.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write the file '" + file.string() + "'");
}

void ApplyPageListChange(TProject& project, const PageListChange& change, const fs::path& tempFolder) {
    // Actions compare by full name against the fn:: constants, so case or spelling differences
    // fall to "any other action".
    if (change.action == fn::add)
        AddPage(project, change, tempFolder);
    else if (change.action == fn::remove)
        RemovePage(project, change);
    else if (change.action == fn::sortChange)
        RebuildPages(project, change, tempFolder);
    // any other action changes nothing
}

void PlacePageContent(TProject& project, const PagePlacement& placement) {
    const int count = project.BookPages->Count();
    // -1 maps to 0 and -2 to Count - 1; with 5 pages, -2 selects index 4. On an empty list -2
    // gives -1 and is rejected. The message shows the value requested, not the mapped one.
    const int index = placement.page == -1 ? 0 : placement.page == -2 ? count - 1 : placement.page;
    if (index < 0 || index >= count)
        throw std::runtime_error("request '" + std::string(fn::f2d_onImgResized) + "': page index " +
                                 std::to_string(placement.page) + " is outside the list of " + PageCountText(count));
    TPhoto& photo = *project.BookPages->Items(index)->Photo;
    // All nine values are assigned only after the index check, so a rejected request leaves every
    // photo as it was.
    photo.X = placement.x;
    photo.Y = placement.y;
    photo.Width = placement.width;
    photo.Height = placement.height;
    photo.Rotation = placement.rotation;
    photo.ScaleX = placement.scaleX;
    photo.ScaleY = placement.scaleY;
    photo.SkewX = placement.skewX;
    photo.SkewY = placement.skewY;
}

} // namespace lw
