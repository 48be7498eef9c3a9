#pragma once

#include <tavo/halftone_module.h>

#include <cstdint>
#include <vector>

#include "sample/halftone/print_mode.h"
#include "sample/halftone/screen.h"
#include "sample/halftone/separator.h"

namespace sample::halftone {

// What stands behind one handle. It plays one of three roles: it turns pixels into dots, it turns them into ink levels
// (spool type 2, and the main handle of a stacked page), or as a stacked layer it turns such levels into dots.
class Halftoner {
 public:
  explicit Halftoner(const HtInitRecord& record);
  Halftoner(const Halftoner&) = delete;
  Halftoner& operator=(const Halftoner&) = delete;

  const PrintMode& Mode() const { return mode_; }
  const std::vector<uint8_t>& ScreenTables() const { return screenTables_; }
  void ConvertPixel(const uint8_t* pixel, uint8_t* levels) const;

  // Bytes of one line of one ink.
  int64_t LevelBytes() const { return mode_.width; }
  int64_t DotBytes() const { return (int64_t{mode_.width} * mode_.bitsPerDot + 7) / 8; }

  int32_t HeldLines() const { return held_; }
  int32_t NextLine() const { return nextLine_; }
  void MoveTo(int32_t line) {
    nextLine_ = line;
    held_ = repeats_ = 0;
  }

  // Gives the job's next process line. When the job has too few lines left for one, it keeps them and gives none.
  TAVO_RESULT Step(HtLineJob& job, HtPlaneDesc& out);
  void Flush(HtPlaneDesc& out);

 private:
  void HalftoneLayer(const HtLineJob& job, HtPlaneDesc& out) const;
  bool HoldNextLine(HtLineJob& job, int32_t scale);
  uint8_t* HeldLine(int32_t line) { return levels_.data() + line * inks_.size() * mode_.width; }
  void Describe(HtPlaneDesc& out, int32_t firstLine, int32_t lines) const;
  void Put(const HtPlaneDesc& out, int32_t ink, int32_t line, const uint8_t* levels) const;

  PrintMode mode_;
  std::vector<int32_t> inks_;  // that it gives
  Separator separator_;
  Screen screen_;
  std::vector<uint8_t> screenTables_;

  std::vector<uint8_t> levels_;  // room for one process line: each line holds one ink after another
  int32_t held_ = 0;             // lines in there
  int32_t firstHeld_ = 0;        // the page line of the first
  int32_t nextLine_ = 0;         // and of the one that comes next
  int32_t repeats_ = 0;          // how often the last input line is still due
};

}  // namespace sample::halftone
