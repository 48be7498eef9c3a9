#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/os/memory.h"
#include "engine/output/controllers/line_output_controller.h"

namespace tavo {

// Spool type 6. Each ink of each line is a header that names the ink, then a record for each bit plane that has dots.
// Stacked layers are merged first.
class Type6OutputController final : public LineOutputController {
 public:
  Result StartJob() override;
  Result EndJob() override;
  Result BandOut(const HalftoneOutput& band, const InkOrder& inks, bool last) override;

 private:
  Result MeasurePage() override;
  Result WriteEntry(int32_t position, std::span<const uint8_t> dots) override;
  Result FinishPage(bool aborted, int32_t bannerMode) override;

  Result PublishJobName();
  Result PublishOutputSize(std::optional<int32_t> resolutionX, std::optional<int32_t> resolutionY, int32_t ratioX,
                           int32_t ratioY);
  // Makes `groupsMerged_` the band with one group in each layer.
  Result MergeGroups(const HalftoneOutput& band);
  Result MergeLayers(const HalftoneOutput& band, HtPlaneDesc& planes);
  Result WriteLines(const HtPlaneDesc& planes, std::span<const int32_t> inks);
  Result FillToPageEnd();
  void ReadInkIds();
  int32_t InkIdCount() const;

  // Read once for each band, and for the fill
  std::span<const uint8_t> inkIds_;
  bool oneBitDots_ = false;

  ByteBuffer records_;  // those of one entry
  ByteBuffer merged_;   // a whole band
  HalftoneOutput groupsMerged_;
  ByteBuffer groupPlanes_;  // its planes, layer after layer
};

}  // namespace tavo
