// Names and remaking of the movies of SWF and FLV pages.
#include "media/MovieWorkingCopy.h"

#include "media/AVM1ToAVM2Util.h"
#include "media/FileNameParts.h"
#include "media/FlvToSwf.h"
#include "model/Project.h"

#include <stdexcept>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

// With a source "clip.flv" and GUID g, the name is "clip_g.swf" in the temporary folder.
fs::path MovieCopyName(const TPhoto& photo, const fs::path& tempFolder) {
    return tempFolder / (BaseNameOf(photo.SrcFileName) + "_" + photo.GUID + ".swf");
}

// Only FLV and SWF pages with a movie name and no PDFFile are planned.
std::function<void()> PlanMovieRemake(TBookPage& page, const fs::path& tempFolder) {
    TPhoto& photo = *page.Photo;
    const bool flv = photo.FileType == "flv";
    if ((!flv && photo.FileType != "swf") || photo.ModifiedFileName.empty() || !photo.PDFFile.empty())
        return {};
    const fs::path source = photo.SrcFileName;
    std::error_code error;
    // A movie that is its own source is played as it is.
    if (fs::equivalent(photo.ModifiedFileName, source, error))
        return {};
    const fs::path movie = MovieCopyName(photo, tempFolder);
    // The page gets its new name even when the movie is already there.
    photo.ModifiedFileName = movie.string();
    if (fs::is_regular_file(movie, error))
        return {};
    // The lambda captures plain paths by value, so it can run on another thread after the page has
    // changed.
    return [source, movie, flv] {
        if (flv) {
            ConvertFlvToSwf(source, movie);
            // After conversion the new movie is marked in place, with source and target the same
            // file.
            MarkSwfAsAvm2(movie, movie);
        } else if (!MarkSwfAsAvm2(source, movie)) {
            throw std::runtime_error("Cannot make the movie of \"" + source.string() + "\" again");
        }
    };
}

} // namespace lw
