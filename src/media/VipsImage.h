// The one boundary to libvips: starting it once per process, owning its image references, the
// operations the program uses, and turning its error buffer into our exceptions.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct _VipsImage;

namespace lw {

// A libvips failure, with what we were doing and libvips' own explanation.
class VipsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts libvips on first call (any thread): one worker thread per pipeline, since the importer
// runs one image per thread itself, and no operation cache, so no file stays open or held after
// an image is done. PDF loading is blocked: only the document renderer (its own process) opens
// PDF files. Throws VipsError when libvips cannot start.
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
    // The stored orientation (1 upright, 5 to 8 turned by a quarter); 1 when none is stored.
    int Orientation() const;

private:
    _VipsImage* image_ = nullptr;
};

// How a file is read: libvips' loader for its content.
struct VipsLoader {
    std::string name;
    bool isJpeg = false;
};

// Every operation below throws VipsError starting with `context` when libvips fails.

// Starts libvips and finds the loader for `source`'s content.
VipsLoader FindVipsLoader(const std::filesystem::path& source, const std::string& context);

// Opens `source` for one top-to-bottom pass, pixels decoded as they are consumed; a JPEG is
// decoded at 1/`shrink` of its size when `shrink` is more than 1.
VipsPicture OpenPicture(const std::filesystem::path& source, const VipsLoader& loader, int shrink,
                        const std::string& context);

// Resized by the two factors, with the smooth (Lanczos) or the fast (linear) kernel; transparent
// images are scaled premultiplied and come back in their own sample format.
VipsPicture ScalePicture(VipsPicture picture, double horizontal, double vertical, bool smooth,
                         const std::string& context);

// Extended to `width` x `height` by repeating the last row and column, or cut to it.
VipsPicture ExtendPicture(VipsPicture picture, int width, int height, const std::string& context);
VipsPicture CropPicture(VipsPicture picture, int width, int height, const std::string& context);

// In plain sRGB: an embedded profile applied (a damaged one ignored), CMYK, Lab, scRGB and XYZ
// converted.
VipsPicture PictureInSrgb(VipsPicture picture, const std::string& context);

// Turned upright as its orientation says, after holding it in memory (turning reads out of order).
VipsPicture UprightPicture(VipsPicture picture, const std::string& context);

// The encoders an image can be written with.
enum class ImageEncoder { Png, Jpeg, Gif, Bmp, Tiff };

// The bytes of `picture` (computed from its source as it goes) in the format of `encoder`, with
// that encoder's default settings and without metadata. Throws VipsError with `context`.
std::string EncodeImage(const VipsPicture& picture, ImageEncoder encoder, const std::string& context);

} // namespace lw
