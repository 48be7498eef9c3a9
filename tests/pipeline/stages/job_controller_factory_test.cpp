// Which job controller a spool type and the print mode's stacked layers call for.
#include <gtest/gtest.h>

#include <optional>

#include "engine/pipeline/stages/direct_raster_job_controller.h"
#include "engine/pipeline/stages/single_halftone_job_controller.h"
#include "engine/pipeline/stages/stacked_halftone_job_controller.h"

namespace tavo {
namespace {

enum class Kind { Single, Stacked, DirectRaster, Unknown };

// A null controller fails all three casts and gives Unknown, so a factory that returns nothing
// fails the comparison instead of crashing. If one of these classes came to derive from another,
// the derived one would have to be tested first.
Kind KindOf(const JobController* controller) {
  if (dynamic_cast<const SingleHalftoneJobController*>(controller)) return Kind::Single;
  if (dynamic_cast<const StackedHalftoneJobController*>(controller)) return Kind::Stacked;
  if (dynamic_cast<const DirectRasterJobController*>(controller)) return Kind::DirectRaster;
  return Kind::Unknown;
}

TEST(JobControllerFactory, ChoosesBySpoolTypeAndLayers) {
  // Ink planes and direct raster ignore the layers. The other spool types give a stacked
  // controller from one layer up, and a single one for 0, -1 or no value.
  const struct {
    int32_t spoolType;
    std::optional<int32_t> layers;
    Kind kind;
  } cases[] = {
      {TAVO_SPOOL_INK_PLANES, 3, Kind::Single},
      {TAVO_SPOOL_DIRECT_RASTER, 0, Kind::DirectRaster},
      {TAVO_SPOOL_DIRECT_RASTER, 4, Kind::DirectRaster},
      {TAVO_SPOOL_INTERLEAVE, 2, Kind::Stacked},
      {TAVO_SPOOL_INTERLEAVE, std::nullopt, Kind::Single},
      {TAVO_SPOOL_FIXED_LINES, 0, Kind::Single},
      {TAVO_SPOOL_LINE_RECORDS, 1, Kind::Stacked},
      {TAVO_SPOOL_FIXED_LINES, -1, Kind::Single},
  };
  for (const auto& each : cases) {
    const std::unique_ptr<JobController> controller = JobController::Create(each.spoolType, each.layers);
    // -99 stands for a missing layer count in the failure text, as no case uses it.
    EXPECT_EQ(KindOf(controller.get()), each.kind) << each.spoolType << ", " << each.layers.value_or(-99);
  }
}

}  // namespace
}  // namespace tavo
