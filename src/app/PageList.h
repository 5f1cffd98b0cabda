// The editor's page-list edits applied to the project's pages ("add", "remove", "sortChange"),
// the scratch file each page fragment passes through, and the placement of a page's content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

class TProject;
struct PageListChange;

// The scratch file every page fragment is written to before it is read: tempFolder/"TmpBook.xml".
std::filesystem::path PageFragmentFile(const std::filesystem::path& tempFolder);

// Writes `text` (UTF-8) to `file` as UTF-16 little-endian text after the byte-order mark FF FE,
// replacing the file. Bytes that are not UTF-8 become U+FFFD. Throws std::runtime_error naming
// the file when it cannot be written.
void WriteUtf16File(const std::filesystem::path& file, std::string_view text);

// Applies one edit of the editor's page list. The index is a 0-based page position: "add"
// inserts the page of `data` before it (0 to Count), "remove" deletes the page there;
// "sortChange" rebuilds the whole list from the fragments of `data` joined by "###". Any other
// action changes nothing. Each fragment goes through PageFragmentFile(tempFolder).
// Checks first, then acts: an index outside the list or a fragment that cannot be read throws
// std::runtime_error saying which, and the list is left exactly as it was.
void ApplyPageListChange(TProject& project, const PageListChange& change, const std::filesystem::path& tempFolder);

// "f2d_onImgResized": page (-1 the first, -2 the last), X, Y, Width, Height, Rotation, ScaleX,
// ScaleY, SkewX, SkewY, stored in the page's Photo.
struct PagePlacement {
    std::int32_t page, x, y, width, height, rotation, scaleX, scaleY, skewX, skewY;
};
// Throws std::runtime_error for a page outside the list; nothing is changed then.
void PlacePageContent(TProject& project, const PagePlacement& placement);

} // namespace lw
