// Style files from the template manifest, and their thumbnails drawn as the player lays a book out:
// the stage background, the top bar behind the title band, the book fitted between the title
// band and the button band, the bottom bar with the set's buttons.
#include "look/Templates.h"

#include "look/ButtonSet.h"
#include "look/Svg.h"
#include "media/DescribedMovie.h"
#include "model/Config.h"
#include "model/Project.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace lw::look {

namespace {

// The player's stage bands, in stage pixels.
constexpr double kStageWidth = 900, kStageHeight = 600;
// The title band takes the top 48 stage pixels and the button band the bottom 52. kMargin is the
// book area's side margin, and also its top when no title is shown. With a title, the book area is
// 900 - 2*16 = 868 wide and 600 - 48 - 52 = 500 high; without one it is 532 high.
constexpr double kTitleBand = 48, kBarBand = 52, kMargin = 16;

// Installation paths in the manifest and in style files are relative to the program folder.
fs::path Resolve(const std::string& path, const fs::path& programFolder) {
    // Backslashes become forward slashes first, so paths written with backslashes resolve here.
    // Absolute paths are kept as they are; relative ones are joined to the program folder.
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const fs::path p(slashed);
    return p.is_absolute() ? p : programFolder / p;
}

// Missing or non-regular files throw here, and WriteStyles prefixes the template's name to the
// message. A style is therefore never saved pointing at a resource that is absent from the program
// folder.
void RequireFile(const std::string& path, const fs::path& programFolder) {
    if (!fs::is_regular_file(Resolve(path, programFolder)))
        throw std::runtime_error("\"" + path + "\" is not in the program folder");
}

// {"color": "#rrggbb", "alpha": 0..10, "file": "res/...", "fill": "stretch"|"tile"}
void SetBackground(TBackground& background, const nlohmann::json& spec,
                   const fs::path& programFolder) {
    // "color" is required, because at() throws when it is missing. Alpha is on the 0..10 scale
    // that Background divides by 10, so the default of 10 means opaque.
    background.Color = ParseColour(spec.at("color").get<std::string>()).Rgb;
    background.Alpha = spec.value("alpha", 10);
    background.FillType = spec.value("fill", "stretch");
    background.SrcFileName = spec.value("file", "");
    // A background counts as a picture only when a file is named, and only then is that file
    // required to exist.
    background.UseFile = !background.SrcFileName.empty();
    if (background.UseFile)
        RequireFile(background.SrcFileName, programFolder);
}

// "color" is required; the font, size, bold and italic settings fall back to Tahoma, 16 and plain.
void SetText(TText& text, const nlohmann::json& spec) {
    text.FontName = spec.value("font", "Tahoma");
    text.SetFontSize(spec.value("size", 16));
    text.FontColor = ParseColour(spec.at("color").get<std::string>()).Rgb;
    text.Bold = spec.value("bold", false);
    text.Italic = spec.value("italic", false);
}

// Starts from a freshly constructed TProject, so every setting the spec does not name keeps the
// model's default in the saved file.
void WriteStyle(const nlohmann::json& spec, const fs::path& file, const fs::path& programFolder) {
    TProject style;
    style.UseThumbPage = spec.value("thumbPage", true);
    // A missing "title" object or a missing "show" key both leave the title shown.
    style.UseTitle = spec.value("title", nlohmann::json::object()).value("show", true);
    style.SymmetricBg = spec.value("symmetric", false);
    SetBackground(*style.Background, spec.at("stage"), programFolder);
    SetBackground(*style.Cover->Background, spec.at("cover"), programFolder);
    // Without a "backCover" entry, the back cover takes the same spec as the front cover.
    SetBackground(*style.BackCover->Background, spec.value("backCover", spec.at("cover")),
                  programFolder);
    const nlohmann::json& pages = spec.at("pages");
    // Two page backgrounds are added in order: the first page's (from "firstPage", falling back to
    // "pages"), then the later pages'. TemplateThumbnail reads Items(0) and Items(1) in that same
    // order.
    const nlohmann::json& first = spec.value("firstPage", pages);
    SetBackground(*style.BookPages->Add()->Background, first, programFolder);
    SetBackground(*style.BookPages->Add()->Background, pages, programFolder);
    // The thumbnail page and the table-of-contents page share one spec, which falls back to
    // "pages". They also share one label colour.
    SetBackground(*style.ThumbPage->Background, spec.value("thumbPageBackground", pages),
                  programFolder);
    SetBackground(*style.TableContentPage->Background, spec.value("thumbPageBackground", pages),
                  programFolder);
    const std::uint32_t label = ParseColour(spec.at("labelColor").get<std::string>()).Rgb;
    style.ThumbPage->LabelColor = label;
    style.TableContentPage->LabelColor = label;

    TControlButton& bar = *style.ControlButton;
    // The button set is named without folder or extension; "buttons": "X" becomes
    // res/ControlBar/Button/X.swf. TemplateThumbnail later reads the button description from that
    // movie.
    bar.SrcFileName = "res/ControlBar/Button/" + spec.at("buttons").get<std::string>() + ".swf";
    RequireFile(bar.SrcFileName, programFolder);
    bar.UseBg = spec.value("barBackground", true);
    const std::string folder = "res/ControlBar/Background/" + spec.at("bar").get<std::string>();
    // The bar margins come from config.ini inside the chosen bar's folder, and both top.png and
    // bottom.png get the same margins.
    const BarMargins margins = ReadBarMargins(Resolve(folder + "/config.ini", programFolder));
    for (auto [background, name] : {std::pair{bar.TopBackground.get(), "top.png"},
                                    std::pair{bar.BottomBackground.get(), "bottom.png"}}) {
        background->SrcFileName = folder + "/" + name;
        RequireFile(background->SrcFileName, programFolder);
        background->UseFile = true;
        background->FillType = "stretch";
        // The bar colour defaults to #303030, the same dark fill TemplateThumbnail lays under the
        // stage.
        background->Color = ParseColour(spec.value("barColor", "#303030")).Rgb;
        background->Name = spec.at("bar").get<std::string>();
        background->SetMargins(margins.left, margins.right, margins.bottom, margins.top);
    }

    // The title text is fixed sample text; SetText then sets only the font, size, colour and
    // style, never the words.
    style.TitleText->Text = "My Photo Book";
    SetText(*style.TitleText, spec.at("title"));
    SetText(*style.PageText, spec.at("pageText"));
    // "pageSize" is optional and is read as [width, height]. Without it, the model's default page
    // size stays.
    if (spec.contains("pageSize")) {
        style.BookSetting->PageWd = spec.at("pageSize").at(0);
        style.BookSetting->PageHt = spec.at("pageSize").at(1);
    }
    // The Default and Normal folders may not exist yet, so they are created before saving.
    fs::create_directories(file.parent_path());
    style.SaveToFile(file);
}

// Two sample photos, drawn in a 400 x 300 box: a sunset over hills and a meadow with a tree.
const char* const kSamplePhotos[] = {
    "<defs><linearGradient id=\"s0\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
    "stop-color=\"#3b4f86\"/><stop offset=\".55\" stop-color=\"#e98b5d\"/><stop offset=\"1\" "
    "stop-color=\"#f7d28a\"/></linearGradient></defs><rect width=\"400\" height=\"300\" "
    "fill=\"url(#s0)\"/><circle cx=\"250\" cy=\"170\" r=\"34\" fill=\"#fff2c6\"/><path d=\"M0 "
    "200 C70 150 130 170 190 195 S320 150 400 185 V300 H0z\" fill=\"#6b4a63\"/><path d=\"M0 245 "
    "C90 205 170 230 250 240 S350 215 400 230 V300 H0z\" fill=\"#3e2c45\"/>",
    "<defs><linearGradient id=\"s1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
    "stop-color=\"#8cc7ea\"/><stop offset=\"1\" stop-color=\"#dff1f7\"/></linearGradient></defs>"
    "<rect width=\"400\" height=\"300\" fill=\"url(#s1)\"/><ellipse cx=\"90\" cy=\"70\" rx=\"50\" "
    "ry=\"14\" fill=\"#fff\" opacity=\".8\"/><path d=\"M0 190 C110 160 260 170 400 150 V300 H0z\" "
    "fill=\"#7fb65a\"/><path d=\"M0 235 C140 205 280 225 400 205 V300 H0z\" fill=\"#4f8d3c\"/>"
    "<rect x=\"276\" y=\"120\" width=\"10\" height=\"60\" fill=\"#6a4a2e\"/><circle cx=\"281\" "
    "cy=\"108\" r=\"36\" fill=\"#3f7d34\"/><circle cx=\"262\" cy=\"122\" r=\"22\" "
    "fill=\"#4b9140\"/><g fill=\"#f4e06a\"><circle cx=\"60\" cy=\"250\" r=\"5\"/><circle "
    "cx=\"120\" cy=\"262\" r=\"4\"/><circle cx=\"180\" cy=\"244\" r=\"5\"/></g><g "
    "fill=\"#f29bb5\"><circle cx=\"90\" cy=\"270\" r=\"4\"/><circle cx=\"150\" cy=\"252\" "
    "r=\"5\"/><circle cx=\"215\" cy=\"266\" r=\"4\"/></g>",
};

// With a picture, `scale` sets the tile size for "tile" fills. Without one, a rectangle of the
// colour is drawn, with alpha mapped from 0..10 to 0..1 and clamped: 7 gives 0.7, and 15 gives 1.
std::string Background(const TBackground& background, const fs::path& programFolder, double x,
                       double y, double width, double height, const std::string& id,
                       double scale) {
    std::ostringstream svg;
    if (background.UseFile && !background.SrcFileName.empty()) {
        svg << FillWithPicture(Embed(Resolve(background.SrcFileName, programFolder)),
                               background.FillType, x, y, width, height, id, scale);
    } else {
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\""
            << height << "\" fill=\"" << CssColour(background.Color) << "\" fill-opacity=\""
            << std::clamp(background.Alpha / 10.0, 0.0, 1.0) << "\"/>";
    }
    return svg.str();
}

std::string Bar(const TBarBackground& bar, const fs::path& programFolder, double y, double height,
                const std::string& id) {
    // A bar with no file is drawn as a plain full-width background. A bar with a file is
    // nine-sliced across the whole stage width using its margins, with corners at scale 1.
    if (!bar.UseFile || bar.SrcFileName.empty())
        return Background(bar, programFolder, 0, y, kStageWidth, height, id, 1);
    return NineSlice(Embed(Resolve(bar.SrcFileName, programFolder)), bar.Left, bar.Right, bar.Top,
                     bar.Bottom, 0, y, kStageWidth, height, id);
}

// One page: its background, the sample photo contained across it, the fold's shade.
std::string Page(const TBackground& background, const fs::path& programFolder, double x, double y,
                 double width, double height, int photo, bool left, double fit) {
    // The id depends on the photo index ("page0", "page1"), so the two pages' clip paths and
    // patterns never share an id within one SVG.
    const std::string id = "page" + std::to_string(photo);
    std::ostringstream svg;
    // Everything is clipped to the page, and a white sheet goes under the background so that
    // translucent page backgrounds show on white.
    svg << "<clipPath id=\"" << id << "clip\"><rect x=\"" << x << "\" y=\"" << y << "\" width=\""
        << width << "\" height=\"" << height << "\"/></clipPath><g clip-path=\"url(#" << id
        << "clip)\"><rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\""
        << height << "\" fill=\"#ffffff\"/>"
        << Background(background, programFolder, x, y, width, height, id + "bg", fit);
    // The 400 x 300 sample is fitted inside the page and shrunk to 78%. For a 300 x 400 page:
    // min(0.75, 1.333) * 0.78 = 0.585, giving a 234 x 175.5 photo placed 33 px in from each side.
    const double photoScale = std::min(width / 400, height / 300) * 0.78;
    const double photoX = x + (width - 400 * photoScale) / 2;
    const double photoY = y + (height - 300 * photoScale) / 2;
    // A rectangle 1 px larger on every side, at 18% black, acts as the photo's frame shadow. The
    // sample is then translated and scaled into place.
    svg << "<rect x=\"" << photoX - 1 << "\" y=\"" << photoY - 1 << "\" width=\""
        << 400 * photoScale + 2 << "\" height=\"" << 300 * photoScale + 2
        << "\" fill=\"#000\" opacity=\".18\"/><g transform=\"translate(" << photoX << ' ' << photoY
        << ") scale(" << photoScale << ")\">" << kSamplePhotos[photo] << "</g>";
    // The fold shade covers 14% of the page on the spine side: the right edge of the left page and
    // the left edge of the right page. It uses the foldLeft and foldRight gradients defined in
    // TemplateThumbnail's defs, so Page only renders correctly inside that SVG.
    svg << "<rect x=\"" << (left ? x + width * 0.86 : x) << "\" y=\"" << y << "\" width=\""
        << width * 0.14 << "\" height=\"" << height << "\" fill=\"url(#"
        << (left ? "foldLeft" : "foldRight") << ")\"/></g>";
    return svg.str();
}

} // namespace

std::vector<std::string> WriteStyles(const fs::path& manifest, const fs::path& programFolder) {
    nlohmann::json table;
    // JSON parse errors are rethrown with the manifest's path, so the message names the file.
    try {
        table = nlohmann::json::parse(ReadTextFile(manifest));
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("\"" + manifest.string() + "\": " + error.what());
    }
    std::vector<std::string> names;
    // The first template that fails stops the whole run, so names are returned only when every
    // style was written.
    for (const auto& spec : table.at("templates")) {
        const std::string name = spec.at("name");
        try {
            WriteStyle(spec, programFolder / "res/Template/Default" / (name + ".xml"), programFolder);
            // The "None" template is written twice: once under Default and once as
            // Normal/None.xml.
            if (name == "None")
                WriteStyle(spec, programFolder / "res/Template/Normal/None.xml", programFolder);
        } catch (const std::exception& error) {
            throw std::runtime_error("template \"" + name + "\": " + error.what());
        }
        names.push_back(name);
    }
    return names;
}

// The viewBox keeps every drawing step in 900 x 600 stage pixels, and the SVG size scales the
// result; a 300 x 200 thumbnail is one third of the stage.
std::string TemplateThumbnail(const fs::path& stylePath, const fs::path& programFolder, int width,
                              int height) {
    TProject style;
    style.LoadFromFile(stylePath);
    std::ostringstream svg;
    // The defs hold the fold gradients that Page uses and the blur filter for the book's shadow.
    // The #303030 base rectangle shows through a translucent or partial stage background.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << kStageWidth << ' ' << kStageHeight << "\">"
        << "<defs><linearGradient id=\"foldLeft\" x1=\"1\" x2=\"0\"><stop offset=\"0\" "
           "stop-color=\"#000\" stop-opacity=\".22\"/><stop offset=\"1\" stop-color=\"#000\" "
           "stop-opacity=\"0\"/></linearGradient><linearGradient id=\"foldRight\" x1=\"0\" "
           "x2=\"1\"><stop offset=\"0\" stop-color=\"#000\" stop-opacity=\".22\"/><stop "
           "offset=\"1\" stop-color=\"#000\" stop-opacity=\"0\"/></linearGradient><filter "
           "id=\"shadow\" x=\"-10%\" y=\"-10%\" width=\"120%\" height=\"130%\"><feGaussianBlur "
           "stdDeviation=\"11\"/></filter></defs>"
        << "<rect width=\"" << kStageWidth << "\" height=\"" << kStageHeight << "\" fill=\"#303030\"/>"
        << Background(*style.Background, programFolder, 0, 0, kStageWidth, kStageHeight, "stage", 1);

    const TControlButton& bar = *style.ControlButton;
    // Bars are drawn only when the style uses bar backgrounds, and the top bar only when the title
    // is shown.
    if (bar.UseBg) {
        if (style.UseTitle)
            svg << Bar(*bar.TopBackground, programFolder, 0, kTitleBand, "barTop");
        svg << Bar(*bar.BottomBackground, programFolder, kStageHeight - kBarBand, kBarBand,
                   "barBottom");
    }
    if (style.UseTitle) {
        const TText& title = *style.TitleText;
        // For a 16 pt title font, the text is drawn at font-size 21.28 with its baseline at 24 +
        // 5.76 = 29.76, the band's middle plus 0.36 of the size.
        svg << "<text x=\"" << kStageWidth / 2 << "\" y=\"" << kTitleBand / 2 + title.FontSize() * 0.36
            << "\" text-anchor=\"middle\" font-family=\"" << XmlText(title.FontName)
            << ", DejaVu Sans, sans-serif\" font-size=\"" << title.FontSize() * 1.33 << "\" fill=\""
            << CssColour(title.FontColor) << "\"" << (title.Bold ? " font-weight=\"bold\"" : "")
            << (title.Italic ? " font-style=\"italic\"" : "") << ">" << XmlText(title.Text)
            << "</text>";
    }

    // The open book: page 0 on the left, page 1 on the right, the cover board behind them.
    const double pageWidth = std::max(1, style.BookSetting->PageWd);
    // Page sizes below 1 are raised to 1, so the fit division below never divides by zero or goes
    // negative.
    const double pageHeight = std::max(1, style.BookSetting->PageHt);
    const double top = style.UseTitle ? kTitleBand : kMargin;
    const double areaWidth = kStageWidth - 2 * kMargin, areaHeight = kStageHeight - top - kBarBand;
    // Two pages side by side must fit the area, with 12% spare. For 400 x 500 pages with a title:
    // min(868/800, 500/500) * 0.88 = 0.88, so w = 352, h = 440, x = 450 - 352 = 98, y = 48 + 30 =
    // 78.
    const double fit = std::min(areaWidth / (2 * pageWidth), areaHeight / pageHeight) * 0.88;
    const double w = pageWidth * fit, h = pageHeight * fit;
    const double x = kStageWidth / 2 - w, y = top + (areaHeight - h) / 2;
    // The cover board shows 7 px around the pages. Its blurred shadow is the same rectangle moved
    // 10 px down.
    const double board = 7;
    svg << "<rect x=\"" << x - board << "\" y=\"" << y - board + 10 << "\" width=\""
        << 2 * (w + board) << "\" height=\"" << h + 2 * board
        << "\" fill=\"#000\" opacity=\".5\" filter=\"url(#shadow)\"/>"
        << "<clipPath id=\"boardClip\"><rect x=\"" << x - board << "\" y=\"" << y - board
        << "\" width=\"" << 2 * (w + board) << "\" height=\"" << h + 2 * board
        << "\" rx=\"3\"/></clipPath><g clip-path=\"url(#boardClip)\">"
        << Background(*style.Cover->Background, programFolder, x - board, y - board, 2 * (w + board),
                      h + 2 * board, "cover", fit)
        << "<rect x=\"" << x - board << "\" y=\"" << y - board << "\" width=\"" << 2 * (w + board)
        << "\" height=\"" << h + 2 * board << "\" fill=\"#000\" opacity=\".12\"/></g>";
    // With no page backgrounds both pages show the cover's background; with one, both pages share
    // it.
    const TBackground& firstPage =
        style.BookPages->Count() > 0 ? *style.BookPages->Items(0)->Background : *style.Cover->Background;
    const TBackground& laterPage =
        style.BookPages->Count() > 1 ? *style.BookPages->Items(1)->Background : firstPage;
    svg << Page(firstPage, programFolder, x, y, w, h, 0, true, fit)
        << Page(laterPage, programFolder, x + w, y, w, h, 1, false, fit);

    // The row is drawn only when a button movie is named. It scales to fit 860 px, is never
    // enlarged past 1.35, and is centred in the bottom band at y = 574.
    if (!bar.SrcFileName.empty()) {
        const nlohmann::json set =
            nlohmann::json::parse(ReadMovieDescription(Resolve(bar.SrcFileName, programFolder)));
        CheckButtonSet(set);
        const double rowScale = std::min(1.35, (kStageWidth - 40) / ButtonRowWidth(set));
        svg << DrawButtonRow(set, kStageWidth / 2, kStageHeight - kBarBand / 2, rowScale);
    }
    svg << "</svg>";
    return svg.str();
}

} // namespace lw::look
