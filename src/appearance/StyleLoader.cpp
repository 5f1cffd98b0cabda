// Applying a style file to the current project.
#include "appearance/StyleLoader.h"

#include "appearance/StylePaths.h"
#include "model/Config.h"
#include "model/Project.h"

#include <memory>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The margins of the bar whose top image is `topImage`: its folder's config.ini.
BarMargins MarginsBeside(const std::string& topImage) {
    // A style with no top bar image reads no config.ini and gets the default margins.
    if (topImage.empty())
        return {};
    // The config.ini sits beside the top image: for "C:/Prog/res/Bar/Blue/top.png" it is
    // "C:/Prog/res/Bar/Blue/config.ini".
    return ReadBarMargins(fs::path(topImage).parent_path() / "config.ini");
}

// The background a page at `index` takes from the style's pages; null when the style has none.
const TBackground* StylePageBackground(const TProject& style, int index) {
    const TBookPages& pages = *style.BookPages;
    if (pages.Count() == 0)
        return nullptr;
    // Page 0 takes the style's page 0 and every later page takes the style's page 1. The exception
    // is a style with one page, which then serves all pages: with three style pages, project page
    // 4 takes style page 1.
    const int from = index == 0 || pages.Count() == 1 ? 0 : 1;
    return pages.Items(from)->Background.get();
}

// The project keeps its own pages, and only their backgrounds are assigned. A style without pages
// leaves every page background as it was.
void CopyLook(const TProject& style, TProject& project) {
    project.SymmetricBg = style.SymmetricBg;
    project.UseThumbPage = style.UseThumbPage;
    project.ThumbPage->LabelColor = style.ThumbPage->LabelColor;
    project.UseTitle = style.UseTitle;
    project.UsePageText = style.UsePageText;
    project.BookSetting->PageWd = style.BookSetting->PageWd;
    project.BookSetting->PageHt = style.BookSetting->PageHt;
    project.Background->Assign(*style.Background);
    project.ControlButton->UseBg = style.ControlButton->UseBg;
    project.ControlButton->SrcFileName = style.ControlButton->SrcFileName;
    project.ControlButton->TopBackground->Assign(*style.ControlButton->TopBackground);
    project.ControlButton->BottomBackground->Assign(*style.ControlButton->BottomBackground);
    project.ThumbPage->Background->Assign(*style.ThumbPage->Background);
    project.TableContentPage->Background->Assign(*style.TableContentPage->Background);
    project.Cover->Background->Assign(*style.Cover->Background);
    project.BackCover->Background->Assign(*style.BackCover->Background);
    int index = 0;
    for (TBookPage* page : *project.BookPages) {
        if (const TBackground* background = StylePageBackground(style, index++))
            page->Background->Assign(*background);
    }
}

} // namespace

void ApplyStyleFile(TProject& project, const std::string& styleFile, const fs::path& programFolder,
                    const std::function<void(const std::string& styleXml)>& sendStyle) {
    // This is set before loading, so the project names this style even when loading throws.
    project.StyleFile = styleFile;
    // The style is loaded into a separate project, so a style that fails to load leaves the
    // project's look unchanged.
    auto style = std::make_unique<TProject>();
    style->LoadFromFile(ResolveStylePath(styleFile, programFolder));
    ForEachStylePath(*style, true, [&](std::string& path) { path = ResolveStylePath(path, programFolder); });
    style->StyleFile = styleFile;
    // The book's title is put on the style so the text sent to the editor shows the book's own
    // title.
    style->TitleText->Text = project.TitleText->Text;
    const BarMargins margins = MarginsBeside(style->ControlButton->TopBackground->SrcFileName);
    for (TBarBackground* bar : {style->ControlButton->TopBackground.get(), style->ControlButton->BottomBackground.get()})
        bar->SetMargins(margins.left, margins.right, margins.bottom, margins.top);
    // The editor receives the style with its paths resolved and its margins set, before the
    // project itself changes.
    sendStyle(style->GetXML());
    CopyLook(*style, project);
}

} // namespace lw
