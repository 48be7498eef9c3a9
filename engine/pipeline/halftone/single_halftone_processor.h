#pragma once

#include "engine/pipeline/halftone/halftone_processor.h"

namespace tavo {

// One layer: each conversion has one handle for each worker, which halftones, or for spool type 2 only converts.
class SingleHalftoneProcessor final : public HalftoneProcessor {
 public:
  Result EndPage() override;
};

}  // namespace tavo
