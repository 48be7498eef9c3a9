/*
 * Computes the expected edge images the slow way, one sample at a time. Enlarged repeats pixels,
 * EdgeImage takes the least of each pixel's neighbours and blurs that with normalized Gaussian
 * weights, and Merged weaves the image and its edges into a finer grid. All of them build their
 * result through PlainImage::Of and read through At, which wraps at the borders, so no step needs
 * a case for the edge of the page.
 */
#include "tests/pipeline/edge/plain_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavo::test {
namespace {

PlainImage Eroded(const PlainImage& image, bool wide) {
  return PlainImage::Of(image.width, image.height, image.channels, [&](int32_t x, int32_t y, int32_t c) {
    const uint8_t least = std::min({image.At(x, y - 1, c), image.At(x - 1, y, c), image.At(x, y, c),
                                    image.At(x + 1, y, c), image.At(x, y + 1, c)});
    return wide ? std::min({least, image.At(x - 2, y, c), image.At(x + 2, y, c)}) : least;
  });
}

struct Weight {
  int32_t down;
  int32_t across;
  float value;
};

std::vector<Weight> Weights(PlainBlur blur) {
  // Columns lie half as far apart as rows in the wide case, so 3 rows get 5 columns, and h makes j
  // = 2 weigh the same as i = 1.
  const int32_t columns = blur.wide ? 2 * blur.rows - 1 : blur.rows;
  const float h = blur.wide ? 0.25f : 1, s = blur.sigma;
  std::vector<Weight> weights;
  float sum = 0;
  for (int32_t i = -blur.rows / 2; i <= blur.rows / 2; ++i) {
    for (int32_t j = -columns / 2; j <= columns / 2; ++j) {
      const float power = -(h * j * j + i * i) / (2 * s * s);
      // The roundings to float are part of the result, as the tests compare the final bytes
      // exactly.
      const auto bell = static_cast<float>(std::exp(double{power}));
      weights.push_back({i, j, bell / (s * static_cast<float>(std::sqrt(2 * std::numbers::pi)))});
      sum += weights.back().value;
    }
  }
  // A negative sigma makes both the weights and their sum negative, so the quotients come out
  // positive.
  for (Weight& weight : weights) weight.value /= sum;
  return weights;
}

}  // namespace

PlainImage PlainImage::Of(int32_t width, int32_t height, int32_t channels,
                          const std::function<int32_t(int32_t, int32_t, int32_t)>& sample) {
  PlainImage image{width, height, channels};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The order of these calls is the layout that At reads, and callers that draw random numbers
      // in the callback depend on it too.
      for (int32_t c = 0; c < channels; ++c) image.samples.push_back(static_cast<uint8_t>(sample(x, y, c)));
    }
  }
  return image;
}

uint8_t PlainImage::At(int32_t x, int32_t y, int32_t channel) const {
  // The second remainder handles negative positions: for width 7, -1 gives -1, then 6. Positions
  // several widths outside work as well.
  return samples[((y % height + height) % height * width + (x % width + width) % width) * channels + channel];
}

PlainImage Enlarged(const PlainImage& image, int32_t factorX, int32_t factorY) {
  return PlainImage::Of(image.width * factorX, image.height * factorY, image.channels,
                        [&](int32_t x, int32_t y, int32_t c) { return image.At(x / factorX, y / factorY, c); });
}

PlainImage EdgeImage(const PlainImage& image, PlainBlur blur) {
  const PlainImage eroded = Eroded(image, blur.wide);
  const std::vector<Weight> weights = Weights(blur);
  return PlainImage::Of(image.width, image.height, image.channels, [&](int32_t x, int32_t y, int32_t c) {
    float sum = 0;
    for (const Weight& weight : weights) sum += eroded.At(x + weight.across, y + weight.down, c) * weight.value;
    return static_cast<int32_t>(sum + 0.5f);
  });
}

PlainImage Merged(const PlainImage& image, const PlainImage& edges, int32_t factorX, int32_t factorY) {
  const auto sample = [&](int32_t x, int32_t y, int32_t c) {
    const int32_t column = x % factorX, row = y % factorY;
    // An odd factor leaves its last column or row at 0: for 3, 3 / 2 * 2 = 2, so column 2 is
    // blank. The rest is a checkerboard, with the image where column and row are both even or both
    // odd.
    if (column >= factorX / 2 * 2 || row >= factorY / 2 * 2) return 0;
    return int32_t{(column % 2 == row % 2 ? image : edges).At(x / factorX, y / factorY, c)};
  };
  return PlainImage::Of(image.width * factorX, image.height * factorY, image.channels, sample);
}

}  // namespace tavo::test
