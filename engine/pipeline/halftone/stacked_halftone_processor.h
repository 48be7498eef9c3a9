#pragma once

#include "engine/pipeline/halftone/halftone_processor.h"

namespace tavo {

// Several layers: a main handle converts colours to ink data, which each layer halftones with a handle of its own.
class StackedHalftoneProcessor final : public HalftoneProcessor {
 public:
  // A switchable processor gathers the module's screen tables at each page start, and halftones only those pages for
  // which raster output is selected.
  StackedHalftoneProcessor(bool stacked, bool switchable);

  Result EndPage() override { return TAVO_OK; }
  bool LimitsInk(const IMAGE_INFO& image) const override;
  Result ApplyInkLimit(uint8_t* pixels, const IMAGE_INFO& image, int32_t lineBytes, int32_t lines) override;
};

}  // namespace tavo
