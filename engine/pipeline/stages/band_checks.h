#pragma once

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/pipeline/image/band.h"

namespace tavo {

// Whether a clip stands for the whole of its band.
bool IsUnclipped(const TAVO_RECT& clip);

// Checks a band's records against its page, and logs the first rule that they break.
class BandChecks : private ErrorReporter {
 public:
  BandChecks(const HSCtrl& job, ApiTraceLogger* logger) : ErrorReporter(logger), job_(job) {}

  // In skip mode the areas have been scaled down, and `hostAreas` are those that describe the host's memory. A band
  // that passes can be read, at every pixel of its band rectangles, without leaving that memory.
  Result Check(const Band& band, std::span<const AREA_INFO> hostAreas) const;

 private:
  Result CheckCounts(const Band& band) const;
  Result CheckBandRect(const Band& band, int32_t i) const;
  Result CheckClip(const Band& band, int32_t i) const;
  Result CheckAreaIndex(const Band& band, int32_t i) const;
  Result CheckPlanes(const Band& band, int32_t i) const;
  Result CheckLines(const BANDBMP_INFO2& bitmap, const TAVO_RECT& hostRect, int32_t i) const;

  const HSCtrl& job_;
};

}  // namespace tavo
