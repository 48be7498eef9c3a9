#pragma once

#include "engine/pipeline/halftone/halftone_processor.h"

namespace tavo {

// One layer: each conversion has one handle for each worker, which halftones, or for spool type 2 only converts.
class SingleHalftoneProcessor final : public HalftoneProcessor {
 public:
  Result EndPage() override;

 private:
  bool WantsDumps() const override;
  Result ChooseLayers() override { return TAVO_OK; }
  Result StartHandles() override;
  Result InitializeModule();
  Result StartDumps() override;

  BandScale ScaleOf(const IMAGE_INFO& image, int32_t height) const override;
  Result AllocConvBuffer(int32_t conv, int32_t lines) override;
  int32_t BlockOf(const LineFlow& flow) const override { return WholeBlock(flow); }
  Result SetJob(HalftoneWorker& worker, int32_t conv, const HtLineJob& job) override;
  bool HasWorkLeft(const HalftoneWorker& worker, int64_t steps) const override;
  Result ProcessLines(HalftoneWorker& worker) override;
  Result HalftoneLines(HalftoneWorker& worker) const;
  Result ConvertLines(HalftoneWorker& worker) const;
  using LineEntry = decltype(&HTIF_DoHalftone);
  Result ProcessEachConv(HalftoneWorker& worker, LineEntry process) const;
  Result PullRemainder(HalftoneWorker& worker) override;
  void DumpConverted(const HalftoneOutput& output) override;
};

}  // namespace tavo
