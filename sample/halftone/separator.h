#pragma once

#include <tavo/halftone_module.h>

#include <cstdint>
#include <vector>

#include "sample/halftone/print_mode.h"

namespace sample::halftone {

// Turns an image's pixels into ink levels.
class Separator {
 public:
  // The mode must outlive the separator.
  explicit Separator(const PrintMode& mode);

  // One output line of one ink, from the job's line of that index.
  void Separate(const HtLineJob& job, int32_t line, int32_t ink, uint8_t* levels) const;
  // For one pixel whose channels lie side by side.
  uint8_t LevelOf(const uint8_t* pixel, int32_t ink) const;

 private:
  const PrintMode& mode_;
  std::vector<int32_t> columns_;  // the image column of each output column
};

}  // namespace sample::halftone
