// Halftoned lines, whose first dot is in a byte's top bits, as bit planes of little-endian 32-bit words, whose first
// dot is in the lowest bit.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/os/arithmetic.h"

namespace tavo {

// The words of one bit plane of a line.
constexpr int32_t BitPlaneWords(int32_t lineBytes, int32_t bitsPerDot) {
  return CeilDiv(lineBytes, bitsPerDot * static_cast<int32_t>(sizeof(uint32_t)));
}

// Which planes have any bit set.
struct BitPlaneUse {
  bool high;
  bool low;
};

// These write every byte of the planes' BitPlaneWords. The first tells whether there is any dot.
bool PackOneBitDots(std::span<const uint8_t> line, uint8_t* plane);
BitPlaneUse PackTwoBitDots(std::span<const uint8_t> line, uint8_t* high, uint8_t* low);

}  // namespace tavo
