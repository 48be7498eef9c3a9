#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavo::sample {

// What the bytes of a pixel mean. The numbers are those of the stream.
enum class ToneKind : uint8_t {
  Cmyk = 0,
  Rgb = 1,       // with an unused fourth byte
  Inks = 2,      // one for each ink of the printer
  Composed = 3,  // four colours and two special inks
};

// Up to 64 lines of whole-tone pixels, as spool type 5 sends them. Places and sizes are in image pixels.
struct ToneChunk {
  int32_t resolution = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  ToneKind kind = ToneKind::Cmyk;
  int32_t pixelBytes = 0;  // a multiple of four: zeros fill a pixel up
  std::vector<uint8_t> pixels;

  // From the chunk's own corner.
  std::span<const uint8_t> Pixel(int32_t x, int32_t y) const {
    return std::span(pixels).subspan((static_cast<size_t>(y) * width + x) * pixelBytes, pixelBytes);
  }
};

}  // namespace tavo::sample
