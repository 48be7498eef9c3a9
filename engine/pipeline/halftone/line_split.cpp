#include "engine/pipeline/halftone/line_split.h"

#include <algorithm>

#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

// Whether that many input lines, behind `held` output lines, leave a handle with nothing to hold.
bool LeavesNothing(const LineFlow& flow, int64_t lines, int32_t held) {
  const int64_t hundredths = lines * flow.percent;
  return hundredths % kUnscaled == 0 && (hundredths / kUnscaled + held) % flow.processLine == 0;
}

// The first worker's lines must also use up what it holds; 0 when no count up to `share` does.
int64_t FirstShare(const LineFlow& flow, int64_t share) {
  if (flow.heldLines == 0) return share;
  if (flow.heldLines >= flow.processLine) return 0;  // a module that always lags cannot hand over to another handle
  while (share > 0 && !LeavesNothing(flow, share, flow.heldLines)) --share;
  return share;
}

// The buffer line at which the output of an input line begins.
int32_t OffsetOf(const LineFlow& flow, int64_t line) {
  if (line == 0) return 0;
  if (line == flow.lines) return flow.bufferLines;
  return static_cast<int32_t>(std::min<int64_t>(line * flow.percent / kUnscaled + flow.heldLines, flow.bufferLines));
}

}  // namespace

int32_t WholeBlock(const LineFlow& flow) {
  int32_t block = 1;
  while (block < flow.lines && !LeavesNothing(flow, block, 0)) ++block;
  return block;
}

LineShares SplitLines(const LineFlow& flow, int32_t block, int32_t workers) {
  const int64_t share = RoundUp(CeilDiv(flow.lines, workers), block);
  const int64_t firstShare = FirstShare(flow, share);
  if (firstShare == 0) workers = 1;

  LineShares shares;
  for (int32_t i = 0, begin = 0; i < workers; ++i) {
    const int64_t wanted = i == workers - 1 ? flow.lines : firstShare + i * share;
    const auto end = static_cast<int32_t>(std::min<int64_t>(wanted, flow.lines));
    const int32_t offset = OffsetOf(flow, begin);
    shares.Add({.begin = begin, .end = end, .offset = offset, .room = OffsetOf(flow, end) - offset});
    begin = end;
  }
  return shares;
}

}  // namespace tavo
