// Movie pages of a published book and the playing component copied beside its HTML page.
#include "publish/MoviePlayerFiles.h"

#include "media/DescribedMovie.h"
#include "model/Project.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The file the package stores for a photo: a SWF page's own movie, otherwise the working copy.
const std::string& StoredFile(const TPhoto& photo) {
    return photo.FileType == "swf" ? photo.SrcFileName : photo.ModifiedFileName;
}

bool IsMovieFile(const std::string& file) {
    std::string extension = fs::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".swf";
}

bool IsMoviePhoto(const TPhoto* photo) {
    return photo != nullptr && IsMovieFile(StoredFile(*photo));
}

// A scene effect or button set the player plays through the component: a file that is there and
// carries no description of its kind (a missing file is not in the package at all).
bool IsForeignLookMovie(const std::string& file, std::string_view format) {
    std::error_code error;
    return !file.empty() && fs::is_regular_file(file, error) && !CarriesDescription(file, format);
}

// An earlier copy of the component (which a publish may replace), not a folder of the user's own.
bool IsComponentCopy(const fs::path& folder) {
    if (!fs::is_regular_file(folder / "package.json") || fs::file_size(folder / "package.json") > 64 * 1024)
        return false;
    return ReadWholeFile(folder / "package.json").find("\"@ruffle-rs/ruffle\"") != std::string::npos;
}

} // namespace

bool BookHasMovies(const TProject& project) {
    if (IsMoviePhoto(project.Cover->Photo.get()) || IsMoviePhoto(project.BackCover->Photo.get()))
        return true;
    for (const TBookPage* page : *project.BookPages)
        if (IsMoviePhoto(page->Photo.get()))
            return true;
    return false;
}

bool BookNeedsMoviePlayer(const TProject& project) {
    return BookHasMovies(project) || IsForeignLookMovie(project.SceneEffect->SrcFileName, kSceneEffectFormat) ||
           IsForeignLookMovie(project.ControlButton->SrcFileName, kButtonSetFormat);
}

void CopyMoviePlayer(const fs::path& programFolder, const fs::path& pageFolder) {
    const fs::path from = programFolder / "web" / kMoviePlayerFolder;
    const fs::path to = pageFolder / kMoviePlayerFolder;
    if (!fs::is_regular_file(from / "ruffle.js"))
        throw std::runtime_error("The Flash playing component is missing from \"" + from.string() + "\".");
    std::error_code error;
    if (fs::exists(to, error) && !IsComponentCopy(to))
        throw std::runtime_error("The folder \"" + to.string() + "\" is in the way of the Flash playing component " +
                                 "the book needs beside its page; move it or publish into another folder.");
    fs::remove_all(to, error);
    if (!error)
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error)
        throw std::runtime_error("Cannot copy the Flash playing component to \"" + to.string() + "\": " +
                                 error.message());
}

} // namespace lw
