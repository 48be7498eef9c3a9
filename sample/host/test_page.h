#pragma once

#include "sample/proof/picture.h"

namespace tavo::sample {

// A sunset over a lake, and a ramp of each ink, two thirds as high as it is wide. It is drawn in integers, so every
// platform gets the same pixels.
Picture TestPage(int32_t width);

}  // namespace tavo::sample
