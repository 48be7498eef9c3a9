// Packing the channels of an 8-bit image into whole pixels.
#pragma once

#include <span>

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

// Packs samples of `sampleBytes` each into pixels of `unitCount` samples: channel c becomes sample unitOf[c] of each
// pixel, and one whose sample is -1 is dropped. What no channel fills is 0. The image then reads the buffer.
Result PackIntoPixels(BandImage& image, const TAVO_RECT& rect, int32_t sampleBytes, std::span<const int32_t> unitOf,
                      int32_t unitCount, ByteBuffer& buffer);

}  // namespace tavo
