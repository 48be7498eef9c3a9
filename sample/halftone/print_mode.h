#pragma once

#include <tavo/halftone_module.h>

#include <cstdint>
#include <vector>

namespace sample::halftone {

// All that a handle needs to know of the print mode and the page, copied when the handle is initialised.
struct PrintMode {
  // Throws std::invalid_argument for a page that the module cannot print.
  explicit PrintMode(const HtInitRecord& record);

  bool IsLayer() const { return stacked && makesDots; }
  // The image's channel that holds an ink as it is; -1 when there is none.
  int32_t ChannelOf(int32_t ink) const;

  bool stacked;
  bool makesDots;
  int32_t bitsPerDot;
  int32_t processLine;
  int32_t rowsPerLine;
  std::vector<int32_t> inkSet;
  std::vector<uint8_t> codeBytes;  // these three for each ink of the ink set
  std::vector<int32_t> curveA;
  std::vector<int32_t> curveB;

  std::vector<int32_t> convInks;
  std::vector<int32_t> channels;
  int32_t dataType;
  int32_t pixelBytes;
  int32_t imageResX;
  int32_t outputResX;
  int32_t width;  // of an output line, in dots
};

}  // namespace sample::halftone
