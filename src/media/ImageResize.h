// Scaling an image file into a box and saving the result: the working copies of image pages and
// the images of a published book are made here.
#pragma once

#include "media/FitSize.h"
#include "media/VipsImage.h"

#include <filesystem>

namespace lw {

// The box every working copy of an image page is fitted into.
inline constexpr PixelSize kImportBox{800, 600};

// Interpolation modes callers may pass. Every mode other than kInterpolationLow scales with the
// library's high-quality kernel; kInterpolationLow uses a linear one.
inline constexpr int kInterpolationDefault = 0;
inline constexpr int kInterpolationLow = 1;
inline constexpr int kInterpolationHigh = 2;

// Decodes `source` (any format the image library reads, whatever its extension says), turned
// upright by its orientation tag, and scales it to exactly FitSize(its upright size, box), in
// sRGB. The result is computed as it is consumed: a JPEG is decoded at the smallest of 1/8, 1/4,
// 1/2 that stays at or above that size. Throws VipsError naming the file when it cannot be read.
VipsPicture DecodeToFit(const std::filesystem::path& source, PixelSize box, int mode);

// The upright size of an image file, reading only its header. Throws VipsError.
PixelSize ImageFileSize(const std::filesystem::path& source);

// Scales `source` into a maxWidth x maxHeight box (see FitSize: it fills the box in one
// dimension, small images are enlarged) and saves it to `destination` with the encoder its
// extension selects. A source that cannot be decoded (missing, not an image, unreadable) throws
// VipsError naming it; so does a failed save, and an extension without encoder throws
// NoImageEncoderError. On any failure no new file is written and an older file at `destination`
// stays as it was. Safe to call from several threads at once, one image per thread.
void ResizeImageFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                     int maxWidth, int maxHeight, int mode);

} // namespace lw
