#pragma once

#include <cstdint>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/thread.h"

namespace tavo {

inline constexpr int32_t kUnscaled = 100;

// How a band's input lines turn into output lines.
struct LineFlow {
  int32_t lines = 0;            // input lines
  int32_t percent = kUnscaled;  // output lines for 100 input lines
  int32_t processLine = 1;      // the module emits lines in multiples of this, and holds back the rest
  int32_t heldLines = 0;        // output lines that the first worker's handles hold from the band before
  int32_t bufferLines = 0;      // output lines that the band's buffers hold
};

// One worker's part of a band.
struct LineShare {
  int32_t begin = 0;  // input lines, counted from the top of the clip
  int32_t end = 0;
  int32_t offset = 0;  // the first buffer line that the worker may fill...
  int32_t room = 0;    // ...and how many
};

using LineShares = BoundedList<LineShare, kMaxThreads>;

// The fewest input lines that make whole process lines; all of them when no count does.
int32_t WholeBlock(const LineFlow& flow);

// One share for each worker, in page order and in multiples of `block` input lines; the last ones may be empty. Only
// the last share with lines leaves any held back. Where no split achieves that, there is a single share.
LineShares SplitLines(const LineFlow& flow, int32_t block, int32_t workers);

}  // namespace tavo
