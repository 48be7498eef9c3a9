#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sample::halftone {

// The ordered dither of one layer. A dot depends on nothing but its level and its place on the page.
class Screen {
 public:
  Screen(int32_t layer, int32_t bitsPerDot);

  // Turns the levels of page line y into packed dots.
  void Dither(const uint8_t* levels, int32_t width, int32_t ink, int32_t y, uint8_t* dots) const;
  // As HTIF_GetSlut hands them out.
  std::vector<uint8_t> Tables(int32_t sequenceWord) const;

 private:
  static constexpr int32_t kSide = 8;
  static constexpr int32_t kSteps = kSide * kSide;
  using Row = std::array<uint8_t, kSide>;

  template <int32_t kBits>
  void Pack(const uint8_t* levels, int32_t width, Row thresholds, uint8_t* dots) const;

  int32_t bitsPerDot_;
  std::array<Row, kSide> thresholds_;
  std::array<uint8_t, 256> steps_;  // for each level: kSteps of them make one dot size
};

}  // namespace sample::halftone
