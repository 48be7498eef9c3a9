#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/os/result.h"
#include "engine/pipeline/halftone/tone_curve.h"

namespace tavo {

// Caps the total ink of a pixel, by scaling all its inks down alike on their tone curves.
class InkLimiter {
 public:
  // One curve for each ink. An ink without a weight counts in full. A negative percentage switches the limit off.
  Result Setup(int32_t limitPercent, std::span<const int32_t> weights, std::span<const CurvePair> curves);
  bool IsOn() const { return limitPercent_ >= 0; }

  // Limits one pixel in place; true when it was above the limit. Levels beyond the inks that were set up are left out.
  bool Apply(std::span<uint8_t> levels) const;

 private:
  struct Ink {
    InkLevelTables tables;
    std::array<uint32_t, kLevelCount> weighted;
  };

  int32_t limitPercent_ = -1;
  std::vector<Ink> inks_;
};

}  // namespace tavo
