// The edge filter's steps other than the blur. Each makes a new image, and is false when there is no room for it.
#pragma once

#include "engine/pipeline/edge/gaussian_kernel.h"
#include "engine/pipeline/edge/page_image.h"

namespace tavo {

// Repeats every pixel. The factors are at least 1.
[[nodiscard]] bool Enlarge(const PageImage& source, XY factors, PageImage& enlarged);

// Gives every sample the least value within a small cross, and pads the image by half the kernel on every side. For
// both, the page repeats itself without end.
[[nodiscard]] bool Erode(const PageImage& source, KernelShape shape, PageImage& padded);

// Turns every pixel into a block of that many, a checkerboard of the source's value and the blurred one that begins
// with the source's. It is made of whole cells of 2 by 2: an odd factor leaves the last column or row blank.
[[nodiscard]] bool Merge(const PageImage& source, const PageImage& blurred, XY factors, PageImage& merged);

}  // namespace tavo
