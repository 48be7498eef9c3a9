#pragma once

#include <tavo/halftone_module.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/pipeline/halftone/group_planes.h"
#include "engine/pipeline/halftone/line_split.h"
#include "engine/pipeline/image/plane_converter.h"

namespace tavo {

class HalftoneProcessor;

// All that a worker writes during a band, beside its own lines of the buffers; so workers need no lock.
struct HalftoneWorker {
  int32_t index = 0;
  int32_t convCount = 0;
  std::vector<HtLineJob> jobs;     // for each slot and conversion
  std::vector<HtPlaneDesc> descs;  // likewise
  std::array<char, TAVO_MESSAGE_SIZE> message{};
  PlaneConverter converter;       // reports into `message`
  bool converterRefused = false;  // so `message` is to be logged once the workers have joined

  LineShare share;
  int32_t rows = 1;
  std::array<int32_t, TAVO_CONV_NUM_MAX> rowBytes{};  // of one line of one ink
  int32_t firstLine = -1;
  int32_t lineCount = 0;
  std::optional<PlaneShape> shape;      // of the lines so far
  std::vector<HtPlaneDesc> firstDescs;  // as they were after the first lines

  HtLineJob& Job(int32_t conv, int32_t slot) { return jobs[slot * convCount + conv]; }
  HtPlaneDesc& Desc(int32_t conv, int32_t slot) { return descs[slot * convCount + conv]; }
  std::span<const HtPlaneDesc> Layer(int32_t layer) const {
    return std::span(descs).subspan(layer * convCount, convCount);
  }

  // The buffer line that is filled next, and how many are left to this worker from there.
  int32_t NextLine() const { return share.offset + lineCount; }
  int32_t Room() const { return share.room - lineCount; }

  void Begin(const LineShare& newShare) {
    share = newShare;
    firstLine = -1;
    lineCount = 0;
    shape.reset();
    converterRefused = false;
    for (HtPlaneDesc& desc : descs) desc = {};
  }
};

// What one task of a band's fan-out is given and gives back. Its worker holds its line offset; there is no lock, since
// a worker writes only into its own record and its own lines of the buffers.
struct HtWorkerArgs {
  HalftoneProcessor* processor = nullptr;
  int32_t worker = 0;
  Result result = TAVO_OK;
};

}  // namespace tavo
