// Image reduction with libvips: shrink-on-load for JPEG, one resize to the exact fitted size,
// upright orientation and sRGB colour, then the encoder the destination asks for.
#include "media/ImageResize.h"

#include "media/ImageSave.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace lw {

namespace {

// Runs one libvips operation writing `*out`, and owns the result.
template <typename Call>
VipsPicture Apply(const std::string& context, Call&& call) {
    VipsImage* out = nullptr;
    if (call(&out) != 0)
        ThrowVipsError(context);
    return VipsPicture(out);
}

struct Loader {
    std::string name; // libvips' operation name for the file's format
    bool isJpeg = false;
};

Loader FindLoader(const std::filesystem::path& source, const std::string& context) {
    StartVips();
    const std::string name = source.string();
    // libvips reads "[options]" at the end of a file name; an empty list keeps such a name whole.
    const std::string lookup = name.ends_with(']') ? name + "[]" : name;
    const char* loader = vips_foreign_find_load(lookup.c_str());
    if (!loader)
        ThrowVipsError(context);
    return {loader, std::strcmp(loader, "VipsForeignLoadJpegFile") == 0};
}

// Opens the file for one top-to-bottom pass; pixels are decoded as they are consumed.
VipsPicture Open(const std::filesystem::path& source, const Loader& loader, int shrink,
                 const std::string& context) {
    return Apply(context, [&](VipsImage** out) {
        if (shrink > 1)
            return vips_call(loader.name.c_str(), source.c_str(), out, "access",
                             VIPS_ACCESS_SEQUENTIAL, "shrink", shrink, nullptr);
        return vips_call(loader.name.c_str(), source.c_str(), out, "access",
                         VIPS_ACCESS_SEQUENTIAL, nullptr);
    });
}

bool IsTurned(int orientation) {
    return orientation >= 5 && orientation <= 8; // the four orientations that swap the sides
}

PixelSize Swapped(PixelSize size) {
    return {size.height, size.width};
}

// Resizing can be one pixel off the requested size; the last row or column is repeated or cut.
VipsPicture ForceSize(VipsPicture image, PixelSize size, const std::string& context) {
    if (image.Width() < size.width || image.Height() < size.height) {
        const int width = std::max(image.Width(), size.width);
        const int height = std::max(image.Height(), size.height);
        image = Apply(context, [&](VipsImage** out) {
            return vips_embed(image.get(), out, 0, 0, width, height, "extend", VIPS_EXTEND_COPY,
                              nullptr);
        });
    }
    if (image.Width() > size.width || image.Height() > size.height)
        image = Apply(context, [&](VipsImage** out) {
            return vips_crop(image.get(), out, 0, 0, size.width, size.height, nullptr);
        });
    return image;
}

VipsPicture Scale(VipsPicture image, PixelSize size, int mode, const std::string& context) {
    const VipsKernel kernel = mode == kInterpolationLow ? VIPS_KERNEL_LINEAR : VIPS_KERNEL_LANCZOS3;
    const bool alpha = image.HasAlpha();
    const VipsBandFormat format = vips_image_get_format(image.get());
    if (alpha)
        image = Apply(context, [&](VipsImage** out) { return vips_premultiply(image.get(), out, nullptr); });
    const double horizontal = static_cast<double>(size.width) / image.Width();
    const double vertical = static_cast<double>(size.height) / image.Height();
    image = Apply(context, [&](VipsImage** out) {
        return vips_resize(image.get(), out, horizontal, "vscale", vertical, "kernel", kernel, nullptr);
    });
    if (alpha) {
        image = Apply(context, [&](VipsImage** out) { return vips_unpremultiply(image.get(), out, nullptr); });
        image = Apply(context, [&](VipsImage** out) { return vips_cast(image.get(), out, format, nullptr); });
    }
    return ForceSize(std::move(image), size, context);
}

// Working copies carry no metadata, so colour described by an embedded profile (wide-gamut
// photos) or by CMYK values is turned into plain sRGB first.
VipsPicture ToSrgb(VipsPicture image, const std::string& context) {
    if (image.HasField(VIPS_META_ICC_NAME)) {
        VipsImage* out = nullptr;
        if (vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, nullptr) == 0)
            return VipsPicture(out);
        vips_error_clear(); // a damaged profile: keep the values as they are
    }
    const VipsInterpretation interpretation = vips_image_get_interpretation(image.get());
    if (interpretation == VIPS_INTERPRETATION_CMYK || interpretation == VIPS_INTERPRETATION_LAB ||
        interpretation == VIPS_INTERPRETATION_scRGB || interpretation == VIPS_INTERPRETATION_XYZ)
        return Apply(context, [&](VipsImage** out) {
            return vips_colourspace(image.get(), out, VIPS_INTERPRETATION_sRGB, nullptr);
        });
    return image;
}

std::string ReadContext(const std::filesystem::path& source) {
    return "Cannot read image \"" + source.string() + "\"";
}

} // namespace

PixelSize ImageFileSize(const std::filesystem::path& source) {
    const std::string context = ReadContext(source);
    const VipsPicture image = Open(source, FindLoader(source, context), 1, context);
    const PixelSize stored{image.Width(), image.Height()};
    return IsTurned(image.IntField(VIPS_META_ORIENTATION, 1)) ? Swapped(stored) : stored;
}

VipsPicture DecodeToFit(const std::filesystem::path& source, PixelSize box, int mode) {
    const std::string context = ReadContext(source);
    const Loader loader = FindLoader(source, context);
    VipsPicture image = Open(source, loader, 1, context);
    const int orientation = image.IntField(VIPS_META_ORIENTATION, 1);
    const bool turned = IsTurned(orientation);
    const PixelSize stored{image.Width(), image.Height()};
    const PixelSize fitted = FitSize(turned ? Swapped(stored) : stored, box);
    const PixelSize target = turned ? Swapped(fitted) : fitted; // in the stored orientation

    // Never decode below the target: enlarging a small decode loses detail.
    if (loader.isJpeg)
        for (int shrink : {8, 4, 2})
            if (stored.width / shrink >= target.width && stored.height / shrink >= target.height) {
                image = Open(source, loader, shrink, context);
                break;
            }

    image = Scale(std::move(image), target, mode, context);
    if (orientation != 1) {
        // Turning reads the image out of order: hold the small result in memory first.
        image = Apply(context, [&](VipsImage** out) {
            *out = vips_image_copy_memory(image.get());
            return *out ? 0 : -1;
        });
        image = Apply(context, [&](VipsImage** out) { return vips_autorot(image.get(), out, nullptr); });
    }
    return ToSrgb(std::move(image), context);
}

void ResizeImageFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                     int maxWidth, int maxHeight, int mode) {
    const VipsPicture picture = DecodeToFit(source, {maxWidth, maxHeight}, mode);
    try {
        SaveImageByExtension(picture, destination);
    } catch (const VipsError& error) {
        // Most decoding happens while the encoder pulls pixels: name the source too.
        throw VipsError(std::string(error.what()) + " (from \"" + source.string() + "\")");
    }
}

} // namespace lw
