#include "engine/pipeline/stages/stacked_halftone_job_controller.h"

#include "engine/output/controllers/output_controller.h"
#include "engine/pipeline/halftone/stacked_halftone_processor.h"

namespace tavo {

Result StackedHalftoneJobController::Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) {
  TAVO_TRY(AdoptProcessor(TryMake<StackedHalftoneProcessor>(/*stacked=*/true, /*switchable=*/false)));
  return OpenOutput(spoolType, spoolFunction, user);
}

Result StackedHalftoneJobController::BridgeGap(int32_t previousEnd, int32_t firstLine) {
  TAVO_TRY(JobController::BridgeGap(previousEnd, firstLine));
  if (firstLine > previousEnd) TAVO_TRY(WithOrigin(Output()->Feed(previousEnd, firstLine), ERR_FROM_OUTPUT));
  return JobController::BridgeGap(previousEnd, firstLine);  // the module is asked for held lines after the feed as well
}

}  // namespace tavo
