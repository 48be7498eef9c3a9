/*
 * Rearranges an image's channels, by reordering plane pointers or by copying samples into a buffer
 * as whole pixels. SelectChannels touches only the pointers. InterleaveChannels copies single
 * bytes, and PackIntoPixels samples of a given size; after a copy the image reads the buffer,
 * which must therefore outlive that use.
 */
#include "engine/pipeline/stages/channel_interleave.h"

#include <cstring>

namespace tavo {
namespace {

// Three channels are packed if the pixel step is 3 and their planes start at p, p + 1 and p + 2,
// in channel order. Padding at the end of a line doesn't matter.
bool IsPacked(const BandImage& image) {
  if (image.info.bytes_for_next_pixel != image.channels.Count() || !image.planes[0]) return false;
  for (int32_t c = 1; c < image.channels.Count(); ++c) {
    if (image.planes[c] != image.planes[c - 1] + 1) return false;
  }
  return true;
}

void PackLine(const BandImage& image, ptrdiff_t line, int32_t width, uint8_t* out) {
  const ptrdiff_t inStep = image.info.bytes_for_next_pixel;
  const ptrdiff_t outStep = image.channels.Count();
  for (int32_t c = 0; c < outStep; ++c) {
    const uint8_t* const in = image.planes[c] ? image.planes[c] + line * image.bytesPerLine : nullptr;
    for (int32_t x = 0; x < width; ++x) out[x * outStep + c] = in ? in[x * inStep] : 0;
  }
}

}  // namespace

void SelectChannels(BandImage& image, const InkList& channels) {
  // Filled apart from the old list, since writing in place could overwrite planes still to be
  // read. Entries that no channel reaches stay null.
  PlaneList planes{};
  for (int32_t c = 0; c < image.channels.Count(); ++c) {
    const int32_t position = FindInkIndex(channels, image.channels[c]);
    if (position >= 0) planes[position] = image.planes[c];
  }
  image.channels = channels;
  image.planes = planes;
}

Result InterleaveChannels(BandImage& image, const TAVO_RECT& rect, PixelAccess access, ByteBuffer& buffer) {
  const bool packed = IsPacked(image);
  if (packed && (access == PixelAccess::ReadOnly || image.ownPixels == image.planes[0])) return TAVO_OK;
  if (!buffer.Reserve(CheckedSize({Width(rect), image.channels.Count(), Height(rect)}))) return TAVO_ERR_MEMORY;

  const ptrdiff_t lineBytes = Width(rect) * image.channels.Count();
  for (ptrdiff_t line = 0; line < Height(rect); ++line) {
    uint8_t* const out = buffer.Data() + line * lineBytes;
    // Packed pixels get this far only if the caller means to write to them and they are not yet
    // the image's own.
    if (packed) {
      std::memcpy(out, image.planes[0] + line * image.bytesPerLine, lineBytes);
    } else {
      PackLine(image, line, Width(rect), out);
    }
  }
  image.MoveTo(buffer.Data(), Width(rect));
  return TAVO_OK;
}

Result PackIntoPixels(BandImage& image, const TAVO_RECT& rect, int32_t sampleBytes, std::span<const int32_t> unitOf,
                      int32_t unitCount, ByteBuffer& buffer) {
  if (Width(rect) <= 0 || Height(rect) <= 0) return TAVO_OK;
  const auto lineBytes = CheckedSize({Width(rect), unitCount, sampleBytes});
  if (!lineBytes || !buffer.ReserveZeroed(CheckedSize({*lineBytes, Height(rect)}))) return TAVO_ERR_MEMORY;

  const ptrdiff_t inStep = image.info.bytes_for_next_pixel;
  const ptrdiff_t outStep = ptrdiff_t{unitCount} * sampleBytes;
  PlaneList planes{};
  for (int32_t c = 0; c < image.channels.Count(); ++c) {
    // A channel beyond the end of unitOf is dropped like one marked -1, and its plane ends up
    // null.
    const int32_t unit = c < CountOf(unitOf) ? unitOf[c] : -1;
    if (unit < 0 || unit >= unitCount || !image.planes[c]) continue;
    // The list of planes stays in channel order; only the place within the pixel follows the unit.
    // With 4 units of 2 bytes a pixel takes 8 bytes, and unit 2 starts at byte 4.
    uint8_t* const to = buffer.Data() + ptrdiff_t{unit} * sampleBytes;
    for (ptrdiff_t line = 0; line < Height(rect); ++line) {
      const uint8_t* const in = image.planes[c] + line * image.bytesPerLine;
      uint8_t* const out = to + line * *lineBytes;
      for (ptrdiff_t x = 0; x < Width(rect); ++x) std::memcpy(out + x * outStep, in + x * inStep, sampleBytes);
    }
    planes[c] = to;
  }
  image.planes = planes;
  image.ownPixels = buffer.Data();
  image.info.bytes_for_next_pixel = static_cast<int32_t>(outStep);
  image.bytesPerLine = *lineBytes;
  return TAVO_OK;
}

}  // namespace tavo
