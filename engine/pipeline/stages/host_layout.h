// How a page's pixels lie in the host's memory. In skip mode that is not what the validated description says.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "engine/core/job/hs_ctrl.h"
#include "engine/core/os/arithmetic.h"

namespace tavo {

// The first sample of each channel.
using PlaneList = std::array<const uint8_t*, TAVO_INK_NUM_MAX>;

// One pixel and one line in this many is kept.
inline int64_t SkipFactor(const HSCtrl& job) { return int64_t{job.BandSkip()} + 1; }

struct HostLayout {
  int32_t pixelStep;  // bytes_for_next_pixel as the host gave it
  int32_t sampleBytes;
  int64_t pixelBits;  // what a pixel takes up in the line of a plane

  int64_t BytesFor(int32_t pixels) const {
    return pixelBits % CHAR_BIT == 0 ? pixelBits / CHAR_BIT * pixels : CeilDiv(pixelBits * pixels, CHAR_BIT);
  }
};

inline HostLayout HostLayoutOf(const HSCtrl& job, int32_t image) {
  const auto step = static_cast<int32_t>(job.Images()[image].bytes_for_next_pixel / SkipFactor(job));
  if (job.IsHalftoneDirect()) return {step, 1, std::max(job.HalftonedBits(), 1)};

  const int32_t sampleBytes = Has16BitSamples(job.Images()[image]) ? sizeof(uint16_t) : sizeof(uint8_t);
  return {step, sampleBytes, int64_t{std::max(step, sampleBytes)} * CHAR_BIT};
}

}  // namespace tavo
