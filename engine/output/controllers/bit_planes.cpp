#include "engine/output/controllers/bit_planes.h"

#include <bit>
#include <cstring>

#include "engine/core/os/bounded_list.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavo {
namespace {

// The two shuffles serve a plain number as well as a vector of 16-bit lanes.

template <typename Bits>
Bits MirrorEachByte(Bits bits) {
  bits = ((bits >> 1) & 0x5555) | ((bits & 0x5555) << 1);
  bits = ((bits >> 2) & 0x3333) | ((bits & 0x3333) << 2);
  return ((bits >> 4) & 0x0F0F) | ((bits & 0x0F0F) << 4);
}

// Of the eight dots in two bytes, the first byte lowest, the low bits: as one byte with the first dot lowest.
template <typename Bits>
Bits GatherLowBits(Bits dots) {
  dots &= 0x5555;
  dots = ((dots >> 2) | (dots << 1)) & 0x3333;
  dots = ((dots >> 4) | (dots << 2)) & 0x0F0F;
  return (dots | (dots >> 4)) & 0x00FF;
}

// These pack as many whole blocks as the line has, and return the number of bytes that they wrote to a plane.
#ifdef __SSE2__

using Lanes = uint16_t __attribute__((vector_size(sizeof(__m128i))));

Lanes LoadLanes(const uint8_t* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

void StoreLanes(uint8_t* to, Lanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

void StoreLowBytes(uint8_t* to, Lanes first, Lanes second) {
  StoreLanes(to, std::bit_cast<Lanes>(_mm_packus_epi16(std::bit_cast<__m128i>(first), std::bit_cast<__m128i>(second))));
}

size_t PackOneBitBlocks(std::span<const uint8_t> line, uint8_t* plane) {
  size_t at = 0;
  for (; at + sizeof(Lanes) <= line.size(); at += sizeof(Lanes)) {
    StoreLanes(plane + at, MirrorEachByte(LoadLanes(&line[at])));
  }
  return at;
}

size_t PackTwoBitBlocks(std::span<const uint8_t> line, uint8_t* high, uint8_t* low) {
  size_t at = 0;
  for (; at + sizeof(Lanes) <= line.size() / 2; at += sizeof(Lanes)) {
    const Lanes first = LoadLanes(&line[2 * at]);
    const Lanes second = LoadLanes(&line[2 * at + sizeof(Lanes)]);
    StoreLowBytes(high + at, GatherLowBits(first >> 1), GatherLowBits(second >> 1));
    StoreLowBytes(low + at, GatherLowBits(first), GatherLowBits(second));
  }
  return at;
}

#else

size_t PackOneBitBlocks(std::span<const uint8_t>, uint8_t*) { return 0; }
size_t PackTwoBitBlocks(std::span<const uint8_t>, uint8_t*, uint8_t*) { return 0; }

#endif

size_t PlaneSize(std::span<const uint8_t> line, int32_t bitsPerDot) {
  return BitPlaneWords(CountOf(line), bitsPerDot) * sizeof(uint32_t);
}

uint32_t ByteAt(std::span<const uint8_t> line, size_t at) { return at < line.size() ? line[at] : 0; }

bool HasAnyBit(const uint8_t* plane, size_t size) {
  // Comparing it with itself, one byte on, lets the C library's fastest loop do the search.
  return size > 0 && (plane[0] != 0 || std::memcmp(plane, plane + 1, size - 1) != 0);
}

}  // namespace

bool PackOneBitDots(std::span<const uint8_t> line, uint8_t* plane) {
  const size_t size = PlaneSize(line, 1);
  for (size_t at = PackOneBitBlocks(line, plane); at < size; ++at) {
    plane[at] = static_cast<uint8_t>(MirrorEachByte(ByteAt(line, at)));
  }
  return HasAnyBit(plane, size);
}

BitPlaneUse PackTwoBitDots(std::span<const uint8_t> line, uint8_t* high, uint8_t* low) {
  const size_t size = PlaneSize(line, 2);
  for (size_t at = PackTwoBitBlocks(line, high, low); at < size; ++at) {
    const uint32_t dots = ByteAt(line, 2 * at) | ByteAt(line, 2 * at + 1) << 8;
    high[at] = static_cast<uint8_t>(GatherLowBits(dots >> 1));
    low[at] = static_cast<uint8_t>(GatherLowBits(dots));
  }
  return {HasAnyBit(high, size), HasAnyBit(low, size)};
}

}  // namespace tavo
