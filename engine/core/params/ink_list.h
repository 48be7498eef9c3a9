#pragma once

#include <tavo/types.h>

#include <algorithm>
#include <span>

#include "engine/core/os/bounded_list.h"

namespace tavo {

// Ink or channel codes.
using InkList = BoundedList<int32_t, TAVO_INK_NUM_MAX>;

// The code's first position, or -1.
inline int32_t FindInkIndex(std::span<const int32_t> codes, int32_t code) {
  const auto found = std::ranges::find(codes, code);
  return found == codes.end() ? -1 : static_cast<int32_t>(found - codes.begin());
}

}  // namespace tavo
