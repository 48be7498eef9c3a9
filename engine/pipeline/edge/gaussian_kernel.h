#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/edge/page_image.h"

namespace tavo {

// How far the blur reaches. Both numbers are odd.
struct KernelShape {
  int32_t rows;
  int64_t columns;

  // The blur size is rounded down to an odd number of at least 3. Unequal resolutions are taken to be twice as fine
  // across as down, whatever they are.
  static KernelShape For(int32_t blurSize, XY resolution);
  bool IsWide() const { return columns != rows; }
};

// The weights, row by row, for a sigma other than 0. They add up to 1, and are the same to the bit on every platform.
std::vector<float> GaussianKernel(KernelShape shape, float sigma);

}  // namespace tavo
