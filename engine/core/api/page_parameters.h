#pragma once

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/job/hs_ctrl.h"

namespace tavo {

// Works out the parameters that follow from a page. It sees the host's records before they are validated, and passes
// over what is wrong with them, so that the validation gets to report it.
class PageParameters : private ErrorReporter {
 public:
  PageParameters(CPRTInfoSet& parameters, ApiTraceLogger& logger, const PageRecords& page);

  // Takes the paper and the group count from `base`, and leaves the paper size that the rules arrive at in it.
  Result SetPageParameters(BASE_INFO& base);

 private:
  Result SetOnePassLayers(int32_t groupCount);
  Result SetPaper(const BASE_INFO& base);
  Result ReadPaperBack(BASE_INFO& base);
  Result SetOutputSize();
  Result ClassifySpecialInks();
  Result PrintsAnyOf(std::span<const int32_t> inks, bool* prints) const;

  CPRTInfoSet& parameters_;
  std::span<const IMAGE_INFO> images_;
  std::span<const CONV_INFO> convs_;
};

}  // namespace tavo
