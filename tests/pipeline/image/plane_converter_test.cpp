/*
 * Runs PlaneConverter on small planes and compares whole output buffers. Each buffer is filled
 * with kUntouched first, so a byte that the converter should leave alone shows when it was
 * written. Single lines test the shifting and masking of bits, once with fixed numbers and once
 * against a plain loop over the bits; the last test covers several inks, lines and copies.
 */
#include "engine/pipeline/image/plane_converter.h"

#include <gmock/gmock.h>

#include <vector>

namespace tavo {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kUntouched = 0xA5;
constexpr int32_t kInk[] = {201};

// The source starts at column `offset` and the output at column 0, so the distance between the two
// decides the shift. Columns run from `left` up to but not including `right`.
Bytes CopyLine(int32_t bits, const Bytes& source, int32_t offset, int32_t left, int32_t right, size_t size) {
  PlaneConverter converter;
  converter.Init(bits, nullptr, 0);
  Bytes line(size, kUntouched);
  const uint8_t* const planes[] = {source.data()};
  EXPECT_EQ(converter.Convert({planes, kInk, offset, 0}, {line.data(), kInk, 0, 0, 1}, {left, 0, right, 1}), TAVO_OK);
  return line;
}

TEST(PlaneConverter, MasksTheFirstAndLastByte) {
  const Bytes full(3, 0xFF);
  // Columns 3 to 12 are the low five bits of byte 0 and the high five of byte 1. The other bits of
  // a touched byte become 0 and do not keep their old value.
  EXPECT_EQ(CopyLine(1, full, 0, 3, 13, 3), (Bytes{0x1F, 0xF8, kUntouched}));
  EXPECT_EQ(CopyLine(1, full, 0, 2, 5, 3), (Bytes{0x38, kUntouched, kUntouched}));
  EXPECT_EQ(CopyLine(2, full, 0, 4, 8, 3), (Bytes{kUntouched, 0xFF, kUntouched}));
  // The source bits 0, 7 and 15 move one column to the right, to 1, 8 and 16.
  EXPECT_EQ(CopyLine(1, {0x81, 0x01}, 1, 1, 17, 3), (Bytes{0x40, 0x80, 0x80}));
}

// Each source is exactly as long as it must be, so that the sanitizers see a read beyond it.
TEST(PlaneConverter, AgreesWithABitByBitCopyAtEveryAlignment) {
  // The last column reaches 51, which at 2 bits is 102 bits or 13 bytes, so at least one byte
  // stays untouched.
  constexpr size_t kSize = 14;
  for (const int32_t bits : {1, 2}) {
    for (int32_t offset = 0; offset < 10; ++offset) {
      for (int32_t left = offset; left < offset + 10; ++left) {
        for (int32_t right = left + 1; right < left + 34; ++right) {
          Bytes source(((right - offset) * bits + 7) / 8);
          for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(0xD7 + 0x6B * i);
          Bytes expected(kSize, kUntouched);
          // Whole bytes are cleared first, since the loop below can only set bits.
          for (int32_t bit = left * bits; bit < right * bits; ++bit) expected[bit / 8] = 0;
          for (int32_t bit = left * bits; bit < right * bits; ++bit) {
            const int32_t from = bit - offset * bits;
            expected[bit / 8] |= (source[from / 8] >> (7 - from % 8) & 1) << (7 - bit % 8);
          }
          ASSERT_EQ(CopyLine(bits, source, offset, left, right, kSize), expected)
              << bits << " bits, offset " << offset << ", columns " << left << " to " << right;
        }
      }
    }
  }
}

TEST(PlaneConverter, MatchesInksByCodeAndRepeatsTheirPlanes) {
  const Bytes cyan = {1, 0, 2}, magenta = {3, 0, 4}, yellow = {5, 0, 6}, white = {7, 0, 8};
  const uint8_t* const planes[] = {cyan.data(), magenta.data(), yellow.data(), white.data()};
  const int32_t sourceInks[] = {201, 202, 203, 218};
  const int32_t outputInks[] = {203, 204, 201};
  Bytes out(12, kUntouched);
  PlaneConverter converter;
  char message[64] = {};
  converter.Init(1, message, sizeof message);

  ASSERT_EQ(converter.Convert({planes, sourceInks, 0, 2}, {out.data(), outputInks, 1, 2, 2}, {0, 10, 8, 12}), TAVO_OK);
  EXPECT_EQ(out, (Bytes{5, 6, kUntouched, kUntouched, 1, 2, 5, 6, kUntouched, kUntouched, 1, 2}));
  EXPECT_EQ(converter.Convert({planes, sourceInks, 0, 2}, {nullptr, outputInks, 1, 2, 2}, {0, 10, 8, 12}),
            TAVO_ERR_PARAM);
  EXPECT_THAT(message, testing::EndsWith(" = ZT_NULL\n")) << "the refusal is told in the owner's buffer";
}

}  // namespace
}  // namespace tavo
