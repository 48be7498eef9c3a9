#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/pipeline/halftone/tone_curve.h"

namespace tavo {

struct DerivedInkSettings {
  int32_t percent = 0;            // of the other inks' total amount
  std::vector<CurvePair> curves;  // one for each ink; these three go by position in the ink set
  std::vector<int32_t> weights;
  std::vector<int32_t> coefficients;
  int32_t divisor = 1;  // of the coefficients; not 0
  std::vector<int32_t> inkSet;
  std::vector<int32_t> inkOrder;    // the inks that the page prints
  std::vector<int32_t> sourceInks;  // the order of the converted planes

  bool operator==(const DerivedInkSettings&) const = default;
};

// The ink whose level at each pixel is computed from the levels of all the others.
class DerivedInk {
 public:
  using Trace = std::function<void(const std::string& line)>;

  explicit DerivedInk(const DerivedInkSettings& settings);

  const DerivedInkSettings& Settings() const { return settings_; }
  // Its place among the converted planes; -1 when the page derives no ink.
  int32_t Plane() const { return plane_; }
  bool AppliesTo(int32_t inkCount) const { return plane_ >= 0 && std::ssize(amounts_) == inkCount; }

  // Overwrites the derived ink's line. There is one line for each ink, and AppliesTo holds for their number.
  void Derive(std::span<uint8_t* const> lines, int32_t width, const Trace& trace = {}) const;

 private:
  DerivedInkSettings settings_;
  int32_t plane_ = -1;
  std::vector<std::array<uint16_t, kLevelCount>> amounts_;  // what each level of each plane adds
  InkCurveTables tables_;                                   // of the derived ink
};

}  // namespace tavo
