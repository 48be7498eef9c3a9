/*
 * Checks the packers that split lines of one-bit and two-bit dots into planes against PlainPlane,
 * which moves single bits. Hand-worked bytes fix the bit order, then lines of 1 to 70 bytes go
 * through both. The returned flags, which tell whether a plane has dots, are compared as well.
 */
#include "engine/output/controllers/bit_planes.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/files.h"

namespace tavo::test {
namespace {

// One bit of each dot, moved one at a time.
Bytes PlainPlane(const Bytes& line, size_t bitsPerDot, size_t bit) {
  const size_t dots = line.size() * 8 / bitsPerDot;
  // Planes are whole 32-bit words, so 33 dots take 8 bytes and the bits past the last dot stay 0.
  Bytes plane((dots + 31) / 32 * 4);
  for (size_t dot = 0; dot < dots; ++dot) {
    const size_t at = dot * bitsPerDot;
    // Dots are read from the top of a byte down but written from bit 0 up. In a two-bit line, dot
    // 1 has at = 2, so its high bit comes from bit 5 and goes to bit 1.
    plane[dot / 8] |= ((line[at / 8] >> (8 - bitsPerDot - at % 8 + bit)) & 1) << dot % 8;
  }
  return plane;
}

bool HasDots(const Bytes& plane) { return plane != Bytes(plane.size()); }

void ExpectPlainPlanes(const Bytes& line) {
  SCOPED_TRACE(testing::PrintToString(line));
  const auto size = static_cast<int32_t>(line.size());

  // The 0xEE filling makes the comparison fail if the packer leaves a byte unwritten, padding
  // included.
  Bytes plane(BitPlaneWords(size, 1) * 4, 0xEE);
  const bool any = PackOneBitDots(line, plane.data());
  EXPECT_EQ(plane, PlainPlane(line, 1, 0));
  EXPECT_EQ(any, HasDots(line));

  Bytes high(BitPlaneWords(size, 2) * 4, 0xEE), low = high;
  const BitPlaneUse used = PackTwoBitDots(line, high.data(), low.data());
  EXPECT_EQ(high, PlainPlane(line, 2, 1));
  EXPECT_EQ(low, PlainPlane(line, 2, 0));
  EXPECT_EQ(used.high, HasDots(high));
  EXPECT_EQ(used.low, HasDots(low));
}

TEST(BitPlanes, PutsTheFirstDotInTheLowestBit) {
  Bytes plane(8);
  PackOneBitDots(Bytes{0x80, 0x00, 0x00, 0x01, 0xFF}, plane.data());
  EXPECT_EQ(plane, (Bytes{0x01, 0, 0, 0x80, 0xFF, 0, 0, 0}));

  Bytes high(4), low(4);
  PackTwoBitDots(Bytes{0b11'01'00'00, 0b00'00'00'10}, high.data(), low.data());
  EXPECT_EQ(high, (Bytes{0x81, 0, 0, 0}));
  EXPECT_EQ(low, (Bytes{0x03, 0, 0, 0}));
}

TEST(BitPlanes, AgreesWithMovingBitByBit) {
  std::minstd_rand random;
  for (size_t size = 1; size <= 70; ++size) {
    Bytes line(size);
    ExpectPlainPlanes(line);
    // A single dot in the last byte, for the high plane alone (0x80) or the low plane alone
    // (0x01).
    line.back() = size % 2 ? 0x01 : 0x80;
    ExpectPlainPlanes(line);
    ExpectPlainPlanes(Bytes(size, 0xAA));
    for (uint8_t& byte : line) byte = static_cast<uint8_t>(random() >> 8);
    ExpectPlainPlanes(line);
  }
}

}  // namespace
}  // namespace tavo::test
