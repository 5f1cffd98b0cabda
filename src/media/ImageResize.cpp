// Image reduction through the libvips wrapper: shrink-on-load for JPEG, one resize to the exact
// fitted size, upright orientation and sRGB colour, then the encoder the destination asks for.
#include "media/ImageResize.h"

#include "media/ImageSave.h"

#include <algorithm>
#include <string>

namespace lw {

namespace {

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
        image = ExtendPicture(std::move(image), width, height, context);
    }
    if (image.Width() > size.width || image.Height() > size.height)
        image = CropPicture(std::move(image), size.width, size.height, context);
    return image;
}

VipsPicture Scale(VipsPicture image, PixelSize size, int mode, const std::string& context) {
    const double horizontal = static_cast<double>(size.width) / image.Width();
    const double vertical = static_cast<double>(size.height) / image.Height();
    image = ScalePicture(std::move(image), horizontal, vertical, mode != kInterpolationLow, context);
    return ForceSize(std::move(image), size, context);
}

std::string ReadContext(const std::filesystem::path& source) {
    return "Cannot read image \"" + source.string() + "\"";
}

} // namespace

PixelSize ImageFileSize(const std::filesystem::path& source) {
    const std::string context = ReadContext(source);
    const VipsPicture image = OpenPicture(source, FindVipsLoader(source, context), 1, context);
    const PixelSize stored{image.Width(), image.Height()};
    return IsTurned(image.Orientation()) ? Swapped(stored) : stored;
}

VipsPicture DecodeToFit(const std::filesystem::path& source, PixelSize box, int mode) {
    const std::string context = ReadContext(source);
    const VipsLoader loader = FindVipsLoader(source, context);
    VipsPicture image = OpenPicture(source, loader, 1, context);
    const int orientation = image.Orientation();
    const bool turned = IsTurned(orientation);
    const PixelSize stored{image.Width(), image.Height()};
    const PixelSize fitted = FitSize(turned ? Swapped(stored) : stored, box);
    const PixelSize target = turned ? Swapped(fitted) : fitted; // in the stored orientation

    // Never decode below the target: enlarging a small decode loses detail.
    if (loader.isJpeg)
        for (int shrink : {8, 4, 2})
            if (stored.width / shrink >= target.width && stored.height / shrink >= target.height) {
                image = OpenPicture(source, loader, shrink, context);
                break;
            }

    image = Scale(std::move(image), target, mode, context);
    if (orientation != 1)
        image = UprightPicture(std::move(image), context);
    return PictureInSrgb(std::move(image), context);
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
