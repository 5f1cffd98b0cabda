// The book project's classes: each one's property table in persisted order, its constructor's
// defaults, and the project's document operations.
#include "model/Project.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace lw {

// --- TStreamInfo ---------------------------------------------------------------------------

const TClassInfo& TStreamInfo::StaticClass() {
    // The table is built once, on the first call, as a function-local static, and every later call
    // returns that same object. A null parent means no base table. The entries' order is the order
    // in which the properties are persisted.
    static const TClassInfo info = TClassInfo::Make<TStreamInfo>("TStreamInfo", nullptr, {
        Property<&TStreamInfo::Position>("Position"),
        Property<&TStreamInfo::Size>("Size"),
    });
    return info;
}

// Each constructor in this file calls CreateChildren with its own class's table. Base constructors
// run first, so a derived class's call always comes after those of its bases.
TStreamInfo::TStreamInfo(TModelNode* owner) : TAbstractProject(owner) { CreateChildren(StaticClass()); }

// Copies only the two persisted values, Position and Size, leaving everything else of this object
// as it was.
void TStreamInfo::CopyFrom(const TStreamInfo& other) {
    Position = other.Position;
    Size = other.Size;
}

// --- TBackground, TBarBackground -----------------------------------------------------------

const TClassInfo& TBackground::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TBackground>("TBackground", nullptr, {
        Property<&TBackground::UseFile>("UseFile"),
        WideProperty<&TBackground::SrcFileName>("SrcFileName"),
        WideProperty<&TBackground::ModifiedFileName>("ModifiedFileName"),
        Property<&TBackground::StreamInfo>("StreamInfo"),
        Property<&TBackground::Color>("Color"),
        Property<&TBackground::Alpha>("Alpha"),
        Property<&TBackground::FillType>("FillType"),
    });
    return info;
}

TBackground::TBackground(TModelNode* owner) : TAbstractProject(owner) { CreateChildren(StaticClass()); }

const TClassInfo& TBarBackground::StaticClass() {
    // Naming TBackground's table as parent places its seven entries before Name and the four
    // margins, matching the class derivation.
    static const TClassInfo info =
        TClassInfo::Make<TBarBackground>("TBarBackground", &TBackground::StaticClass(), {
            WideProperty<&TBarBackground::Name>("Name"),
            Property<&TBarBackground::Left>("Left"),
            Property<&TBarBackground::Right>("Right"),
            Property<&TBarBackground::Top>("Top"),
            Property<&TBarBackground::Bottom>("Bottom"),
        });
    return info;
}

// TBackground's constructor has already called CreateChildren with the base table before this call
// passes TBarBackground's own table.
TBarBackground::TBarBackground(TModelNode* owner) : TBackground(owner) { CreateChildren(StaticClass()); }

// The arguments arrive as left, right, bottom, top, not in the table's Left, Right, Top, Bottom
// order, so callers must pass bottom before top. No value is checked.
void TBarBackground::SetMargins(std::int32_t left, std::int32_t right, std::int32_t bottom,
                                std::int32_t top) {
    Left = left;
    Right = right;
    Bottom = bottom;
    Top = top;
}

// --- TElement and its descendants ----------------------------------------------------------

const TClassInfo& TElement::StaticClass() {
    // These ten placement values are shared by TPhoto, TText, TLogo and TSceneEffect, whose tables
    // each name this one as parent.
    static const TClassInfo info = TClassInfo::MakeAbstract("TElement", nullptr, {
        Property<&TElement::X>("X"),
        Property<&TElement::Y>("Y"),
        Property<&TElement::Width>("Width"),
        Property<&TElement::Height>("Height"),
        Property<&TElement::Rotation>("Rotation"),
        Property<&TElement::Alpha>("Alpha"),
        Property<&TElement::ScaleX>("ScaleX"),
        Property<&TElement::ScaleY>("ScaleY"),
        Property<&TElement::SkewX>("SkewX"),
        Property<&TElement::SkewY>("SkewY"),
    });
    return info;
}

TElement::TElement(TModelNode* owner) : TAbstractProject(owner) { CreateChildren(StaticClass()); }

const TClassInfo& TPhoto::StaticClass() {
    // TPhoto's 23 entries follow TElement's ten in the persisted table.
    static const TClassInfo info = TClassInfo::Make<TPhoto>("TPhoto", &TElement::StaticClass(), {
        WideProperty<&TPhoto::SrcFileName>("SrcFileName"),
        WideProperty<&TPhoto::ResizeFileName>("ResizeFileName"),
        WideProperty<&TPhoto::ModifiedFileName>("ModifiedFileName"),
        Property<&TPhoto::HasEdit>("HasEdit"),
        WideProperty<&TPhoto::EditXMLFile>("EditXMLFile"),
        Property<&TPhoto::GUID>("GUID"),
        Property<&TPhoto::StreamInfo>("StreamInfo"),
        Property<&TPhoto::FileSize>("FileSize"),
        Property<&TPhoto::DataModified>("DataModified"),
        Property<&TPhoto::FileType>("FileType"),
        WideProperty<&TPhoto::PDFFile>("PDFFile"),
        WideProperty<&TPhoto::PDFPageFile>("PDFPageFile"),
        Property<&TPhoto::PDFGuid>("PDFGuid"),
        Property<&TPhoto::IsAVM1Movie>("IsAVM1Movie"),
        WideProperty<&TPhoto::AppPath>("AppPath"),
        Property<&TPhoto::URL>("URL"),
        Property<&TPhoto::URLTarget>("URLTarget"),
        WideProperty<&TPhoto::Caption>("Caption"),
        WideProperty<&TPhoto::MusicFile>("MusicFile"),
        Property<&TPhoto::UseMusic>("UseMusic"),
        Property<&TPhoto::PhotoDuration>("PhotoDuration"),
        Property<&TPhoto::DurationType>("DurationType"),
        Property<&TPhoto::MusicStreamInfo>("MusicStreamInfo"),
    });
    return info;
}

TPhoto::TPhoto(TModelNode* owner) : TElement(owner) { CreateChildren(StaticClass()); }

const TClassInfo& TText::StaticClass() {
    // FontSize is the only entry here registered with a setter beside its field, FFontSize. That
    // setter, SetFontSize, refuses negative sizes.
    static const TClassInfo info = TClassInfo::Make<TText>("TText", &TElement::StaticClass(), {
        WideProperty<&TText::Text>("Text"),
        WideProperty<&TText::FontName>("FontName"),
        Property<&TText::FontColor>("FontColor"),
        Property<&TText::FFontSize, &TText::SetFontSize>("FontSize"),
        Property<&TText::Bold>("Bold"),
        Property<&TText::Italic>("Italic"),
        Property<&TText::UnderLine>("UnderLine"),
        Property<&TText::Strike>("Strike"),
        WideProperty<&TText::TextAlign>("TextAlign"),
        Property<&TText::URL>("URL"),
        Property<&TText::BookType>("BookType"),
    });
    return info;
}

TText::TText(TModelNode* owner) : TElement(owner) { CreateChildren(StaticClass()); }

// A negative size is ignored and the previous value stays, so SetFontSize(-3) after
// SetFontSize(16) leaves 16. Zero is accepted.
void TText::SetFontSize(std::int32_t size) {
    if (size >= 0)
        FFontSize = size;
}

const TClassInfo& TLogo::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TLogo>("TLogo", &TElement::StaticClass(), {
        Property<&TLogo::UseLogo>("UseLogo"),
        WideProperty<&TLogo::FileName>("FileName"),
        WideProperty<&TLogo::URL>("URL"),
        Property<&TLogo::AnchorX>("AnchorX"),
        Property<&TLogo::AnchorY>("AnchorY"),
        Property<&TLogo::AnchorXValue>("AnchorXValue"),
        Property<&TLogo::AnchorYValue>("AnchorYValue"),
        Property<&TLogo::StreamInfo>("StreamInfo"),
    });
    return info;
}

// The logo's own defaults are set only after the base constructors and both CreateChildren calls
// have run: Alpha becomes 10 and the size 0 by 0.
TLogo::TLogo(TModelNode* owner) : TElement(owner) {
    CreateChildren(StaticClass());
    Alpha = 10;
    Width = 0;
    Height = 0;
}

const TClassInfo& TSceneEffect::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TSceneEffect>("TSceneEffect", &TElement::StaticClass(), {
            WideProperty<&TSceneEffect::SrcFileName>("SrcFileName"),
            Property<&TSceneEffect::StreamInfo>("StreamInfo"),
        });
    return info;
}

TSceneEffect::TSceneEffect(TModelNode* owner) : TElement(owner) { CreateChildren(StaticClass()); }

// --- pages ---------------------------------------------------------------------------------

namespace {
// Every page's background starts light yellow and stretched, unlike a background made alone.
void SetPageBackgroundDefaults(TBackground& background) {
    background.Color = 15856076; // F1F1CC
    background.FillType = "stretch";
}
} // namespace

const TClassInfo& TBasicBookPage::StaticClass() {
    // Background, Photo and Texts are the shared page entries. TBookPage adds none to them, while
    // TCover and TBackCover each add Index after them.
    static const TClassInfo info = TClassInfo::MakeAbstract("TBasicBookPage", nullptr, {
        Property<&TBasicBookPage::Background>("Background"),
        Property<&TBasicBookPage::Photo>("Photo"),
        Property<&TBasicBookPage::Texts>("Texts"),
    });
    return info;
}

// The defaults are applied after CreateChildren and dereference Background, so that call must
// leave Background pointing at an object.
TBasicBookPage::TBasicBookPage(TModelNode* owner) : TAbstractProject(owner) {
    CreateChildren(StaticClass());
    SetPageBackgroundDefaults(*Background);
}

// The empty list gives TBookPage no entries of its own, so it is persisted with just the base's
// three.
const TClassInfo& TBookPage::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TBookPage>("TBookPage", &TBasicBookPage::StaticClass(), {});
    return info;
}

TBookPage::TBookPage(TModelNode* owner) : TBasicBookPage(owner) { CreateChildren(StaticClass()); }

// Index follows the three base entries in the cover's table; TBackCover's table below has the same
// shape.
const TClassInfo& TCover::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TCover>("TCover", &TBasicBookPage::StaticClass(), {
        Property<&TCover::Index>("Index"),
    });
    return info;
}

TCover::TCover(TModelNode* owner) : TBasicBookPage(owner) { CreateChildren(StaticClass()); }

const TClassInfo& TBackCover::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TBackCover>("TBackCover", &TBasicBookPage::StaticClass(), {
            Property<&TBackCover::Index>("Index"),
        });
    return info;
}

TBackCover::TBackCover(TModelNode* owner) : TBasicBookPage(owner) { CreateChildren(StaticClass()); }

// Unlike TBasicBookPage, this table has no Photo and adds LabelColor. TThumbPage and
// TTableContentPage add nothing to it.
const TClassInfo& TLabelledPage::StaticClass() {
    static const TClassInfo info = TClassInfo::MakeAbstract("TLabelledPage", nullptr, {
        Property<&TLabelledPage::Background>("Background"),
        Property<&TLabelledPage::Texts>("Texts"),
        Property<&TLabelledPage::LabelColor>("LabelColor"),
    });
    return info;
}

// As for book pages, the background defaults come after CreateChildren, so Background must exist
// by then.
TLabelledPage::TLabelledPage(TModelNode* owner) : TAbstractProject(owner) {
    CreateChildren(StaticClass());
    SetPageBackgroundDefaults(*Background);
}

const TClassInfo& TThumbPage::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TThumbPage>("TThumbPage", &TLabelledPage::StaticClass(), {});
    return info;
}

TThumbPage::TThumbPage(TModelNode* owner) : TLabelledPage(owner) { CreateChildren(StaticClass()); }

const TClassInfo& TTableContentPage::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TTableContentPage>("TTableContentPage", &TLabelledPage::StaticClass(), {});
    return info;
}

TTableContentPage::TTableContentPage(TModelNode* owner) : TLabelledPage(owner) {
    CreateChildren(StaticClass());
}

// --- music, control bar, settings ----------------------------------------------------------

const TClassInfo& TAudio::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TAudio>("TAudio", nullptr, {
        WideProperty<&TAudio::SrcFileName>("SrcFileName"),
        Property<&TAudio::HasEdit>("HasEdit"),
        Property<&TAudio::UseMusic>("UseMusic"),
        Property<&TAudio::BeginTime>("BeginTime"),
        Property<&TAudio::EndTime>("EndTime"),
        Property<&TAudio::StreamInfo>("StreamInfo"),
    });
    return info;
}

TAudio::TAudio(TModelNode* owner) : TAbstractProject(owner) { CreateChildren(StaticClass()); }

const TClassInfo& TControlButton::StaticClass() {
    // The two bar backgrounds are persisted before the movie's SrcFileName, and StreamInfo comes
    // last, after the fifteen Hint entries.
    static const TClassInfo info = TClassInfo::Make<TControlButton>("TControlButton", nullptr, {
        Property<&TControlButton::UseBg>("UseBg"),
        Property<&TControlButton::TopBackground>("TopBackground"),
        Property<&TControlButton::BottomBackground>("BottomBackground"),
        WideProperty<&TControlButton::SrcFileName>("SrcFileName"),
        Property<&TControlButton::EffectName>("EffectName"),
        Property<&TControlButton::ShowHint>("ShowHint"),
        Property<&TControlButton::HintMusicOn>("HintMusicOn"),
        Property<&TControlButton::HintMusicOff>("HintMusicOff"),
        Property<&TControlButton::HintFullScreen>("HintFullScreen"),
        Property<&TControlButton::HintExitFullScreen>("HintExitFullScreen"),
        Property<&TControlButton::HintZoomIn>("HintZoomIn"),
        Property<&TControlButton::HintZoomOut>("HintZoomOut"),
        Property<&TControlButton::HintActualSize>("HintActualSize"),
        Property<&TControlButton::HintThumbnail>("HintThumbnail"),
        Property<&TControlButton::HintPrevious>("HintPrevious"),
        Property<&TControlButton::HintNext>("HintNext"),
        Property<&TControlButton::HintAutoPlay>("HintAutoPlay"),
        Property<&TControlButton::HintStop>("HintStop"),
        Property<&TControlButton::HintCover>("HintCover"),
        Property<&TControlButton::HintBackCover>("HintBackCover"),
        Property<&TControlButton::HintDownload>("HintDownload"),
        Property<&TControlButton::StreamInfo>("StreamInfo"),
    });
    return info;
}

TControlButton::TControlButton(TModelNode* owner) : TAbstractProject(owner) {
    CreateChildren(StaticClass());
}

const TClassInfo& TBookSetting::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TBookSetting>("TBookSetting", nullptr, {
        Property<&TBookSetting::SwfWd>("SwfWd"),
        Property<&TBookSetting::SwfHt>("SwfHt"),
        Property<&TBookSetting::PageWd>("PageWd"),
        Property<&TBookSetting::PageHt>("PageHt"),
        Property<&TBookSetting::PlayType>("PlayType"),
        Property<&TBookSetting::LoopType>("LoopType"),
        Property<&TBookSetting::FlipAPageTime>("FlipAPageTime"),
        Property<&TBookSetting::UseHardCover>("UseHardCover"),
        Property<&TBookSetting::UseHardPage>("UseHardPage"),
        Property<&TBookSetting::PageType>("PageType"),
        Property<&TBookSetting::PageSlope>("PageSlope"),
        Property<&TBookSetting::HardCover>("HardCover"),
        Property<&TBookSetting::HardPage>("HardPage"),
        Property<&TBookSetting::ZoomMove>("ZoomMove"),
        Property<&TBookSetting::PhotoQuality>("PhotoQuality"),
        Property<&TBookSetting::IsOpenFullScreen>("IsOpenFullScreen"),
        Property<&TBookSetting::UseFlipSound>("UseFlipSound"),
        Property<&TBookSetting::FlipSoundSynMusic>("FlipSoundSynMusic"),
    });
    return info;
}

TBookSetting::TBookSetting(TModelNode* owner) : TAbstractProject(owner) {
    CreateChildren(StaticClass());
}

// The settings are written under the root name SettingProject, while the whole project uses
// Project in GetXML and SaveToFile.
std::string TBookSetting::GetXML() const { return ToXMLText("SettingProject"); }

// --- TProject ------------------------------------------------------------------------------

const TClassInfo& TProject::StaticClass() {
    // The project's 21 entries are persisted in exactly this order.
    static const TClassInfo info = TClassInfo::Make<TProject>("TProject", nullptr, {
        Property<&TProject::Version>("Version"),
        Property<&TProject::IsExport>("IsExport"),
        WideProperty<&TProject::StyleFile>("StyleFile"),
        Property<&TProject::UseThumbPage>("UseThumbPage"),
        Property<&TProject::UseTitle>("UseTitle"),
        Property<&TProject::UsePageText>("UsePageText"),
        Property<&TProject::SymmetricBg>("SymmetricBg"),
        Property<&TProject::Background>("Background"),
        Property<&TProject::Cover>("Cover"),
        Property<&TProject::BackCover>("BackCover"),
        Property<&TProject::ThumbPage>("ThumbPage"),
        Property<&TProject::TableContentPage>("TableContentPage"),
        Property<&TProject::BookPages>("BookPages"),
        Property<&TProject::Audios>("Audios"),
        Property<&TProject::ControlButton>("ControlButton"),
        Property<&TProject::SceneEffect>("SceneEffect"),
        Property<&TProject::TitleText>("TitleText"),
        Property<&TProject::PageText>("PageText"),
        Property<&TProject::BookSetting>("BookSetting"),
        Property<&TProject::Logo>("Logo"),
        Property<&TProject::DownLoadURL>("DownLoadURL"),
    });
    return info;
}

// After CreateChildren, the project gets one Add to Audios, all three display options on, IsExport
// and SymmetricBg off, and title and page text defaults. The font sizes go through SetFontSize, so
// only non-negative values are taken.
TProject::TProject(TModelNode* owner) : TAbstractProject(owner) {
    CreateChildren(StaticClass());
    Audios->Add();
    UseThumbPage = true;
    UseTitle = true;
    UsePageText = true;
    IsExport = false;
    SymmetricBg = false;
    TitleText->Text = "Ro Vura Dudo";
    TitleText->SetFontSize(16);
    TitleText->FontColor = 15658734; // EEEEEE
    PageText->SetFontSize(12);
    PageText->FontColor = 15658734;
}

// FileName is recorded before the load begins. It is therefore already set if LoadFromXMLFile
// throws, and a later Save writes back to this path.
void TProject::LoadFromFile(const std::filesystem::path& file) {
    FileName = file.string();
    LoadFromXMLFile(file);
}

// Saving under a new path also makes it the project's FileName, so later Save calls go there. The
// root name Project matches GetXML.
void TProject::SaveToFile(const std::filesystem::path& file) {
    FileName = file.string();
    SaveToXMLFile(file, "Project");
}

// While FileName is empty, Save throws std::runtime_error. Otherwise it saves again to FileName
// through SaveToFile, which sets FileName to the same path.
void TProject::Save() {
    if (FileName.empty())
        throw std::runtime_error("Cannot save the project: it has no file name yet");
    SaveToFile(FileName);
}

std::string TProject::GetXML() const { return ToXMLText("Project"); }

// Four keys name the fixed pages, whose Texts are returned whatever pageIndex is. bookType_Page
// uses pageIndex into BookPages. Any other key gives nullptr, and matching is exact and
// case-sensitive, so bookType_cover gives nullptr.
TTexts* TProject::TextsByBookType(std::string_view bookTypeKey, int pageIndex) const {
    using Pick = TTexts* (*)(const TProject&);
    // The lambdas capture nothing, so they convert to plain function pointers, which lets the
    // table be a static constexpr array.
    static constexpr std::array<std::pair<std::string_view, Pick>, 4> fixedOwners{{
        {"bookType_Cover", [](const TProject& p) { return p.Cover->Texts.get(); }},
        {"bookType_BackCover", [](const TProject& p) { return p.BackCover->Texts.get(); }},
        {"bookType_Thumb", [](const TProject& p) { return p.ThumbPage->Texts.get(); }},
        {"bookType_TableContent", [](const TProject& p) { return p.TableContentPage->Texts.get(); }},
    }};
    for (const auto& [key, pick] : fixedOwners)
        if (key == bookTypeKey)
            return pick(*this);
    // With three pages, (bookType_Page, 2) gives the third page's Texts, while index 3 or -1 gives
    // nullptr without reaching Items.
    if (bookTypeKey == "bookType_Page" && pageIndex >= 0 && pageIndex < BookPages->Count())
        return BookPages->Items(pageIndex)->Texts.get();
    return nullptr;
}

} // namespace lw
