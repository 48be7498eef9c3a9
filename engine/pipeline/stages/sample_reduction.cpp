#include "engine/pipeline/stages/sample_reduction.h"

#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

// Some number of steps of the dither's random sequence, which takes one for each pixel of each line of the image.
struct DitherSteps {
  uint32_t factor = 1;
  uint32_t addend = 0;

  uint32_t From(uint32_t state) const { return state * factor + addend; }
  DitherSteps Then(const DitherSteps& next) const { return {factor * next.factor, next.From(addend)}; }

  // By repeated squaring, so that a band far down the page costs no more than the first.
  DitherSteps Times(uint32_t count) const {
    DitherSteps total;
    for (DitherSteps power = *this; count != 0; count /= 2, power = power.Then(power)) {
      if (count % 2 != 0) total = total.Then(power);
    }
    return total;
  }
};

constexpr uint32_t kFirstState = 111;
constexpr DitherSteps kNextPixel{48828125, 1};

uint8_t Reduce(uint32_t sample, uint32_t state) {
  return static_cast<uint8_t>((sample - (sample >> 8) + (state >> 24)) >> 8);
}

void ReduceLine(const BandImage& image, ptrdiff_t line, int32_t width, uint32_t state, uint8_t* out) {
  const int32_t channelCount = image.channels.Count();
  const PlaneList planes = image.planes;  // a local copy, which the stores cannot alias
  const ptrdiff_t step = image.info.bytes_for_next_pixel;
  const ptrdiff_t start = line * image.bytesPerLine;
  for (int32_t x = 0; x < width; ++x, state = kNextPixel.From(state)) {
    for (int32_t c = 0; c < channelCount; ++c) {
      *out++ = planes[c] ? Reduce(LoadLittle<uint16_t>(planes[c] + start + x * step), state) : 0;
    }
  }
}

}  // namespace

Result ReduceTo8Bits(BandImage& image, const TAVO_RECT& rect, ByteBuffer& buffer) {
  if (!buffer.Reserve(CheckedSize({Width(rect), image.channels.Count(), Height(rect)}))) return TAVO_ERR_MEMORY;

  const ptrdiff_t lineBytes = Width(rect) * image.channels.Count();
  const DitherSteps nextLine = kNextPixel.Times(image.info.image_size_x);
  uint32_t state = nextLine.Times(rect.top).Then(kNextPixel.Times(rect.left)).From(kFirstState);
  for (int32_t line = 0; line < Height(rect); ++line, state = nextLine.From(state)) {
    ReduceLine(image, line, Width(rect), state, buffer.Data() + line * lineBytes);
  }
  image.info.data_type = -image.info.data_type;
  image.MoveTo(buffer.Data(), Width(rect));
  return TAVO_OK;
}

}  // namespace tavo
