#include "engine/pipeline/edge/gaussian_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavo {
namespace {

constexpr int32_t kSmallestBlurSize = 3;
constexpr float kRootOfTwoPi = 2.50662827f;

// e to a power of 0 or less. The C libraries' exp differ in the last bit, which would show in the dots; the four basic
// operations do not.
float Exp(float power) {
  constexpr float kUnderflow = -110;  // the result is nearer to 0 than to any other float
  constexpr int kTerms = 18;          // enough for a double, since |rest| < ln 2
  if (power < kUnderflow) return 0;

  const int doublings = static_cast<int>(power / std::numbers::ln2);
  const double rest = power - doublings * std::numbers::ln2;
  double series = 1;
  for (int n = kTerms; n > 0; --n) series = 1 + series * rest / n;
  return static_cast<float>(std::ldexp(series, doublings));
}

}  // namespace

KernelShape KernelShape::For(int32_t blurSize, XY resolution) {
  const int32_t size = std::max(blurSize, kSmallestBlurSize);
  const int32_t rows = size % 2 == 0 ? size - 1 : size;
  return {rows, resolution.x == resolution.y ? rows : 2 * int64_t{rows} - 1};
}

std::vector<float> GaussianKernel(KernelShape shape, float sigma) {
  const float across = shape.IsWide() ? 0.25f : 1.0f;  // a step across is half as long
  std::vector<float> weights;
  float sum = 0;
  for (int32_t row = -shape.rows / 2; row <= shape.rows / 2; ++row) {
    for (int64_t column = -shape.columns / 2; column <= shape.columns / 2; ++column) {
      const auto i = static_cast<float>(row), j = static_cast<float>(column);
      weights.push_back(Exp(-(across * j * j + i * i) / (2 * sigma * sigma)) / (sigma * kRootOfTwoPi));
      sum += weights.back();
    }
  }
  for (float& weight : weights) weight /= sum;
  return weights;
}

}  // namespace tavo
