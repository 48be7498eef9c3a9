#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/os/memory.h"
#include "engine/output/controllers/line_output_controller.h"

namespace tavo {

// Spool type 7. Each line of each ink that the page uses is sent as it was halftoned, cut or padded to one width, so
// the commands that open the page can announce its size.
class Type7OutputController final : public LineOutputController {
 public:
  Result PreparePage(HSCtrl& job) override;
  Result BandOut(const HalftoneOutput& band, const InkOrder& inks, bool last) override;

 private:
  // Which kinds of ink the page uses.
  struct InkUse {
    bool color = false;
    bool white = false;
    bool special = false;
  };

  Result MeasurePage() override;
  Result WriteEntry(int32_t position, std::span<const uint8_t> dots) override;
  Result FinishPage(bool aborted, int32_t bannerMode) override;

  Result SelectInks(const HSCtrl& job);
  Result BuildOutputInkList(const InkUse& use);
  Result SetPageDataSize(int32_t lineLimit, int32_t lineBytes);
  Result WriteLines(const HtPlaneDesc& planes, int32_t firstLine, int32_t lineCount);
  Result FillToLimit();

  InkList inkSet_;
  std::array<InkList, TAVO_CONV_NUM_MAX> convInks_;
  InkList outputInks_;
  int32_t lineLimit_ = 0;
  ByteBuffer blankLine_;  // as long as every line of the page
};

}  // namespace tavo
