// Kept working copies: a 128-bit name from the source's facts, copies taken by the kernel, kept
// copies written beside their name and renamed into place, trimmed oldest first.
#include "media/WorkingCopyCache.h"

#include "media/FileNameParts.h"
#include "media/ImageResize.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <system_error>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPartMark = ".part-";

// FNV-1a over the key text, twice with different starting values: 128 bits of name.
std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash) {
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

std::string PartSuffix() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    return kPartMark + Hex(random());
}

} // namespace

PixelSize ThumbnailBox() {
    return {200, 150};
}

fs::path ThumbnailName(const fs::path& copy) {
    fs::path name = copy;
    return name.replace_extension(".thumb.jpg");
}

void MakeThumbnail(const fs::path& copy) {
    try {
        ResizeImageFile(copy, ThumbnailName(copy), ThumbnailBox().width, ThumbnailBox().height, kInterpolationDefault);
    } catch (const std::exception&) {
        std::error_code ignored;
        fs::remove(ThumbnailName(copy), ignored); // never an older page's thumbnail
    }
}

void MakeWorkingCopyAndThumbnail(const fs::path& source, const fs::path& copy) {
    ResizeImageFile(source, copy, kImportBox.width, kImportBox.height, kInterpolationDefault);
    MakeThumbnail(copy);
}

WorkingCopyCache::WorkingCopyCache(fs::path folder, std::uintmax_t limitBytes)
    : folder_(std::move(folder)), limit_(limitBytes) {}

std::string WorkingCopyCache::KeyName(const fs::path& source, const fs::path& copy, std::string_view part) {
    struct stat facts {};
    std::error_code error;
    const fs::path absolute = fs::absolute(source, error);
    if (error || ::stat(absolute.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return {};
    const std::string extension = LowerAscii(copy.extension().string());
    std::string key = absolute.lexically_normal().string() + '\0' + std::to_string(facts.st_size) + '\0' +
                      std::to_string(facts.st_mtim.tv_sec) + '.' + std::to_string(facts.st_mtim.tv_nsec) + '\0' +
                      std::to_string(kImportBox.width) + 'x' + std::to_string(kImportBox.height) + '\0' + extension;
    if (!part.empty()) // a name of its own for each part, unlike any made without one
        key += std::string(1, '\0') + "part " + std::string(part);
    return Hex(Fnv1a(key, 0xcbf29ce484222325ull)) + Hex(Fnv1a(key, 0x84222325cbf29ce4ull)) + extension;
}

// Copies a kept copy and its thumbnail into place; false when none is kept under the name.
bool WorkingCopyCache::TakeKept(const std::string& name, const fs::path& copy) {
    if (name.empty())
        return false;
    std::error_code error;
    const fs::path kept = folder_ / name;
    const fs::path keptThumbnail = ThumbnailName(kept);
    if (!fs::copy_file(kept, copy, fs::copy_options::overwrite_existing, error) ||
        !fs::copy_file(keptThumbnail, ThumbnailName(copy), fs::copy_options::overwrite_existing, error))
        return false;
    const auto now = fs::file_time_type::clock::now(); // recently used
    fs::last_write_time(kept, now, error);
    fs::last_write_time(keptThumbnail, now, error);
    ++hits_;
    return true;
}

// Keeps a copy just made, when its source did not change while it was read (the name was taken
// before) and it has its thumbnail.
void WorkingCopyCache::KeepMade(const std::string& name, const fs::path& source, std::string_view part,
                                const fs::path& copy) {
    ++decodes_;
    std::error_code error;
    if (name.empty() || KeyName(source, copy, part) != name || !fs::exists(ThumbnailName(copy), error))
        return;
    Keep(ThumbnailName(copy), ThumbnailName(folder_ / name));
    Keep(copy, folder_ / name); // last: a kept copy always has its thumbnail
}

void WorkingCopyCache::MakeCopy(const fs::path& source, const fs::path& copy) {
    const std::string name = KeyName(source, copy);
    if (TakeKept(name, copy))
        return;
    MakeWorkingCopyAndThumbnail(source, copy);
    KeepMade(name, source, {}, copy);
}

void WorkingCopyCache::MakeCopyOf(const fs::path& source, std::string_view part, const fs::path& copy,
                                  const std::function<void(const fs::path& copy)>& make) {
    const std::string name = KeyName(source, copy, part);
    if (TakeKept(name, copy))
        return;
    make(copy);
    MakeThumbnail(copy);
    KeepMade(name, source, part, copy);
}

void WorkingCopyCache::Keep(const fs::path& copy, const fs::path& kept) {
    std::error_code error;
    fs::create_directories(folder_, error);
    const fs::path part = kept.string() + PartSuffix();
    if (!error && fs::copy_file(copy, part, fs::copy_options::overwrite_existing, error) && !error)
        fs::rename(part, kept, error);
    if (error)
        fs::remove(part, error); // nothing kept: the copy itself is made
}

void WorkingCopyCache::Trim() {
    struct Kept {
        fs::path file;
        std::uintmax_t size;
        fs::file_time_type used;
    };
    std::vector<Kept> kept;
    std::uintmax_t total = 0;
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        const fs::file_time_type used = it->last_write_time(ignored);
        if (it->path().filename().string().find(kPartMark) != std::string::npos) {
            if (now - used > std::chrono::minutes(1)) // a process stopped while keeping it
                fs::remove(it->path(), ignored);
            continue;
        }
        const std::uintmax_t size = it->file_size(ignored);
        kept.push_back({it->path(), size, used});
        total += size;
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& file : kept) {
        if (total <= limit_)
            break;
        std::error_code ignored;
        if (fs::remove(file.file, ignored))
            total -= file.size;
    }
}

} // namespace lw
