// The appearance changes on the project, with the table of background targets.
#include "appearance/AppearanceChanges.h"

#include "model/Project.h"

#include <array>
#include <functional>

namespace lw {

namespace {

using Visit = std::function<void(TBackground&)>;
using Pick = void (*)(TProject&, const Visit&);

// One background target: the backgrounds a colour change reaches, and those a file switch reaches
// (null: the key is not a target of that request).
struct BackgroundTarget {
    // FindTarget matches this exactly, letter case included.
    std::string_view key;
    // Either pick may be null; the matching change function then returns false and touches
    // nothing.
    Pick colorOf;
    Pick fileSwitchOf;
};

// Visits the front cover's background, then the back cover's; the colour and file-switch requests
// share this pick.
void Covers(TProject& p, const Visit& visit) {
    visit(*p.Cover->Background);
    visit(*p.BackCover->Background);
}

// The thumbnail page and the table-of-contents page, which both picks of "PageBg" reach.
void LabelledPages(TProject& p, const Visit& visit) {
    visit(*p.ThumbPage->Background);
    visit(*p.TableContentPage->Background);
}

void Bars(TProject& p, const Visit& visit) {
    visit(*p.ControlButton->TopBackground);
    visit(*p.ControlButton->BottomBackground);
}

// Four rows, which FindTarget searches in order. "CoverBg" and "ControlBar" reach the same
// backgrounds for both requests. "SWFBg" has no colour pick, so a colour change for it returns
// false.
constexpr std::array kBackgroundTargets = {
    BackgroundTarget{"CoverBg", &Covers, &Covers},
    BackgroundTarget{"PageBg",
                     [](TProject& p, const Visit& visit) {
                         LabelledPages(p, visit);
                         // The colour reaches the page at index 1 only: the page every later page's
                         // look is taken from.
                         if (p.BookPages->Count() > 1)
                             visit(*p.BookPages->Items(1)->Background);
                     },
                     [](TProject& p, const Visit& visit) {
                         LabelledPages(p, visit);
                         // The file switch, unlike the colour, reaches every page in BookPages.
                         for (TBookPage* page : *p.BookPages)
                             visit(*page->Background);
                     }},
    BackgroundTarget{"SWFBg", nullptr, [](TProject& p, const Visit& visit) { visit(*p.Background); }},
    BackgroundTarget{"ControlBar", &Bars, &Bars},
};

// A linear search over the table; it returns null for a key no row names.
const BackgroundTarget* FindTarget(std::string_view key) {
    for (const BackgroundTarget& target : kBackgroundTargets)
        if (target.key == key)
            return &target;
    return nullptr;
}

// Sets the font name, size, colour and the three flags, leaving the text and link alone. The size
// goes through SetFontSize rather than a plain store.
void SetStyle(TText& text, const TextStyle& style) {
    text.FontName = style.fontName;
    text.SetFontSize(style.size);
    text.FontColor = style.color;
    text.Bold = style.bold;
    text.Italic = style.italic;
    text.UnderLine = style.underline;
}

// Null when the key or page index names no list, or when textIndex is outside 0..Count-1; with
// three texts, index 3 gives null.
TText* FindText(TProject& project, const TextPlace& place) {
    TTexts* texts = project.TextsByBookType(place.bookType, place.pageIndex);
    if (texts == nullptr || place.textIndex < 0 || place.textIndex >= texts->Count())
        return nullptr;
    return texts->Items(place.textIndex);
}

} // namespace

void ChangeStageBackground(TProject& project, std::uint32_t color, std::int32_t alpha) {
    project.Background->Color = color;
    project.Background->Alpha = alpha;
}

// An unknown key or a null colour pick returns false before any background is touched.
bool ChangeStyleColor(TProject& project, std::uint32_t color, std::string_view target) {
    const BackgroundTarget* row = FindTarget(target);
    if (row == nullptr || row->colorOf == nullptr)
        return false;
    row->colorOf(project, [color](TBackground& background) { background.Color = color; });
    return true;
}

bool ChangeUseBackground(TProject& project, bool useFile, const std::string& fillType, std::string_view target) {
    const BackgroundTarget* row = FindTarget(target);
    if (row == nullptr || row->fileSwitchOf == nullptr)
        return false;
    // The visitor captures by reference; the pick calls it within this call, while the arguments
    // are alive.
    row->fileSwitchOf(project, [&](TBackground& background) {
        background.UseFile = useFile;
        background.FillType = fillType;
    });
    return true;
}

// One label colour is written to both labelled pages.
void ChangeUseThumb(TProject& project, bool use, std::uint32_t labelColor) {
    project.UseThumbPage = use;
    project.ThumbPage->LabelColor = labelColor;
    project.TableContentPage->LabelColor = labelColor;
}

void ChangeUseTitle(TProject& project, bool useTitle, bool usePageText) {
    project.UseTitle = useTitle;
    project.UsePageText = usePageText;
}

void ChangeTitleText(TProject& project, const std::string& text, const TextStyle& style, const std::string& url) {
    project.TitleText->Text = text;
    SetStyle(*project.TitleText, style);
    project.TitleText->URL = url;
}

void ChangePageText(TProject& project, const TextStyle& style) { SetStyle(*project.PageText, style); }

// Only the position is set; the text, style and every other field are whatever Add gives a new
// element.
bool AddText(TProject& project, std::string_view bookType, std::int32_t pageIndex, std::int32_t x, std::int32_t y) {
    TTexts* texts = project.TextsByBookType(bookType, pageIndex);
    if (texts == nullptr)
        return false;
    TText* text = texts->Add();
    text->X = x;
    text->Y = y;
    return true;
}

bool MoveText(TProject& project, const TextPlace& place, std::int32_t x, std::int32_t y) {
    TText* text = FindText(project, place);
    if (text == nullptr)
        return false;
    text->X = x;
    text->Y = y;
    return true;
}

// Every field is overwritten, and the link only when the request carried one, so a change without
// it keeps the old URL.
bool ChangeText(TProject& project, const TextPlace& place, const TextChange& change) {
    TText* text = FindText(project, place);
    if (text == nullptr)
        return false;
    text->X = change.x;
    text->Y = change.y;
    text->Text = change.text;
    text->FontColor = change.color;
    text->SetFontSize(change.size);
    text->FontName = change.fontName;
    text->Bold = change.bold;
    text->Italic = change.italic;
    text->UnderLine = change.underline;
    text->TextAlign = change.align;
    if (change.url)
        text->URL = *change.url;
    return true;
}

bool DeleteText(TProject& project, const TextPlace& place) {
    // Checked through FindText first, so Delete only receives an index inside the list; the list
    // is then looked up again by the same key and page.
    if (FindText(project, place) == nullptr)
        return false;
    project.TextsByBookType(place.bookType, place.pageIndex)->Delete(place.textIndex);
    return true;
}

void ChangeSceneEffect(TProject& project, const std::string& file) { project.SceneEffect->SrcFileName = file; }

} // namespace lw
