/*
 * Picks the output controller subclass for a spool type, so that callers work through the base
 * interface alone.
 */
#include "engine/core/os/memory.h"
#include "engine/output/controllers/direct_raster_output_controller.h"
#include "engine/output/controllers/lacestep_output_controller.h"
#include "engine/output/controllers/output_controller.h"
#include "engine/output/controllers/type6_output_controller.h"
#include "engine/output/controllers/type7_output_controller.h"

namespace tavo {

std::unique_ptr<OutputController> OutputController::Create(int32_t spoolType) {
  switch (spoolType) {
    case TAVO_SPOOL_DIRECT_RASTER:
      return TryMake<DirectRasterOutputController>();
    case TAVO_SPOOL_LINE_RECORDS:
      return TryMake<Type6OutputController>();
    case TAVO_SPOOL_FIXED_LINES:
      return TryMake<Type7OutputController>();
    default:
      // Any value not named above ends up here, unknown ones included, so a bad spool type is not
      // reported by this function.
      return TryMake<LacestepOutputController>();
  }
}

}  // namespace tavo
