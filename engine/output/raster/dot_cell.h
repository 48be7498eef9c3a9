// A page printed in layers is a grid of small cells, and each layer owns one dot of every cell. Dots have two bits and
// lie four to a byte, the first in the top bits.
#pragma once

#include <tavo/types.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavo {

inline constexpr int32_t kLayerDotBits = 2;
inline constexpr int32_t kLayerDotsPerByte = 4;
inline constexpr int32_t kMaxCellSide = 4;
inline constexpr int32_t kMaxCellLayers = kMaxCellSide * kMaxCellSide;

struct DotCell {
  int32_t columns;
  int32_t lines;
  std::array<std::array<uint8_t, kMaxCellSide>, kMaxCellSide> layerAt;  // by line, then by column

  constexpr int32_t LayerCount() const { return columns * lines; }
};

// Merging and splitting undo each other, so one table serves both: as the merge's layout table and the split's
// pattern table.
inline constexpr DotCell kDotCells[] = {
    {1, 2, {{{0}, {1}}}},
    {1, 4, {{{0}, {2}, {1}, {3}}}},
    {2, 2, {{{0, 1}, {3, 2}}}},
    {2, 4, {{{0, 2}, {4, 6}, {1, 3}, {5, 7}}}},
    {3, 2, {{{0, 2, 4}, {1, 3, 5}}}},
    {3, 4, {{{0, 2, 4}, {6, 8, 10}, {1, 3, 5}, {7, 9, 11}}}},
    {4, 2, {{{0, 1, 4, 5}, {3, 2, 7, 6}}}},
    {4, 4, {{{0, 2, 4, 6}, {8, 10, 12, 14}, {1, 3, 5, 7}, {9, 11, 13, 15}}}},
};

// Where the dots of a band lie, relative to the start of its data.
struct PlaneLayout {
  TAVO_RECT rect{};
  int32_t planeCount = 0;
  int32_t bitsPerPixel = kLayerDotBits;
  int32_t lineBytes = 0;   // of one line of one plane; dots of the rectangle that lie beyond them are blank
  int32_t planeBytes = 0;  // from one plane to the next

  ptrdiff_t Offset(int32_t plane, int32_t line) const {
    return ptrdiff_t{plane} * planeBytes + ptrdiff_t{line} * lineBytes;
  }
};

// The dot in a slot of a byte, and a dot moved into a slot of an empty byte.
constexpr uint32_t DotInSlot(uint32_t byte, int32_t slot) { return (byte >> (6 - kLayerDotBits * slot)) & 3; }
constexpr uint32_t DotToSlot(uint32_t dot, int32_t slot) { return dot << (6 - kLayerDotBits * slot); }

}  // namespace tavo
