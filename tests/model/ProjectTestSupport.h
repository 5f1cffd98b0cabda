// Helpers shared by the project model tests: the checked-in data files and a small populated
// project (fresh folders come from the shared test helpers).
#pragma once

#include "model/Project.h"
#include "platform/SafeFile.h"
#include "platform/TestFolders.h"

#include <filesystem>
#include <string>

namespace lw::test {

inline std::filesystem::path DataFile(const std::string& name) {
    return std::filesystem::path(LW_SOURCE_DIR) / "tests" / "model" / "data" / name;
}

// A project with something in every corner: pages with texts, music, odd numbers and texts
// that need escaping.
inline void Populate(TProject& project, int pages = 3) {
    project.Version = "1.0.0.1";
    project.StyleFile = "/home/u/Templates/Gr\xC3\xBCn.xml";
    project.UseThumbPage = false;
    project.DownLoadURL = "https://example.org/book.zip?a=1&b=2";
    project.Background->Color = 4294967295u;
    project.Background->StreamInfo->Position = 123456;
    project.BookSetting->SwfWd = 1024;
    project.BookSetting->FlipAPageTime = 0.000015;
    project.Logo->X = -12.5;
    project.Logo->ScaleY = 1.0 / 3.0;
    project.ControlButton->TopBackground->SetMargins(1, 2, 3, 4);
    project.Audios->Items(0)->SrcFileName = "/music/a.mp3";
    project.Audios->Add()->EndTime = 4294967295u;
    for (int i = 0; i < pages; ++i) {
        TBookPage* page = project.BookPages->Add();
        page->Photo->Caption = "Page \xE2\x80\x9C" + std::to_string(i + 1) + "\xE2\x80\x9D <&>";
        page->Photo->GUID = "{0000000" + std::to_string(i) + "-0000-0000-0000-000000000000}";
        page->Photo->Width = 800;
        page->Photo->Height = 600.25;
        page->Photo->Rotation = 1.5e20;
        page->Photo->SkewX = 1e-7;
        for (int t = 0; t < 2; ++t) {
            TText* text = page->Texts->Add();
            text->Text = "line one\nline two\t\"quoted\"";
            text->SetFontSize(10 + t);
            text->Bold = t == 1;
        }
    }
    project.Cover->Texts->Add()->Text = "Cover";
    project.ThumbPage->Texts->Add()->Text = "Thumbs";
}

} // namespace lw::test
