// The appearance changes the editor reports, on the current project: stage background, the colour
// and the file switch of each background target, the thumbnail page, the title and page-text
// switches and styles, the text elements of covers and pages, and the scene effect. Arguments
// arrive converted; a change with an unknown target key, book-type key or index changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

class TProject;

// The text style the title and page-text requests carry.
struct TextStyle {
    std::string fontName;
    std::int32_t size = 12;
    std::uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Where a text element is: the book-type key, the page index (only for "bookType_Page") and the
// text's index in that list.
struct TextPlace {
    std::string bookType;
    std::int32_t pageIndex = 0;
    std::int32_t textIndex = 0;
};

struct TextChange {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string text;
    std::uint32_t color = 0;
    std::int32_t size = 12;
    std::string fontName;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string align;
    std::optional<std::string> url; // the text's link, when the request carries one
};

// "f2d_SWFBackgroundChange": the stage background's colour and alpha.
void ChangeStageBackground(TProject& project, std::uint32_t color, std::int32_t alpha);
// "f2d_StyleColorChange": the colour of a target's backgrounds ("CoverBg": both covers; "PageBg":
// the thumbnail and contents pages and page 1 only; "ControlBar": both bars). False when the key
// names no colour target.
bool ChangeStyleColor(TProject& project, std::uint32_t color, std::string_view target);
// "f2d_UseBg": UseFile and FillType of a target's backgrounds ("CoverBg"; "PageBg": the thumbnail
// and contents pages and every page; "SWFBg": the stage; "ControlBar"). False for another key.
bool ChangeUseBackground(TProject& project, bool useFile, const std::string& fillType, std::string_view target);
// "f2d_UseThumbChange": the thumbnail-page switch and the label colour of both labelled pages.
void ChangeUseThumb(TProject& project, bool use, std::uint32_t labelColor);
// "f2d_UseTitle": the title and page-text switches.
void ChangeUseTitle(TProject& project, bool useTitle, bool usePageText);
// "f2d_TitleTextChange": the title's text, style and link.
void ChangeTitleText(TProject& project, const std::string& text, const TextStyle& style, const std::string& url);
// "f2d_PageTextChange": the page texts' style.
void ChangePageText(TProject& project, const TextStyle& style);
// "f2d_TextAdd": a new text ("Sample Text", ...) at x, y in the keyed list. False when the key or
// the page index names no list.
bool AddText(TProject& project, std::string_view bookType, std::int32_t pageIndex, std::int32_t x, std::int32_t y);
// "f2d_TextMoved": the position of a text. False when there is no such text.
bool MoveText(TProject& project, const TextPlace& place, std::int32_t x, std::int32_t y);
// "f2d_TextChanged": position, text and style of a text. False when there is no such text.
bool ChangeText(TProject& project, const TextPlace& place, const TextChange& change);
// "f2d_TextDelete": removes a text. False when there is no such text.
bool DeleteText(TProject& project, const TextPlace& place);
// "f2d_SceneEffectChange": the scene effect's file (empty: none).
void ChangeSceneEffect(TProject& project, const std::string& file);

} // namespace lw
