// Working copies kept across runs: each 800 x 600 copy made from an image file, and its thumbnail
// for the editor's page list, are also kept in the user's cache folder under a name made from the
// source's path, size and modification time, so reopening a project decodes only the pictures that
// changed. Bounded: the least recently used copies go first.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lw {

struct PixelSize;

// The box of a page's thumbnail in the editor's page list.
PixelSize ThumbnailBox();
// Where a working copy's thumbnail lies: beside it, "NAME.thumb.jpg" for "NAME.EXT" (the editor
// page asks for it by this name).
std::filesystem::path ThumbnailName(const std::filesystem::path& copy);
// Makes `copy` from `source` fitted into the import box, and its thumbnail from the copy. Throws
// like ResizeImageFile; a thumbnail that cannot be made only means the page list shows the copy.
void MakeWorkingCopyAndThumbnail(const std::filesystem::path& source, const std::filesystem::path& copy);
// Makes the thumbnail of a copy made another way (a document page's rendering). Never throws: a
// thumbnail that cannot be made is removed, so the page list shows the copy itself.
void MakeThumbnail(const std::filesystem::path& copy);

class WorkingCopyCache {
public:
    static constexpr std::uintmax_t kDefaultLimit = std::uintmax_t{1} << 30; // 1 GiB

    // `folder` is created on first use; a folder that cannot be made or written only means
    // nothing is kept (the copies are still made).
    explicit WorkingCopyCache(std::filesystem::path folder, std::uintmax_t limitBytes = kDefaultLimit);

    // Makes `copy` from `source` fitted into the import box with the encoder of `copy`'s extension,
    // as ResizeImageFile does, and its thumbnail (ThumbnailName): from a kept copy when the source's path, size and modification time
    // are those it was made from, else by decoding (and then keeps the result). Throws like
    // ResizeImageFile. Safe on several threads at once and with other processes sharing the folder.
    void MakeCopy(const std::filesystem::path& source, const std::filesystem::path& copy);

    // The same for a copy made some other way from one part of `source` (`part`: a document's
    // page number, for example): `make(copy)` writes the copy, whose thumbnail is made here.
    void MakeCopyOf(const std::filesystem::path& source, std::string_view part, const std::filesystem::path& copy,
                    const std::function<void(const std::filesystem::path& copy)>& make);

    // Removes the least recently used kept copies until the folder holds at most the limit, and
    // leftovers of copies being kept by a process that stopped.
    void Trim();

    const std::filesystem::path& Folder() const { return folder_; }
    // How many MakeCopy calls were answered from the folder, and how many decoded.
    int Hits() const { return hits_.load(); }
    int Decodes() const { return decodes_.load(); }

    // The name a copy of `source` (as it is now) is kept under, with the extension of `copy`; empty
    // when the source cannot be looked at.
    static std::string KeyName(const std::filesystem::path& source, const std::filesystem::path& copy,
                               std::string_view part = {});

private:
    bool TakeKept(const std::string& name, const std::filesystem::path& copy);
    void KeepMade(const std::string& name, const std::filesystem::path& source, std::string_view part,
                  const std::filesystem::path& copy);
    void Keep(const std::filesystem::path& copy, const std::filesystem::path& kept);

    std::filesystem::path folder_;
    std::uintmax_t limit_;
    std::atomic<int> hits_{0};
    std::atomic<int> decodes_{0};
};

} // namespace lw
