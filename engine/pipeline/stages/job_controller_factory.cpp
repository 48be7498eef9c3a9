#include "engine/pipeline/stages/direct_raster_job_controller.h"
#include "engine/pipeline/stages/job_controller.h"
#include "engine/pipeline/stages/single_halftone_job_controller.h"
#include "engine/pipeline/stages/stacked_halftone_job_controller.h"

namespace tavo {

// The callers have a message of their own for a controller that could not be made, whatever the reason.
std::unique_ptr<JobController> JobController::Create(int32_t spoolType, std::optional<int32_t> layerCount) noexcept {
  try {
    if (spoolType == TAVO_SPOOL_DIRECT_RASTER) return std::make_unique<DirectRasterJobController>();
    if (spoolType != TAVO_SPOOL_INK_PLANES && layerCount > 0) return std::make_unique<StackedHalftoneJobController>();
    return std::make_unique<SingleHalftoneJobController>();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tavo
