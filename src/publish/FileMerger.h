// The book package writer: the player movie, the marker, the FlipShow stream, the project file and
// every resource file the project names, copied straight to a new file that takes the output's
// name only when complete. Also gives the payload-trailer routines (PayloadTrailer.h).
#pragma once

#include "publish/PackageFormat.h"
#include "publish/PayloadTrailer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class TBackground;
class TPhoto;
class TProject;
class TReplacingFile;
class TStreamInfo;

// Builds one package. The creator sets FlipShowStream after construction; MergeFile is called once.
//
// The package is written in two looks at the resources: first every resource file is opened and
// its size taken, which gives each object's TStreamInfo (place in the resource block) before
// anything is copied; the project document is made with those values (and saved to the project
// file, when there is one); then the parts are copied to the output one after another. Only a
// copy buffer is held, whatever the size of the media. A file whose size differs at the second
// look is an error.
class TFileMerger {
public:
    // `projectFile` receives the project document; empty when the caller saves ProjectDocument
    // itself (the publish job hands it to the main thread, which owns the user's project file).
    TFileMerger(std::filesystem::path playerFile, std::filesystem::path projectFile);

    // Writes the whole package to `output` and returns true, or throws std::runtime_error:
    // "File not found: "<output>"" when the player movie cannot be copied there (the cause is
    // nested); the platform's open error, prefixed by the object ("page 3 photo: Cannot open
    // ..."), for a resource file; a clear error when the package would pass 4 GiB - 1 bytes.
    // On any error no file is left under the output name (an older file there stays as it was).
    // Sets the TStreamInfo of every object that contributes a file, makes ProjectDocument and
    // saves it to ProjectFile (if any) before the resources are copied.
    bool MergeFile(const std::filesystem::path& output, TProject& project);

    std::filesystem::path PlayerFile;  // the prepared player movie
    std::filesystem::path ProjectFile; // the project's own file, or empty
    std::string_view FlipShowStream;   // the book engine; not owned, must outlive MergeFile
    std::string ProjectDocument;       // the project as embedded (and saved), set by MergeFile

private:
    // One resource file of the block, as measured at the first look.
    struct TResourceFile {
        std::filesystem::path File;
        std::string Name; // the object it belongs to, for messages: "page 3 photo"
        std::uint64_t Size = 0;
        std::uint32_t Position = 0;
        TStreamInfo* StreamInfo = nullptr;
    };

    void WriteMarker(TReplacingFile& out);
    void CollectResources(std::uint64_t playerLength);
    void AddBackground(TBackground& background, std::string name);
    void AddPhoto(TPhoto& photo, std::string name);
    void AddResourceFile(const std::string& file, TStreamInfo& streamInfo, std::string name);
    void AppendSizedStream(TReplacingFile& out, std::string_view bytes);
    void AppendResources(TReplacingFile& out);
    void WriteTrailer(TReplacingFile& out);

    TProject* Project = nullptr;
    std::vector<TResourceFile> Resources; // in collection order
    std::uint64_t ResourcesLength = 0;
};

// Throws unless a package of these part lengths fits its 32-bit fields.
void CheckPackageLength(std::uint64_t playerLength, std::uint64_t flipShowLength,
                        std::uint64_t projectLength, std::uint64_t resourcesLength);

} // namespace lw
