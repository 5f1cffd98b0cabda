// The one boundary to libvips: starting it once per process, owning its image references, and
// turning its error buffer into our exceptions.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

struct _VipsImage;

namespace lw {

// A libvips failure, with what we were doing and libvips' own explanation.
class VipsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts libvips on first call (any thread): one worker thread per pipeline, since the importer
// runs one image per thread itself, and no operation cache, so no file stays open or held after
// an image is done. Throws VipsError when libvips cannot start.
void StartVips();

// Frees what libvips keeps for the calling thread; a worker thread calls it before it ends.
void EndVipsThread();

// Throws VipsError with `context` followed by libvips' error text, and clears that text.
[[noreturn]] void ThrowVipsError(const std::string& context);

// One owned reference to a libvips image; move-only. Operations that fail throw VipsError.
class VipsPicture {
public:
    VipsPicture() = default;
    // Takes over a reference the caller owns (as every libvips operation's output is).
    explicit VipsPicture(_VipsImage* owned) : image_(owned) {}
    ~VipsPicture();
    VipsPicture(VipsPicture&& other) noexcept : image_(other.image_) { other.image_ = nullptr; }
    VipsPicture& operator=(VipsPicture&& other) noexcept;
    VipsPicture(const VipsPicture&) = delete;
    VipsPicture& operator=(const VipsPicture&) = delete;

    _VipsImage* get() const { return image_; }
    explicit operator bool() const { return image_ != nullptr; }
    int Width() const;
    int Height() const;
    int Bands() const;
    bool HasAlpha() const;
    bool HasField(const char* name) const;
    // The integer header field `name`, or `fallback` when it is absent.
    int IntField(const char* name, int fallback) const;

private:
    _VipsImage* image_ = nullptr;
};

} // namespace lw
