// The size an image gets when it is scaled to fill a box in one dimension, keeping its shape.
#pragma once

namespace lw {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Scales `source` so that it fills `box` in one dimension and fits in the other. When the source
// is relatively wider than the box (box width / box height < source width / source height) the
// width is the box width and the height is source height * box width / source width, rounded to
// the nearest integer with halves going to the even neighbour; otherwise the height is the box
// height and the width is computed the same way. Smaller images are enlarged. The arithmetic is
// exact (64-bit), and a side that would round to 0 becomes 1. Throws std::invalid_argument when a
// size is not positive.
PixelSize FitSize(PixelSize source, PixelSize box);

// numerator / denominator rounded to the nearest integer, halves to even; both non-negative,
// denominator positive.
long long DivideRoundHalfEven(long long numerator, long long denominator);

} // namespace lw
