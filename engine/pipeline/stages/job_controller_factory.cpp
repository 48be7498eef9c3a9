#include "engine/pipeline/stages/direct_raster_job_controller.h"
#include "engine/pipeline/stages/job_controller.h"
#include "engine/pipeline/stages/single_halftone_job_controller.h"
#include "engine/pipeline/stages/stacked_halftone_job_controller.h"

namespace tavo {

std::unique_ptr<JobController> JobController::Create(int32_t spoolType, std::optional<int32_t> layerCount) {
  if (spoolType == TAVO_SPOOL_DIRECT_RASTER) return TryMake<DirectRasterJobController>();
  if (spoolType != TAVO_SPOOL_INK_PLANES && layerCount > 0) return TryMake<StackedHalftoneJobController>();
  return TryMake<SingleHalftoneJobController>();
}

}  // namespace tavo
