/*
 * Writes a page as a stream of entries, one for each ink on each line, and keeps count of how far
 * it has got. StartPage measures the page before the base sends the opening commands, which read
 * those sizes. After that, WriteDotLines writes a band's lines and WriteBlankLines fills up to a
 * given line. Both go through WriteEntry and share the two counters, which StartPage sets to zero.
 */
#include "engine/output/controllers/line_output_controller.h"

#include <vector>

#include "engine/core/os/arithmetic.h"

namespace tavo {

Result LineOutputController::StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) {
  SetJobInfo(&job);
  linesWritten_ = entriesWritten_ = 0;
  TAVO_TRY(MeasurePage());
  TAVO_TRY(PutEndMarker());
  TAVO_TRY(OutputController::StartPage(job, inks, bannerMode));
  return WaitDrained();
}

Result LineOutputController::WriteBlankLines(int32_t end, int32_t inkCount) {
  for (; linesWritten_ < end; ++linesWritten_, entriesWritten_ = 0) {
    for (; entriesWritten_ < inkCount; ++entriesWritten_) TAVO_TRY(WriteEntry(entriesWritten_, {}));
  }
  return TAVO_OK;
}

Result LineOutputController::WriteDotLines(const HtPlaneDesc& planes, int32_t firstLine, int32_t lineCount,
                                           std::span<const int32_t> inks) {
  // linesWritten_ counts up to this sum, so it must fit in 32 bits.
  TAVO_REQUIRE(ToInt32(int64_t{firstLine} + lineCount), TAVO_ERR_PARAM);
  std::vector<int32_t> planeOf;
  planeOf.reserve(inks.size());
  // The lookup is done once for all lines. A negative index marks an ink without a plane, which
  // still gets an entry, only an empty one.
  for (const int32_t ink : inks) planeOf.push_back(FindInkIndex(InksOf(planes), ink));
  const int32_t lineBytes = InkLineBytes(planes);

  linesWritten_ = firstLine;
  for (int32_t line = 0; line < lineCount; ++line, ++linesWritten_) {
    for (entriesWritten_ = 0; entriesWritten_ < CountOf(inks); ++entriesWritten_) {
      const int32_t plane = planeOf[entriesWritten_];
      TAVO_TRY(WriteEntry(entriesWritten_, AsSpan(plane >= 0 ? InkLine(planes, plane, line) : nullptr, lineBytes)));
    }
    entriesWritten_ = 0;
  }
  return TAVO_OK;
}

}  // namespace tavo
