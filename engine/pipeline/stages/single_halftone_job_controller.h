#pragma once

#include <array>

#include "engine/core/diagnostics/raw_image_dump.h"
#include "engine/pipeline/stages/job_controller.h"

namespace tavo {

// For a print mode without stacked layers, and for spool type 2.
class SingleHalftoneJobController final : public JobController {
 public:
  Result Prepare() override;
  Result Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) override;
  Result Terminate() override;

  Result StartJob() override;
  Result EndPage(int32_t pageFlag) override;

 private:
  Result SendLines(const HalftoneOutput& lines, bool flushed) override;
  Result StartDumps() override;

  void Dump(const HalftoneOutput& lines);

  std::array<RawImageDump, TAVO_OUTGROUP_NUM_MAX> dumps_;  // of each output group's dots
  int32_t dumpLines_ = 0;
};

}  // namespace tavo
