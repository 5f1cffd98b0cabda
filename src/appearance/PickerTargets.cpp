// The pickers' target table, their folder listings and what a pick changes.
#include "appearance/PickerTargets.h"

#include "appearance/StylePaths.h"
#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "model/Config.h"
#include "model/Project.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <sstream>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The listing is ordered by this list, so all .jpg files come before all .jpeg files, then .png,
// then .gif.
const std::vector<std::string_view> kPictureKinds = {".jpg", ".jpeg", ".png", ".gif"};

// Page, thumbnail, contents, cover and back cover all read res/PageBg; only ControlBar has an
// empty kinds list, which selects the control-bar listing.
const std::array<PickerTarget, 7> kPickerTargets = {{
    {fn::SWFBg, PickerWindow::SwfBgForm, "res/SwfBg/Static", kPictureKinds, "Swf Background", fn::d2f_ThumbFormSelect_SWFBg},
    {fn::PageBg, PickerWindow::ThumbForm, "res/PageBg", kPictureKinds, "Page Background", fn::d2f_ThumbFormSelect_PageBg},
    {fn::ThumbBg, PickerWindow::ThumbForm, "res/PageBg", kPictureKinds, "Thumbnail Background", fn::d2f_ThumbFormSelect_ThumbBg},
    {fn::TableContentBg, PickerWindow::ThumbForm, "res/PageBg", kPictureKinds, "Contents Background",
     fn::d2f_ThumbFormSelect_TableContentBg},
    {fn::CoverBg, PickerWindow::ThumbForm, "res/PageBg", kPictureKinds, "Cover Background", fn::d2f_ThumbFormSelect_CoverBg},
    {fn::BackCoverBg, PickerWindow::ThumbForm, "res/PageBg", kPictureKinds, "BackCover Background",
     fn::d2f_ThumbFormSelect_BackCoverBg},
    {fn::ControlBar, PickerWindow::ControlBarForm, "res/ControlBar/Background", {}, "Control Bar", fn::d2f_ControlBarFormSelect},
}};

std::string LowerCase(std::string text) {
    // Each char goes through unsigned char before std::tolower, because passing a negative char
    // value to it is undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The entries of a folder sorted by name (the listing order of the file systems the description
// was written for); an unreadable folder lists nothing.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // An error on opening the folder or while stepping ends the listing quietly, keeping the
    // entries already read.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(*it);
    // Entries are ordered by file name alone; the folder part of the path plays no role.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// Page 1 is the second entry of the page list.
const TBackground* PageOneBackground(const TProject& project) {
    // With fewer than two pages this gives nullptr, and CurrentBackgroundFile falls back to the
    // contents or thumbnail page.
    return project.BookPages->Count() >= 2 ? project.BookPages->Items(1)->Background.get() : nullptr;
}

} // namespace

// A linear search over the fixed table; a key it does not hold gives nullptr.
const PickerTarget* FindPickerTarget(std::string_view key) {
    for (const PickerTarget& target : kPickerTargets)
        if (target.key == key)
            return &target;
    return nullptr;
}

// The Swf background and control-bar pickers have fixed titles; only the ThumbForm pickers take
// the title from the table.
std::string_view PickerTitle(const PickerTarget& target) {
    switch (target.window) {
    case PickerWindow::ThumbForm:
        return target.title;
    case PickerWindow::SwfBgForm:
        return "Swf Background";
    case PickerWindow::ControlBarForm:
        return "Control Bar";
    }
    return target.title;
}

// The outer loop runs over kinds, so files are grouped by extension and sorted by name within each
// group: a.png, b.jpg and c.JPG list as b.jpg, c.JPG, a.png.
std::vector<fs::path> ListBackgroundFolder(const fs::path& folder, const std::vector<std::string_view>& kinds) {
    const std::vector<fs::directory_entry> entries = SortedEntries(folder);
    std::vector<fs::path> files;
    for (std::string_view kind : kinds) {
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            std::error_code error;
            // Names starting with '.' and directories are skipped; when the directory check fails,
            // the entry is still judged by its extension.
            if (name.empty() || name.front() == '.' || entry.is_directory(error))
                continue;
            if (LowerCase(entry.path().extension().string()) == kind)
                files.push_back(entry.path());
        }
    }
    return files;
}

// Each subfolder adds at most one path, and only when it holds a regular file named exactly
// top.png.
std::vector<fs::path> ListControlBars(const fs::path& folder) {
    std::vector<fs::path> tops;
    for (const fs::directory_entry& entry : SortedEntries(folder)) {
        std::error_code error;
        if (!entry.is_directory(error))
            continue;
        // Exactly "top.png": the listing is searched by name, so "Top.png" is not taken.
        for (const fs::directory_entry& file : SortedEntries(entry.path())) {
            if (file.path().filename() == "top.png" && file.is_regular_file(error)) {
                tops.push_back(file.path());
                break;
            }
        }
    }
    return tops;
}

// The list prints without indentation or an XML declaration, one element per file with forward
// slashes, and pugixml escapes special characters in the text.
std::string FileListText(const std::vector<fs::path>& files) {
    pugi::xml_document document;
    pugi::xml_node strings = document.append_child("strings");
    for (const fs::path& file : files)
        strings.append_child("string").text().set(WithForwardSlashes(file.string()).c_str());
    std::ostringstream text;
    strings.print(text, "", pugi::format_raw);
    return text.str();
}

// The cover and back-cover targets each read their own background. When there are at least two
// pages, the page, thumbnail and contents targets all return page one's file; with fewer pages,
// contents reads its own page and the others read the thumbnail page.
std::string CurrentBackgroundFile(const TProject& project, const PickerTarget& target) {
    const std::string_view key = target.key;
    if (key == fn::SWFBg)
        return project.Background->SrcFileName;
    if (key == fn::CoverBg)
        return project.Cover->Background->SrcFileName;
    if (key == fn::BackCoverBg)
        return project.BackCover->Background->SrcFileName;
    if (const TBackground* pageOne = PageOneBackground(project))
        return pageOne->SrcFileName;
    if (key == fn::TableContentBg)
        return project.TableContentPage->Background->SrcFileName;
    return project.ThumbPage->Background->SrcFileName;
}

// Only the top background is read; ApplyControlBarPick derives the bottom file from it.
ControlBarChoice CurrentControlBar(const TProject& project) {
    const TBarBackground& top = *project.ControlButton->TopBackground;
    return {top.SrcFileName, top.Name};
}

void ApplyBackgroundPick(TProject& project, EditorBridge& editor, const PickerTarget& target, const std::string& file) {
    // The editor is told before the project changes; a key with no branch below only sends this
    // request.
    editor.SendToEditor(target.selectRequest, file);
    const std::string_view key = target.key;
    if (key == fn::SWFBg) {
        project.Background->SrcFileName = file;
    } else if (key == fn::PageBg) {
        for (TBookPage* page : *project.BookPages)
            page->Background->SrcFileName = file;
        project.ThumbPage->Background->SrcFileName = file;
        project.TableContentPage->Background->SrcFileName = file;
    } else if (key == fn::ThumbBg) {
        project.ThumbPage->Background->SrcFileName = file;
    } else if (key == fn::TableContentBg) {
        project.TableContentPage->Background->SrcFileName = file;
    } else if (key == fn::CoverBg || key == fn::BackCoverBg) {
        project.Cover->Background->SrcFileName = file;
        project.BackCover->Background->SrcFileName = file;
    }
}

void ApplyControlBarPick(TProject& project, EditorBridge& editor, const ControlBarChoice& choice) {
    // The bottom file is bottom.png in the top file's folder: ".../Blue/top.png" gives
    // ".../Blue/bottom.png". An empty top gives an empty bottom and default margins.
    const std::string bottom = choice.top.empty() ? std::string() : WithForwardSlashes((fs::path(choice.top).parent_path() / "bottom.png").string());
    const BarMargins margins = choice.top.empty() ? BarMargins{} : ReadBarMargins(fs::path(choice.top).parent_path() / "config.ini");
    TControlButton& bar = *project.ControlButton;
    for (TBarBackground* background : {bar.TopBackground.get(), bar.BottomBackground.get()}) {
        // SetMargins takes bottom before top, while the request below sends top before bottom.
        background->SetMargins(margins.left, margins.right, margins.bottom, margins.top);
        background->Name = choice.name;
    }
    // The top file is stored as given, while the bottom file is always built with forward slashes.
    bar.TopBackground->SrcFileName = choice.top;
    bar.BottomBackground->SrcFileName = bottom;
    editor.SendToEditor(fn::d2f_ControlBarFormSelect, choice.top, bottom, choice.name, std::int32_t{margins.left},
                        std::int32_t{margins.right}, std::int32_t{margins.top}, std::int32_t{margins.bottom});
}

} // namespace lw
