#pragma once

#include "engine/pipeline/stages/job_controller.h"

namespace tavo {

// For a print mode with stacked layers. It has the paper fed over the lines that no band covers.
class StackedHalftoneJobController final : public JobController {
 public:
  Result Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) override;

 private:
  Result BridgeGap(int32_t previousEnd, int32_t firstLine) override;
};

}  // namespace tavo
