#pragma once

#include <cstdint>
#include <span>

#include "engine/output/controllers/output_controller.h"

namespace tavo {

// What spool types 6 and 7 share: their streams have an entry for every ink on every line of the page, printed or not.
class LineOutputController : public OutputController {
 public:
  Result StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) override;
  Result HtBandOut(const Band& /*band*/) override { return TAVO_ERR_PARAM_NOT_SUPPORT; }

 protected:
  // The first step of StartPage: publishes the page's sizes for the commands that open it.
  virtual Result MeasurePage() = 0;
  // Writes the entry of the ink at that position of the line. `dots` is empty when the band has none for it.
  virtual Result WriteEntry(int32_t position, std::span<const uint8_t> dots) = 0;

  // Fills the page with blank lines down to `end`. After a failure, another call goes on at the entry that failed.
  Result WriteBlankLines(int32_t end, int32_t inkCount);
  // Writes `lineCount` lines of the planes as the page's lines from `firstLine` on.
  Result WriteDotLines(const HtPlaneDesc& planes, int32_t firstLine, int32_t lineCount, std::span<const int32_t> inks);

  int32_t LinesWritten() const { return linesWritten_; }

 private:
  int32_t linesWritten_ = 0;
  int32_t entriesWritten_ = 0;  // of the next line
};

}  // namespace tavo
