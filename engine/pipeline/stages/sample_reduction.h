#pragma once

#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"
#include "engine/pipeline/stages/working_band.h"

namespace tavo {

// Turns the 16-bit samples in `rect` into interleaved 8-bit ones in the buffer, and has `image` describe those. The
// dither that hides the rounding depends on nothing but a pixel's place in the image.
Result ReduceTo8Bits(BandImage& image, const TAVO_RECT& rect, ByteBuffer& buffer);

}  // namespace tavo
