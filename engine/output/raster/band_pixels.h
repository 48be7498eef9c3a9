// From a band's images to the one block of pixels that a direct raster printer takes. The view points into the band
// itself where it can, and else into `buffer`. Nothing outside the band's areas is read.
#pragma once

#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"
#include "engine/output/raster/raster_band_view.h"
#include "engine/pipeline/image/band.h"

namespace tavo {

inline constexpr int32_t kColorBytes = 4;
inline constexpr int32_t kComposedBytes = 6;

// Whether an ink-direct image with that many channels gives composed pixels their colours.
constexpr bool HoldsComposedColors(int32_t channelCount) {
  return channelCount == kColorBytes || channelCount == kComposedBytes;
}

// Whether the printer has pixels for an image of that data type alone: RGB, CMYK and ink-direct.
bool HasPixelType(const IMAGE_INFO& image);
// Whether it is an ink-direct image of a single ink, which the printer takes only among composed pixels.
bool IsLoneInk(const IMAGE_INFO& image);

// Whether composition takes anything from the image: the colours of a CMYK image or of an ink-direct one of four or six
// channels, or the one special ink of a single channel.
bool IsComposable(const IMAGE_INFO& image);

// The pixels of the band's only image, which has a pixel type and is not a lone ink.
Result ViewPixels(const Band& band, ByteBuffer& buffer, RasterBandView* view);

// Six-byte pixels in the first image's area: four colours from one image, and two special inks from images of their
// own. Each image is laid from that area's corner on.
Result ComposePixels(const Band& band, ByteBuffer& buffer, RasterBandView* view);

}  // namespace tavo
