// The movie a SWF or FLV page plays lives in the temporary folder like an image page's working
// copy: named after its source and the page's GUID (two videos of the same name never share one),
// and made again from the source when it is missing (the folder is emptied at every exit).
#pragma once

#include <filesystem>
#include <functional>

namespace lw {

class TBookPage;
class TPhoto;

// The movie file of a SWF or FLV page in `tempFolder`: "<source name>_<GUID>.swf".
std::filesystem::path MovieCopyName(const TPhoto& photo, const std::filesystem::path& tempFolder);

// For a SWF or FLV page whose movie is missing: gives the page its movie name in `tempFolder`
// (ModifiedFileName) and returns the work that makes the movie from the source, to run on any
// thread (it touches only files). Returns nothing for other pages, a movie that is there, and a
// page that plays its source as it is (an empty ModifiedFileName: nothing to make).
std::function<void()> PlanMovieRemake(TBookPage& page, const std::filesystem::path& tempFolder);

} // namespace lw
