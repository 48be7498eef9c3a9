/*
 * Checks the counting of dots by level in one-bit and two-bit lines. Plain loops over the bits
 * give the expected counts for single lines, while a hand-worked block shows how code bytes choose
 * the slots. The last test feeds raw counts through an adjustment and checks rounding, precision
 * and overflow. A group of three slots holds the counts of levels 1 to 3.
 */
#include "engine/output/ink/dot_counter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tavo::test {
namespace {

TEST(DotCounter, AgreesWithCountingDotByDot) {
  std::minstd_rand random;
  for (size_t size = 0; size < 300; ++size) {
    for (const bool solid : {false, true}) {  // solid lines fill the partial sums to the brim
      std::vector<uint8_t> line(size);
      for (uint8_t& byte : line) byte = solid ? 0xFF : static_cast<uint8_t>(random() >> 8);

      DotCounts oneBit{}, twoBit{};
      for (const uint8_t byte : line) {
        for (int bit = 0; bit < 8; ++bit) oneBit[0] += (byte >> bit) & 1;
        for (int bit = 0; bit < 8; bit += 2) {
          // Level 0 is a blank dot and is not counted; levels 1 to 3 go to slots 0 to 2.
          if (const int level = (byte >> bit) & 3) ++twoBit[level - 1];
        }
      }

      DotCounts counts{};
      OneBitDotCounter().CountLine(line, 0, counts);
      ASSERT_EQ(counts, oneBit) << size;
      counts = {};
      TwoBitDotCounter().CountLine(line, 0, counts);
      ASSERT_EQ(counts, twoBit) << size;
    }
  }
}

TEST(DotCounter, CountsEachPlaneIntoTheSlotOfItsCodeByte) {
  DotCodeMap map{};
  map[0x40] = 2;
  map[0xFF] = 1;
  TwoBitDotCounter counter;
  counter.BuildTable(map, 3, {});

  // Planes start 3 bytes apart but hold 2, so the 0xFF between them must not be counted. In the
  // first plane 0x1B has one dot of each level and 0x55 four of level 1. That makes 5, 1, 1,
  // doubled by repeat to 10, 2, 2 in the group of map entry 2. The unmapped code byte falls into
  // group 0.
  const uint8_t planes[] = {0x1B, 0x55, 0xFF, /**/ 0xF0, 0x00, 0xFF, /**/ 0x02, 0x00};
  const uint8_t codeBytes[] = {0x40, 0xFF, 0x07};  // the last is not in the map
  DotCounts counts{};
  counter.CountBlock({.data = planes, .codeBytes = codeBytes, .planeDistance = 3, .planeBytes = 2, .repeat = 2},
                     counts);
  EXPECT_EQ(counts, (DotCounts{0, 2, 0, /**/ 0, 0, 4, /**/ 10, 2, 2}));
}

TEST(DotCounter, AdjustsAndRounds) {
  const struct {
    uint64_t raw;
    uint32_t multiplier, divisor;
    double scaleX, scaleY;
    uint64_t expected;
  } cases[] = {
      {(1ull << 60) + 1, 7, 7, 1.0, 1.0, (1ull << 60) + 1},  // beyond a double's precision
      {5, 3, 2, 1.0, 1.0, 8},
      {4, 1, 3, 1.0, 1.0, 1},
      {5, 1, 1, 2.0, 2.0, 20},
      {5, 3, 2, 1.0, 0.5, 4},
      {1ull << 60, UINT32_MAX, 1, 1.0, 1.0, UINT64_MAX},
  };
  for (const auto& [raw, multiplier, divisor, scaleX, scaleY, expected] : cases) {
    DotAdjustment adjustment;
    // The raw counts below sit in slots 3 and 5, which belong to group 1, so this multiplier
    // applies. For example 5 * 3 / 2 = 7.5 is rounded to 8, and a product beyond 64 bits stops at
    // UINT64_MAX.
    adjustment.multipliers[1] = multiplier;
    adjustment.divisor = divisor;
    adjustment.scaleX = scaleX;
    adjustment.scaleY = scaleY;
    TwoBitDotCounter counter;
    counter.BuildTable({}, 2, adjustment);

    DotCounts totals{};
    counter.Accumulate(totals, {0, 0, 0, raw, 0, raw});
    EXPECT_EQ(totals, (DotCounts{0, 0, 0, expected, 0, expected})) << raw;
  }
}

}  // namespace
}  // namespace tavo::test
