// Packing the channels of an 8-bit image into whole pixels.
#pragma once

#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"
#include "engine/pipeline/stages/working_band.h"

namespace tavo {

// Gives the image these channels, in this order. One that it lacks has no plane, and the others are dropped.
void SelectChannels(BandImage& image, const InkList& channels);

enum class PixelAccess { ReadOnly, Writable };

// Leaves the image with pixels of one byte for each channel, which is 0 where there was no plane. They are copied into
// the buffer only when they are not like that already, or must be writable and are the host's.
Result InterleaveChannels(BandImage& image, const TAVO_RECT& rect, PixelAccess access, ByteBuffer& buffer);

}  // namespace tavo
