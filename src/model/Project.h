// The book project: TProject and its tree of persisted objects (settings, covers, pages, texts,
// backgrounds, music, control bar, scene effect, logo, package places). Every persisted value is
// a typed public member; each class's property table (in Project.cpp) gives the persisted order.
// Text values are UTF-8 std::string, for the 8-bit and the wide properties alike.
#pragma once

#include "model/AbstractProject.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lw {

class TBookPage;
class TText;
class TAudio;

// Where one resource lies inside the published package's resource block.
class TStreamInfo final : public TAbstractProject {
public:
    explicit TStreamInfo(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    void CopyFrom(const TStreamInfo& other);

    std::uint32_t Position = 0;
    std::uint32_t Size = 0;
};

// A background: plain colour or a file (image or SWF).
class TBackground : public TAbstractProject {
public:
    explicit TBackground(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    bool UseFile = false;
    std::string SrcFileName;      // wide
    std::string ModifiedFileName; // wide
    std::unique_ptr<TStreamInfo> StreamInfo;
    std::uint32_t Color = 3158064; // 303030
    std::int32_t Alpha = 10;
    std::string FillType = "tile"; // "tile", "stretch" or another keyword of the editor
};

// A control-bar background: a background with the slice margins of the bar image.
class TBarBackground final : public TBackground {
public:
    explicit TBarBackground(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    // Sets the four margins at once, in this argument order.
    void SetMargins(std::int32_t left, std::int32_t right, std::int32_t bottom, std::int32_t top);

    std::string Name; // wide
    std::int32_t Left = 20;
    std::int32_t Right = 20;
    std::int32_t Top = 10;
    std::int32_t Bottom = 10;
};

// A positioned visual element (stage pixels).
class TElement : public TAbstractProject {
public:
    static const TClassInfo& StaticClass();

    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    double Rotation = 0;
    double Alpha = 1;
    double ScaleX = 1;
    double ScaleY = 1;
    double SkewX = 0;
    double SkewY = 0;

protected:
    explicit TElement(TModelNode* owner);
};

// A page's content file: image, SWF or FLV.
class TPhoto final : public TElement {
public:
    explicit TPhoto(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    std::string SrcFileName;      // wide: the user's source file
    std::string ResizeFileName;   // wide: the reduced working image
    std::string ModifiedFileName; // wide: the file the book uses
    bool HasEdit = false;
    std::string EditXMLFile; // wide
    std::string GUID;
    std::unique_ptr<TStreamInfo> StreamInfo;
    std::int32_t FileSize = 0;
    std::string DataModified; // "yyyy-mm-dd hh:nn:ss"
    std::string FileType = "photo"; // "photo", "swf" or "flv"
    std::string PDFFile;     // wide
    std::string PDFPageFile; // wide
    std::string PDFGuid;
    bool IsAVM1Movie = false;
    std::string AppPath; // wide
    std::string URL;
    std::string URLTarget = "_blank";
    std::string Caption;   // wide
    std::string MusicFile; // wide: the page's own music, played while the page shows
    bool UseMusic = false;
    std::int32_t PhotoDuration = 0;
    std::int32_t DurationType = 0;
    // Where MusicFile lies in the published package; last in the table, so files written before
    // it keep their order and older files (without it) load with 0, 0.
    std::unique_ptr<TStreamInfo> MusicStreamInfo;
};

// A text element. FontSize has a rule: a negative size is ignored (the old size stays).
class TText final : public TElement {
public:
    explicit TText(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    std::int32_t FontSize() const { return FFontSize; }
    void SetFontSize(std::int32_t size);

    std::string Text = "Sample Text"; // wide
    std::string FontName = "Tahoma";  // wide
    std::uint32_t FontColor = 10066329; // 999999
    bool Bold = false;
    bool Italic = false;
    bool UnderLine = false;
    bool Strike = false;
    std::string TextAlign = "left"; // wide
    std::string URL;
    std::string BookType;

private:
    std::int32_t FFontSize = 12;
};

// The book logo.
class TLogo final : public TElement {
public:
    explicit TLogo(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    bool UseLogo = false;
    std::string FileName; // wide
    std::string URL;      // wide
    std::string AnchorX = "left";   // "left", "right" or "center"
    std::string AnchorY = "bottom"; // "top", "bottom" or "center"
    std::int32_t AnchorXValue = 0;
    std::int32_t AnchorYValue = 45;
    std::unique_ptr<TStreamInfo> StreamInfo;
};

// The scene effect movie.
class TSceneEffect final : public TElement {
public:
    explicit TSceneEffect(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    std::string SrcFileName; // wide
    std::unique_ptr<TStreamInfo> StreamInfo;
};

class TTexts final : public TProjectList<TText> {
public:
    explicit TTexts(TModelNode* owner = nullptr) : TProjectList<TText>(owner) {}
};

// The common part of every book page (inner pages and covers).
class TBasicBookPage : public TAbstractProject {
public:
    static const TClassInfo& StaticClass();

    std::unique_ptr<TBackground> Background; // Color 15856076 (F1F1CC), FillType "stretch"
    std::unique_ptr<TPhoto> Photo;
    std::unique_ptr<TTexts> Texts;

protected:
    explicit TBasicBookPage(TModelNode* owner);
};

// An inner page.
class TBookPage final : public TBasicBookPage {
public:
    explicit TBookPage(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }
};

class TCover final : public TBasicBookPage {
public:
    explicit TCover(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    std::int32_t Index = -1;
};

class TBackCover final : public TBasicBookPage {
public:
    explicit TBackCover(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    std::int32_t Index = -1;
};

// The common table of the thumbnail and table-of-contents pages (two classes, one table).
class TLabelledPage : public TAbstractProject {
public:
    static const TClassInfo& StaticClass();

    std::unique_ptr<TBackground> Background; // Color 15856076 (F1F1CC), FillType "stretch"
    std::unique_ptr<TTexts> Texts;
    std::uint32_t LabelColor = 2105376; // 202020

protected:
    explicit TLabelledPage(TModelNode* owner);
};

class TThumbPage final : public TLabelledPage {
public:
    explicit TThumbPage(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }
};

class TTableContentPage final : public TLabelledPage {
public:
    explicit TTableContentPage(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }
};

// A background music track.
class TAudio final : public TAbstractProject {
public:
    explicit TAudio(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    std::string SrcFileName; // wide
    bool HasEdit = false;
    bool UseMusic = true;
    std::uint32_t BeginTime = 0;
    std::uint32_t EndTime = 0;
    std::unique_ptr<TStreamInfo> StreamInfo;
};

// The control bar: button set, its two backgrounds and the buttons' hints.
class TControlButton final : public TAbstractProject {
public:
    explicit TControlButton(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    bool UseBg = true;
    std::unique_ptr<TBarBackground> TopBackground;
    std::unique_ptr<TBarBackground> BottomBackground;
    std::string SrcFileName; // wide: the button-set movie
    std::string EffectName;
    bool ShowHint = true;
    std::string HintMusicOn = "Sound On";
    std::string HintMusicOff = "Sound Off";
    std::string HintFullScreen = "FullScreen";
    std::string HintExitFullScreen = "Exit FullScreen";
    std::string HintZoomIn = "Zoom In";
    std::string HintZoomOut = "Zoom Out";
    std::string HintActualSize = "Actual Size";
    std::string HintThumbnail = "Thumbnail";
    std::string HintPrevious = "Previous Page";
    std::string HintNext = "Next Page";
    std::string HintAutoPlay = "Auto Play";
    std::string HintStop = "Stop Play";
    std::string HintCover = "First Page";
    std::string HintBackCover = "Last Page";
    std::string HintDownload = "Download";
    std::unique_ptr<TStreamInfo> StreamInfo;
};

// Book geometry and behaviour.
class TBookSetting final : public TAbstractProject {
public:
    explicit TBookSetting(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    // The settings as a `SettingProject` element in text (no declaration, no indentation).
    std::string GetXML() const;

    std::int32_t SwfWd = 900;
    std::int32_t SwfHt = 600;
    std::int32_t PageWd = 500;
    std::int32_t PageHt = 600;
    std::int32_t PlayType = 1; // 0 auto play, 1 manual
    std::int32_t LoopType = 1; // 0 auto loop, 1 no loop
    double FlipAPageTime = 1000;
    bool UseHardCover = true;
    bool UseHardPage = false;
    std::string PageType = "halfPage"; // "halfPage" or "page"
    std::int32_t PageSlope = 10;
    bool HardCover = true;
    bool HardPage = false;
    std::int32_t ZoomMove = 3; // 1 auto-scroll, 2 cursor sensing, 3 mouse drag
    std::int32_t PhotoQuality = 900; // longest side when published; 0 "Original size"
    bool IsOpenFullScreen = false;
    bool UseFlipSound = true;
    bool FlipSoundSynMusic = true;
};

class TBookPages final : public TProjectList<TBookPage> {
public:
    explicit TBookPages(TModelNode* owner = nullptr) : TProjectList<TBookPage>(owner) {}
};

class TAudios final : public TProjectList<TAudio> {
public:
    explicit TAudios(TModelNode* owner = nullptr) : TProjectList<TAudio>(owner) {}
};

// The root of a book project. A new project has no pages and one music track.
class TProject final : public TAbstractProject {
public:
    explicit TProject(TModelNode* owner = nullptr);
    static const TClassInfo& StaticClass();
    const TClassInfo& Class() const override { return StaticClass(); }

    // Sets FileName, then applies the file's document element to this project (construct a fresh
    // TProject first to get exactly the file's content). Throws std::runtime_error naming the
    // file, the property and the value.
    void LoadFromFile(const std::filesystem::path& file);
    // Sets FileName, then writes the project document (root `Project`) safely: a failure leaves
    // the previous file intact and throws.
    void SaveToFile(const std::filesystem::path& file);
    // SaveToFile(FileName).
    void Save();
    // The `Project` element as text (no declaration, no indentation): what the editor receives.
    std::string GetXML() const;

    // The text list named by a book-type key ("bookType_Cover", "bookType_BackCover",
    // "bookType_Thumb", "bookType_TableContent", "bookType_Page" with a page index); null for any
    // other key or a page index out of range.
    TTexts* TextsByBookType(std::string_view bookTypeKey, int pageIndex = -1) const;

    std::string Version; // four dot-separated numbers, stamped before save and publish
    bool IsExport = false;
    std::string StyleFile; // wide
    bool UseThumbPage = true;
    bool UseTitle = true;
    bool UsePageText = true;
    bool SymmetricBg = false;
    std::unique_ptr<TBackground> Background; // the stage background ("SWFBg")
    std::unique_ptr<TCover> Cover;
    std::unique_ptr<TBackCover> BackCover;
    std::unique_ptr<TThumbPage> ThumbPage;
    std::unique_ptr<TTableContentPage> TableContentPage;
    std::unique_ptr<TBookPages> BookPages;
    std::unique_ptr<TAudios> Audios;
    std::unique_ptr<TControlButton> ControlButton;
    std::unique_ptr<TSceneEffect> SceneEffect;
    std::unique_ptr<TText> TitleText;
    std::unique_ptr<TText> PageText;
    std::unique_ptr<TBookSetting> BookSetting;
    std::unique_ptr<TLogo> Logo;
    std::string DownLoadURL;

    // Not persisted: the path last loaded from or saved to (UTF-8), and the file being produced
    // by the current publish or preview.
    std::string FileName;
    std::string OutputFile;
};

} // namespace lw
