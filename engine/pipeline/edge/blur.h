#pragma once

#include <cstdint>
#include <span>

#include "engine/core/os/result.h"
#include "engine/pipeline/edge/gaussian_kernel.h"
#include "engine/pipeline/edge/page_image.h"

namespace tavo {

inline constexpr int32_t kBlurThreads = 4;

// Fills `blurred` from `padded`, which is larger by half the kernel on every side. Each sample is the float sum of its
// neighbours times their weights, added in the order of the weights, and rounded half up. After a failure, of memory or
// of a thread, `blurred` is incomplete.
Result Blur(const PageImage& padded, KernelShape shape, std::span<const float> weights, PageImage& blurred);

}  // namespace tavo
