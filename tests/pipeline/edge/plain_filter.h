// The edge filter, sample by sample and with none of the engine's code.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::test {

struct PlainImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;
  std::vector<uint8_t> samples;  // by row, then by pixel

  static PlainImage Of(int32_t width, int32_t height, int32_t channels,
                       const std::function<int32_t(int32_t x, int32_t y, int32_t channel)>& sample);
  // The image repeats itself in both directions.
  uint8_t At(int32_t x, int32_t y, int32_t channel) const;
};

struct PlainBlur {
  int32_t rows = 3;
  bool wide = false;  // the resolutions differ
  float sigma = 1;
};

PlainImage Enlarged(const PlainImage& image, int32_t factorX, int32_t factorY);
// Eroded, then blurred.
PlainImage EdgeImage(const PlainImage& image, PlainBlur blur = {});
PlainImage Merged(const PlainImage& image, const PlainImage& edges, int32_t factorX, int32_t factorY);

}  // namespace tavo::test
