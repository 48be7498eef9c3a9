// The sample interleave module gathers lines into passes of a fixed height, counted from the top of the page. It
// writes two commands, each as one block. Numbers are little-endian.
//
//   ESC 'W'     at the start of a page, from each instance
//   u32         the width of the page in dots on the paper
//
//   ESC 'i'     a pass, or the part of it between gaps
//   u8 u8       the columns and rows of a cell: the dots on the paper that the layers share, one each
//   u8 u8       the column and row of this layer's dot
//   u32 u32     the first line, in cells from the top of the paper, and the number of lines
//   u32         the bytes in a line of one plane
//   u8, u32...  the number of planes, and the ink of each. An ink has a plane for each output group.
//   ...         for each line, each plane's dots, packed from the top bit down
//
// With several layers, the engine adds its paper feeds. The paper never runs ahead of a pass, but lags behind after a
// gap that the engine does not feed over, so each pass says where it belongs.
#pragma once

#include <tavo/interleave_module.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace sample::interleave {

// One instance: the passes of one layer, through the pages of a job.
class Interleaver {
 public:
  TAVO_RESULT StartPage(LsInitRecord& record);
  TAVO_RESULT AddLines(const LsStepRecord& step);
  // A pass that is refused stays, for the next attempt.
  TAVO_RESULT Flush();
  // The next page starts on new paper.
  TAVO_RESULT Close();

 private:
  using Bytes = std::vector<uint8_t>;

  struct Place {
    uint8_t columns;
    uint8_t rows;
    uint8_t column;
    uint8_t row;
  };

  struct Pass {
    int32_t lineCount;
    int32_t planeCount;
    int32_t lineBytes;
    Bytes command;
  };

  static const Place* FindPlace(int32_t layerCount, int32_t layer);
  // Without lines yet, but with room for that many.
  Pass NewPass(int32_t top, int32_t planeCount, int32_t lineBytes, int32_t room) const;
  void AddLine(const LsStepRecord& step, int32_t index);
  TAVO_RESULT Write(const Bytes& command) const;

  LSIF_OUTPUT_FUNC output_ = nullptr;
  void* outputContext_ = nullptr;
  std::vector<int32_t> inks_;
  Place place_{};
  int32_t passHeight_ = 0;

  int32_t pageTop_ = 0;  // where the page's line 0 lies on the paper
  int32_t end_ = 0;      // behind the last line on the paper
  std::deque<Pass> held_;
};

}  // namespace sample::interleave
