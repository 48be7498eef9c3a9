#pragma once

#include <array>
#include <cstdint>

#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"
#include "engine/output/raster/dot_cell.h"

namespace tavo {

// The lines that a split has ready. They belong to the SplitLayerBuffer and last until its next Split.
struct SplitBand {
  PlaneLayout layout;  // of every layer; its rectangle is all zero when no line is ready
  std::array<uint8_t*, kMaxCellLayers> layers{};
};

// Cuts the bands of a finely halftoned page into coarse layers. The lines of an incomplete row of cells wait for the
// next band.
class SplitLayerBuffer {
 public:
  // `last` sends the waiting lines too, with blank ones to complete their cells; that band may be an empty one, whose
  // layout is then not looked at. TAVO_ERR_PARAM unless the dots have two bits and there is a cell for that many
  // layers in the proportion of the two resolutions.
  Result Split(int32_t layerCount, int32_t resolutionX, int32_t resolutionY, const uint8_t* data,
               const PlaneLayout& from, bool last, SplitBand* ready);

  int32_t PendingLines() const { return pendingLines_; }

  // For every page start: a page that failed or was aborted may have left lines behind.
  void DropPendingLines() { pendingLines_ = 0; }

 private:
  Result ShapeCarry(const DotCell& cell, const PlaneLayout& from);
  Result MakeRoom(const DotCell& cell, int32_t lineCount, SplitBand* ready);
  void Carry(const uint8_t* data, const PlaneLayout& from, int32_t firstLine);

  const DotCell* cell_ = nullptr;  // that the waiting lines belong to
  ByteBuffer carry_;
  PlaneLayout carryLayout_;  // room for one row of cells, as wide as the page
  int32_t pendingLines_ = 0;
  int32_t nextOutputLine_ = 0;  // where the waiting lines will go
  ByteBuffer layers_;
};

}  // namespace tavo
