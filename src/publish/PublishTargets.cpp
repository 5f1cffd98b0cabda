// Per-target steps of publishing: file names, placeholders, the HTML page, the loose-files target
// and the auto-run files.
#include "publish/PublishTargets.h"

#include "log/CvnLog.h"
#include "model/Project.h"
#include "platform/SafeFile.h"
#include "publish/PackageFormat.h"
#include "publish/MoviePlayerFiles.h"
#include "publish/PayloadTrailer.h"

#include <array>
#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

std::string PackagePath(const std::string& folder, const std::string& fileName) {
    std::string path = folder;
    // A folder already ending in '/' gets none added: "out/" and "out" both give "out/Book.swf".
    if (path.empty() || path.back() != '/')
        path += '/';
    std::string name = fileName;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        name += ".swf";
    else if (name.substr(dot) != ".swf")
        name = name.substr(0, dot) + ".swf";
    return path + name;
}

std::string FillPlaceholders(std::string_view text, const TPlaceholders& placeholders) {
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [placeholder, value] : placeholders) {
            // Empty placeholders are skipped, since a zero-length match would never advance `at`;
            // with {"900", "1024"}, "w900" becomes "w1024".
            if (!placeholder.empty() && text.substr(at, placeholder.size()) == placeholder) {
                result += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += text[at++];
    }
    return result;
}

TPlaceholders HtmlPlaceholders(const TProject& project) {
    const fs::path package(project.OutputFile);
    // The placeholder strings are literal texts of the templates, each replaced by the project's
    // value: the title by the package's file name without extension, and the template's file name
    // by the real one.
    return {{"FlipBookTitle", package.stem().string()},
            {"VidoRada.swf", package.filename().string()},
            {"900", std::to_string(project.BookSetting->SwfWd)},
            {"600", std::to_string(project.BookSetting->SwfHt)}};
}

std::string EmbedCodeTemplate() {
    static constexpr std::array<std::string_view, 7> params{
        R"(<param name="movie" value="VidoRada.swf"/>)",
        R"(<param name="quality" value="high"/>)",
        R"(<param name="wmode" value="opaque"/>)",
        R"(<param name="bgcolor" value="#303030"/>)",
        R"(<param name="allowScriptAccess" value="always"/>)",
        R"(<param name="allowFullScreen" value="true"/>)",
        R"(<param name="swfversion" value="9.0.45.0"/>)",
    };
    // The seven params are written twice, inside the outer object and inside the nested one,
    // differing only in indent.
    std::vector<std::string> lines;
    lines.emplace_back(
        R"(<object id="FlashID" classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" width="900" height="600">)");
    for (std::string_view param : params)
        lines.push_back("  " + std::string(param));
    lines.emplace_back("  <!-- Next object tag is for non-IE browsers. So hide it from IE using IECC. -->");
    lines.emplace_back("  <!--[if !IE]>-->");
    lines.emplace_back(R"(  <object type="application/x-shockwave-flash" data="VidoRada.swf" width="900" height="600">)");
    for (std::string_view param : params)
        lines.push_back("      " + std::string(param));
    lines.emplace_back("      <div>");
    lines.emplace_back("         <h4>Content on this page requires a newer version of Adobe Flash Player.</h4>");
    lines.emplace_back(
        R"(         <p><a href="https://get.adobe.com/flashplayer/"><img src="https://www.adobe.com/images/shared/download_buttons/get_flash_player.gif" alt="Get Adobe Flash player" width="112" height="33" /></a></p>)");
    lines.emplace_back("      </div>");
    lines.emplace_back("  </object>");
    lines.emplace_back("</object>");
    std::string text;
    // Lines are joined by CR LF with none after the last line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string EmbedCode(const TProject& project) {
    TPlaceholders placeholders = HtmlPlaceholders(project);
    placeholders.erase(placeholders.begin()); // the embed code has no title
    return FillPlaceholders(EmbedCodeTemplate(), placeholders);
}

void WriteHtmlPage(const TProject& project, const fs::path& programFolder) {
    const std::string templateText = ReadWholeFile(programFolder / "res" / "Other" / "html.res");
    // Text lines: every line ends with CR LF in the page, the last one too.
    std::string lines;
    // Each LF or CR LF ending becomes CR LF: "a\nb" and "a\r\nb\r\n" both become "a\r\nb\r\n"; a
    // template ending in a newline gets no extra empty line, since the loop stops once `rest` is
    // empty.
    std::string_view rest = templateText;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines += line;
        lines += "\r\n";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // The page sits beside the package with the same stem: "out/Book.swf" gives "out/Book.html".
    fs::path page(project.OutputFile);
    page.replace_extension(".html");
    WriteFileSafely(page, FillPlaceholders(lines, HtmlPlaceholders(project)));
    if (BookNeedsMoviePlayer(project))
        CopyMoviePlayer(programFolder, page.parent_path());
}

void PrepareXmlPlayer(const TPublishPlaces& places) {
    AppLog().WriteLine("[host]:Read Flip Show Stream");
    std::string flipShow;
    // The engine is read from flmres.dat, appended to the temp Player.swf as TempPlayer.swf, and
    // the marker then added to that, writing the result back as Player.swf; the second step reads
    // the first step's output, so the order cannot change.
    ReadPayload(places.programFolder / "flmres.dat", flipShow);
    AppendPayload(places.tempFolder / "Player.swf", flipShow, places.tempFolder / "TempPlayer.swf");
    AppendMarker(places.tempFolder / "TempPlayer.swf", XmlTargetMarker, places.tempFolder / "Player.swf");
}

void ExportXmlFolder(TProject& project) {
    const fs::path folder = fs::path(project.OutputFile).parent_path();
    std::error_code ignored;
    // The error_code overloads keep an existing folder, or one that cannot be made, from throwing
    // here.
    fs::create_directory(folder / "texture", ignored);
    fs::create_directory(folder / "images", ignored);
    for (TBookPage* page : *project.BookPages) {
        TPhoto& photo = *page->Photo;
        if (photo.SrcFileName.empty())
            continue;
        // A modified copy of the page is used only when its file still exists; otherwise the
        // original file is copied.
        const fs::path source = !photo.ModifiedFileName.empty() && fs::exists(photo.ModifiedFileName)
                                    ? fs::path(photo.ModifiedFileName)
                                    : fs::path(photo.SrcFileName);
        // The pages of one document share its SrcFileName: each keeps its rendered page's name.
        const fs::path destination =
            folder / "images" / (photo.PDFFile.empty() ? fs::path(photo.SrcFileName) : source).filename();
        // A page already in images/ (as after an earlier export to the same folder) is not copied
        // onto itself, which copy_file would report as an error; any other copy failure throws.
        if (source != destination)
            fs::copy_file(source, destination, fs::copy_options::overwrite_existing);
        // SrcFileName must name the copy before SaveToFile, so project.xml refers to the files in
        // images/.
        photo.SrcFileName = destination.string();
    }
    project.SaveToFile(folder / "project.xml");
}

void ExtractIconToFile(const fs::path& programFolder, const fs::path& iconFile) {
    WriteFileSafely(iconFile, ReadWholeFile(programFolder / "skin" / "PublishSkin" / "Main" / "ico.ico"));
}

void WriteAutorunFile(const fs::path& folder, const fs::path& openFile, const fs::path& programFolder) {
    // The icon is written before autorun.inf, whose icon line names it relative to the folder;
    // open= takes only the file name, so `openFile` has to lie in `folder` for the entry to
    // resolve.
    ExtractIconToFile(programFolder, folder / "ico.ico");
    WriteFileSafely(folder / "autorun.inf",
                    "[autorun]\r\nopen=" + openFile.filename().string() + "\r\nicon=ico.ico\r\n");
}

} // namespace lw
