#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <span>

namespace tavo {

// For rectangles that have been checked.
constexpr int32_t Width(const TAVO_RECT& rect) { return rect.right - rect.left; }
constexpr int32_t Height(const TAVO_RECT& rect) { return rect.bottom - rect.top; }

// One band on its way down the pipeline. It owns nothing, and lasts for one call.
struct Band {
  std::span<const AREA_INFO> areas;
  std::span<const BANDBMP_INFO2> bitmaps;  // bitmap i holds image i, and has a plane pointer for each of its channels
  std::span<const IMAGE_INFO> images;
  int32_t convCount = 0;
};

}  // namespace tavo
