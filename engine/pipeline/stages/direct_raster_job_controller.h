#pragma once

#include <array>

#include "engine/pipeline/stages/job_controller.h"

namespace tavo {

class DirectRasterOutputController;

// For spool type 5, whose printer takes whole-tone pixels. It halftones only to count dots, while raster output is on.
class DirectRasterJobController final : public JobController {
 public:
  Result Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) override;

 private:
  Result PrintBand(WorkingBand& band) override;
  Result FlushHalftone() override;

  Result PackForPrinter(WorkingBand& band);
  Result PackForModule(WorkingBand& band, const WorkingBand& original);
  Result CountDots(WorkingBand& band);
  DirectRasterOutputController& RasterOutput() const;

  bool stacked_ = false;
  std::array<ByteBuffer, TAVO_IMAGE_NUM_MAX> printerPixels_;
  std::array<ByteBuffer, TAVO_IMAGE_NUM_MAX> modulePixels_;
};

}  // namespace tavo
