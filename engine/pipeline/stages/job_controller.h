#pragma once

#include <memory>
#include <optional>

#include "engine/pipeline/stages/processing_stage.h"

namespace tavo {

// The stage that carries a job from page start to the host, through a halftone processor and an output controller.
class JobController : public ProcessingStage {
 public:
  // The variant for a spool type and the print mode's number of stacked layers. Null when memory runs out.
  static std::unique_ptr<JobController> Create(int32_t spoolType, std::optional<int32_t> layerCount);
};

}  // namespace tavo
