// Movies of a published book: whether a book has movie pages or a scene effect or button set made
// elsewhere, and the SWF playing component that an HTML page needs beside it to play them (copied
// from the program folder's web/ruffle/).
#pragma once

#include <filesystem>

namespace lw {

class TProject;

// The folder, beside a published page and in the program's web/ folder, of the playing component.
inline constexpr const char* kMoviePlayerFolder = "ruffle";

// True when the book's package carries a movie: a cover or page whose stored file is a SWF movie
// (a SWF page's own movie, or the movie made from a video).
bool BookHasMovies(const TProject& project);

// True when the book's player needs the playing component: it has movie pages, or its scene effect
// or control-button set is a movie from elsewhere (one without our description, which the player
// plays as it is). Raises std::runtime_error when such a file cannot be read.
bool BookNeedsMoviePlayer(const TProject& project);

// Copies the program folder's playing component into `pageFolder`/ruffle, replacing an older copy.
// Throws (naming the folder) when the program folder has none, when a folder of that name that is
// not a copy of the component is in the way (it is left as it is), or when the copy fails.
void CopyMoviePlayer(const std::filesystem::path& programFolder, const std::filesystem::path& pageFolder);

} // namespace lw
