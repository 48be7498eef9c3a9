#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo::sample {

// Laid out as the engine takes RGB: the fourth byte is not used.
struct Pixel {
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;
  uint8_t unused = 255;
};

struct Picture {
  // White.
  Picture(int32_t columns, int32_t rows) : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows) {}

  Pixel& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Pixel& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int32_t width;
  int32_t height;
  std::vector<Pixel> pixels;
};

}  // namespace tavo::sample
