// libvips start-up, image references and error translation.
#include "media/VipsImage.h"

#include "media/VipsMessages.h"

#include <vips/vips.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace lw {

namespace {
// Set only after a successful start-up. It is atomic because EndVipsThread reads it from any
// thread, outside call_once.
std::atomic<bool> started{false};
} // namespace

void StartVips() {
    static std::once_flag once;
    // The start-up runs once even when it fails. A failure is not retried, and every later call
    // throws.
    std::call_once(once, [] {
        // Routed before initialisation so messages raised during start-up are logged too.
        RouteVipsMessagesToLog();
        if (VIPS_INIT("leafwright") != 0)
            return;
        // One worker thread per operation, and no cache of finished operations.
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        // PDF files are read only by the document renderer, in a process of its own.
        vips_operation_block_set("VipsForeignLoadPdf", TRUE);
        started = true;
    });
    if (!started)
        ThrowVipsError("Cannot start the image library");
}

// Frees what libvips keeps for the calling thread.
void EndVipsThread() {
    if (started) // before start-up there is nothing to free, and libvips is not ready to be asked
        vips_thread_shutdown();
}

void ThrowVipsError(const std::string& context) {
    // Taken and cleared in one step: the buffer is shared by every thread.
    char* buffer = vips_error_buffer_copy();
    std::string detail = buffer ? buffer : "";
    g_free(buffer);
    // Example: "bad header\nread failed\n" becomes "bad header;read failed".
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.pop_back();
    // libvips may keep several lines; one log line reads better.
    for (char& c : detail)
        if (c == '\n')
            c = ';';
    // When libvips left no text, the message is the context alone.
    throw VipsError(detail.empty() ? context : context + ": " + detail);
}

VipsPicture::~VipsPicture() {
    if (image_)
        g_object_unref(image_);
}

// Drops its own reference before taking over the other's. The other is left empty, so its
// destructor releases nothing.
VipsPicture& VipsPicture::operator=(VipsPicture&& other) noexcept {
    if (this != &other) {
        if (image_)
            g_object_unref(image_);
        image_ = other.image_;
        other.image_ = nullptr;
    }
    return *this;
}

int VipsPicture::Width() const {
    return vips_image_get_width(image_);
}

int VipsPicture::Height() const {
    return vips_image_get_height(image_);
}

int VipsPicture::Bands() const {
    return vips_image_get_bands(image_);
}

bool VipsPicture::HasAlpha() const {
    return vips_image_hasalpha(image_) != 0;
}

// A missing or unreadable orientation tag gives 1, the upright EXIF orientation. The error buffer
// is cleared so the failed read does not show up in a later error message.
int VipsPicture::Orientation() const {
    int value = 0;
    if (vips_image_get_typeof(image_, VIPS_META_ORIENTATION) == 0 ||
        vips_image_get_int(image_, VIPS_META_ORIENTATION, &value) != 0) {
        vips_error_clear();
        return 1;
    }
    return value;
}

namespace {

// Runs one libvips operation writing `*out`, and owns the result.
template <typename Call>
VipsPicture Apply(const std::string& context, Call&& call) {
    VipsImage* out = nullptr;
    // A nonzero return means the operation failed and its message is in the libvips error buffer.
    if (call(&out) != 0)
        ThrowVipsError(context);
    return VipsPicture(out);
}

} // namespace

VipsLoader FindVipsLoader(const std::filesystem::path& source, const std::string& context) {
    StartVips();
    const std::string name = source.string();
    // libvips reads "[options]" at the end of a file name; an empty list keeps such a name whole.
    const std::string lookup = name.ends_with(']') ? name + "[]" : name;
    const char* loader = vips_foreign_find_load(lookup.c_str());
    if (!loader)
        ThrowVipsError(context);
    // The flag is true only for the JPEG file loader.
    return {loader, std::strcmp(loader, "VipsForeignLoadJpegFile") == 0};
}

VipsPicture OpenPicture(const std::filesystem::path& source, const VipsLoader& loader, int shrink,
                        const std::string& context) {
    return Apply(context, [&](VipsImage** out) {
        // The shrink option is passed only for factors above 1. Sequential access reads the file
        // once, from top to bottom.
        if (shrink > 1)
            return vips_call(loader.name.c_str(), source.c_str(), out, "access",
                             VIPS_ACCESS_SEQUENTIAL, "shrink", shrink, nullptr);
        return vips_call(loader.name.c_str(), source.c_str(), out, "access",
                         VIPS_ACCESS_SEQUENTIAL, nullptr);
    });
}

VipsPicture ScalePicture(VipsPicture image, double horizontal, double vertical, bool smooth,
                         const std::string& context) {
    const VipsKernel kernel = smooth ? VIPS_KERNEL_LANCZOS3 : VIPS_KERNEL_LINEAR;
    const bool alpha = image.HasAlpha();
    // The format is saved because unpremultiplying leaves a float image, which is cast back at the
    // end.
    const VipsBandFormat format = vips_image_get_format(image.get());
    // Colours are premultiplied by alpha for the resize, so fully transparent pixels cannot bleed
    // their colour into visible edges.
    if (alpha)
        image = Apply(context, [&](VipsImage** out) { return vips_premultiply(image.get(), out, nullptr); });
    image = Apply(context, [&](VipsImage** out) {
        return vips_resize(image.get(), out, horizontal, "vscale", vertical, "kernel", kernel, nullptr);
    });
    if (alpha) {
        image = Apply(context, [&](VipsImage** out) { return vips_unpremultiply(image.get(), out, nullptr); });
        image = Apply(context, [&](VipsImage** out) { return vips_cast(image.get(), out, format, nullptr); });
    }
    return image;
}

VipsPicture ExtendPicture(VipsPicture image, int width, int height, const std::string& context) {
    return Apply(context, [&](VipsImage** out) {
        // Places the image at the top left of a width × height canvas. The added area repeats the
        // edge pixels.
        return vips_embed(image.get(), out, 0, 0, width, height, "extend", VIPS_EXTEND_COPY, nullptr);
    });
}

VipsPicture CropPicture(VipsPicture image, int width, int height, const std::string& context) {
    return Apply(context, [&](VipsImage** out) { return vips_crop(image.get(), out, 0, 0, width, height, nullptr); });
}

VipsPicture PictureInSrgb(VipsPicture image, const std::string& context) {
    // With an embedded ICC profile, that profile is used to convert to sRGB. If that fails, the
    // conversion below, based on the interpretation, is tried instead.
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) != 0) {
        VipsImage* out = nullptr;
        if (vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, nullptr) == 0)
            return VipsPicture(out);
        vips_error_clear(); // a damaged profile: keep the values as they are
    }
    const VipsInterpretation interpretation = vips_image_get_interpretation(image.get());
    // Images in any other interpretation, sRGB among them, are returned unchanged.
    if (interpretation == VIPS_INTERPRETATION_CMYK || interpretation == VIPS_INTERPRETATION_LAB ||
        interpretation == VIPS_INTERPRETATION_scRGB || interpretation == VIPS_INTERPRETATION_XYZ)
        return Apply(context, [&](VipsImage** out) {
            return vips_colourspace(image.get(), out, VIPS_INTERPRETATION_sRGB, nullptr);
        });
    return image;
}

VipsPicture UprightPicture(VipsPicture image, const std::string& context) {
    // The pixels are copied into memory first, because an image opened for sequential access
    // cannot be read in the rotated order that vips_autorot needs.
    image = Apply(context, [&](VipsImage** out) {
        *out = vips_image_copy_memory(image.get());
        return *out ? 0 : -1;
    });
    return Apply(context, [&](VipsImage** out) { return vips_autorot(image.get(), out, nullptr); });
}

namespace {

// Each encoder strips metadata. BMP goes through the ImageMagick saver. An encoder value not
// listed returns -1.
int EncodeInto(ImageEncoder encoder, VipsImage* image, void** bytes, size_t* length) {
    switch (encoder) {
    case ImageEncoder::Png:
        return vips_pngsave_buffer(image, bytes, length, "strip", TRUE, nullptr);
    case ImageEncoder::Jpeg:
        return vips_jpegsave_buffer(image, bytes, length, "strip", TRUE, nullptr);
    case ImageEncoder::Gif:
        return vips_gifsave_buffer(image, bytes, length, "strip", TRUE, nullptr);
    case ImageEncoder::Bmp:
        return vips_magicksave_buffer(image, bytes, length, "format", "bmp", "strip", TRUE, nullptr);
    case ImageEncoder::Tiff:
        return vips_tiffsave_buffer(image, bytes, length, "strip", TRUE, nullptr);
    }
    return -1;
}

} // namespace

std::string EncodeImage(const VipsPicture& picture, ImageEncoder encoder, const std::string& context) {
    void* bytes = nullptr;
    size_t length = 0;
    if (EncodeInto(encoder, picture.get(), &bytes, &length) != 0) {
        // The output buffer is freed on failure as well, before the error is raised.
        g_free(bytes);
        ThrowVipsError(context);
    }
    std::string encoded(static_cast<const char*>(bytes), length);
    g_free(bytes);
    return encoded;
}

} // namespace lw
