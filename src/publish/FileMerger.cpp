// The book package writer. Layout: player movie, marker, N1 + FlipShow stream, N2 + project file,
// the resource block (resource files one after another), P (the length of all before it), marker;
// lengths big-endian 32-bit. Resources are measured first and copied last, never held in memory.
#include "publish/FileMerger.h"

#include "model/Project.h"
#include "platform/ByteOrder.h"
#include "platform/SafeFile.h"
#include "publish/FileStreams.h"

#include <exception>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace lw {

namespace {

std::string TooLarge(std::string_view what, std::uint64_t length) {
    std::ostringstream text;
    text << "The book is too large to publish: " << what << " would have " << length
         << " bytes, more than the " << MaxPackageLength << " a package can hold";
    return text.str();
}

std::string BigEndian32(std::uint64_t value) {
    std::string bytes;
    PutBE32(bytes, static_cast<std::uint32_t>(value));
    return bytes;
}

} // namespace

void CheckPackageLength(std::uint64_t playerLength, std::uint64_t flipShowLength,
                        std::uint64_t projectLength, std::uint64_t resourcesLength) {
    // Each part is below 2^63 (file sizes), so the sums cannot wrap.
    if (resourcesLength > MaxPackageLength)
        throw std::runtime_error(TooLarge("its media files (the resource block)", resourcesLength));
    const std::uint64_t total = playerLength + PackageHeadLength + flipShowLength + 4 + projectLength +
                                resourcesLength + PackageTrailerLength;
    if (playerLength > MaxPackageLength || flipShowLength > MaxPackageLength ||
        projectLength > MaxPackageLength || total > MaxPackageLength)
        throw std::runtime_error(TooLarge("the package", total));
}

TFileMerger::TFileMerger(std::filesystem::path playerFile, std::filesystem::path projectFile)
    : PlayerFile(std::move(playerFile)), ProjectFile(std::move(projectFile)) {}

bool TFileMerger::MergeFile(const std::filesystem::path& output, TProject& project) {
    Project = &project;
    Resources.clear();
    ResourcesLength = 0;

    // The player movie starts the package. If it cannot be read, or the output cannot be
    // created, nothing is written and an older file at the output stays untouched.
    std::optional<TInputFile> player;
    std::optional<TReplacingFile> out;
    try {
        player.emplace(PlayerFile);
        out.emplace(output);
        AppendFile(*out, *player, player->Size(), "the player movie");
    } catch (const std::runtime_error&) {
        std::throw_with_nested(std::runtime_error("File not found: \"" + output.string() + "\""));
    }
    WriteMarker(*out);

    CollectResources(player->Size());

    CheckPackageLength(player->Size(), FlipShowStream.size(), ProjectDocument.size(), ResourcesLength);
    AppendSizedStream(*out, FlipShowStream);
    AppendSizedStream(*out, ProjectDocument);
    AppendResources(*out);
    WriteTrailer(*out);
    out->Commit();
    return true;
}

void TFileMerger::WriteMarker(TReplacingFile& out) { out.Append(PackageMarker); }

// The objects in the order of the resource block; each contributes its file under its own
// condition (AddBackground, AddPhoto, AddResourceFile). A file named by several objects is
// stored once for each of them.
void TFileMerger::CollectResources(std::uint64_t playerLength) {
    TProject& p = *Project;
    AddBackground(*p.Background, "stage background");
    AddBackground(*p.Cover->Background, "front cover background");
    AddPhoto(*p.Cover->Photo, "front cover");
    AddBackground(*p.BackCover->Background, "back cover background");
    AddPhoto(*p.BackCover->Photo, "back cover");
    AddBackground(*p.ThumbPage->Background, "thumbnail page background");
    AddBackground(*p.TableContentPage->Background, "table of contents background");
    for (int i = 0; i < p.BookPages->Count(); ++i) {
        TBookPage& page = *p.BookPages->Items(i);
        const std::string name = "page " + std::to_string(i + 1);
        AddBackground(*page.Background, name + " background");
        AddPhoto(*page.Photo, name);
    }
    for (int i = 0; i < p.Audios->Count(); ++i) {
        TAudio& audio = *p.Audios->Items(i);
        AddResourceFile(audio.SrcFileName, *audio.StreamInfo, "music track " + std::to_string(i + 1));
    }
    AddResourceFile(p.ControlButton->SrcFileName, *p.ControlButton->StreamInfo, "control bar buttons");
    AddBackground(*p.ControlButton->TopBackground, "control bar top background");
    AddBackground(*p.ControlButton->BottomBackground, "control bar bottom background");
    AddResourceFile(p.SceneEffect->SrcFileName, *p.SceneEffect->StreamInfo, "scene effect");
    std::error_code ignored;
    if (p.Logo->UseLogo && !p.Logo->FileName.empty() && std::filesystem::is_regular_file(p.Logo->FileName, ignored))
        AddResourceFile(p.Logo->FileName, *p.Logo->StreamInfo, "logo");
    // The pages' own music comes last, so a book without it is laid out as before and every
    // other file keeps its place.
    for (int i = 0; i < p.BookPages->Count(); ++i) {
        TPhoto& photo = *p.BookPages->Items(i)->Photo;
        if (photo.UseMusic)
            AddResourceFile(photo.MusicFile, *photo.MusicStreamInfo, "page " + std::to_string(i + 1) + " music");
    }

    // The block and the package must fit their 32-bit fields; checked before anything changes
    // (the project document's length is added once it is made).
    CheckPackageLength(playerLength, FlipShowStream.size(), 0, ResourcesLength);
    for (const TResourceFile& resource : Resources) {
        resource.StreamInfo->Position = resource.Position;
        resource.StreamInfo->Size = static_cast<std::uint32_t>(resource.Size);
    }
    ProjectDocument = Project->ToXMLDocument("Project");
    if (!ProjectFile.empty())
        WriteFileSafely(ProjectFile, ProjectDocument);
}

// A background contributes its source file whenever it names one, whether it shows it or not.
void TFileMerger::AddBackground(TBackground& background, std::string name) {
    AddResourceFile(background.SrcFileName, *background.StreamInfo, std::move(name));
}

// A SWF page contributes the user's movie; other pages their working copy (the resized image or
// the movie made from a video), and nothing when there is none.
void TFileMerger::AddPhoto(TPhoto& photo, std::string name) {
    const std::string& file = photo.FileType == "swf" ? photo.SrcFileName : photo.ModifiedFileName;
    AddResourceFile(file, *photo.StreamInfo, std::move(name) + " photo");
}

// First look at a resource: open it and take its size; its place follows the ones before it.
// An empty name contributes nothing and leaves the object's TStreamInfo as it was.
void TFileMerger::AddResourceFile(const std::string& file, TStreamInfo& streamInfo, std::string name) {
    if (file.empty())
        return;
    std::uint64_t size = 0;
    try {
        size = TInputFile(file).Size();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(name + ": " + e.what());
    }
    TResourceFile resource;
    resource.File = file;
    resource.Name = std::move(name);
    resource.Size = size;
    resource.Position = static_cast<std::uint32_t>(ResourcesLength);
    resource.StreamInfo = &streamInfo;
    ResourcesLength += size;
    if (ResourcesLength > MaxPackageLength)
        CheckPackageLength(0, 0, 0, ResourcesLength);
    Resources.push_back(std::move(resource));
}

void TFileMerger::AppendSizedStream(TReplacingFile& out, std::string_view bytes) {
    out.Append(BigEndian32(bytes.size()));
    out.Append(bytes);
}

// Second look: each resource is copied whole, and must still have the size measured at the first.
void TFileMerger::AppendResources(TReplacingFile& out) {
    for (const TResourceFile& resource : Resources) {
        std::optional<TInputFile> in;
        try {
            in.emplace(resource.File);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(resource.Name + ": " + e.what());
        }
        AppendFile(out, *in, resource.Size, resource.Name);
    }
}

void TFileMerger::WriteTrailer(TReplacingFile& out) {
    const std::uint64_t length = out.Length();
    if (length + PackageTrailerLength > MaxPackageLength)
        throw std::runtime_error(TooLarge("the package", length + PackageTrailerLength));
    out.Append(BigEndian32(length));
    WriteMarker(out);
}

} // namespace lw
