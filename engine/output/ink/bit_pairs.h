#pragma once

#include <cstdint>
#include <span>

namespace tavo {

// Of the four pairs of bits in each byte: how many have the low bit set, the high bit, and both.
struct BitPairCounts {
  uint64_t low = 0;
  uint64_t high = 0;
  uint64_t both = 0;
};

BitPairCounts CountBitPairs(std::span<const uint8_t> bytes);

}  // namespace tavo
