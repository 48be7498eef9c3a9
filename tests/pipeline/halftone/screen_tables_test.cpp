/*
 * Builds tagged byte lists by hand and compares what MergeScreens makes of them, result code and
 * bytes together. A record is a 4-byte tag, a 4-byte little-endian length and the data; four zero
 * bytes end a list. Lists holds inputs that merge well by default, and a test overrides the field
 * it is about.
 */
#include "engine/pipeline/halftone/screen_tables.h"

#include <gmock/gmock.h>

namespace tavo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes first, const Bytes& second) {
  for (const uint8_t byte : second) first.push_back(byte);
  return first;
}

// Only the low byte of the length is filled in, so the data must stay below 256 bytes.
Bytes Record(const Bytes& tag, const Bytes& data) { return tag + Bytes{uint8_t(data.size()), 0, 0, 0} + data; }
Bytes Table(uint8_t lowByte, const Bytes& data) { return Record({lowByte, 0x10, 0, 0}, data); }
Bytes Info(uint8_t layers) { return Record({0, 0, 4, 0}, {9, 9, 9, 9, layers, 9}); }
Bytes Screen(uint8_t layer, const Bytes& data) { return Record({uint8_t(0x10 + layer), 0, 4, 0}, data); }
const Bytes kEnd = {0, 0, 0, 0};

struct Lists {
  Bytes main = Table(0x30, {1}) + Screen(0, {2, 2}) + Info(1) + kEnd;
  Bytes layer0 = Info(1) + Screen(0, {3, 3}) + kEnd;
  Bytes layer1 = Screen(0, {4, 4, 4});
  Bytes second;
  bool mainIsSecond = false;

  std::pair<Result, Bytes> Merged() const {
    Bytes merged;
    const Result result = MergeScreens({main, {layer0, layer1}, second, mainIsSecond}, &merged);
    return {result, merged};
  }
};

std::pair<Result, Bytes> Gives(const Bytes& list) { return {TAVO_OK, list}; }
std::pair<Result, Bytes> Fails(Result code) { return {code, {}}; }

TEST(ScreenTables, TheLayersScreensReplaceTheMainOne) {
  const Bytes rest = Screen(1, {4, 4, 4}) + Info(2) + kEnd;
  EXPECT_EQ(Lists().Merged(), Gives(Table(0x30, {1}) + Screen(0, {3, 3}) + rest));
  EXPECT_EQ(Lists{.layer0 = Screen(0, {3, 3, 3})}.Merged(), Gives(Table(0x30, {1}) + Screen(0, {3, 3, 3}) + rest));
  // One byte less than the main list's own {2, 2} leaves a zero behind the end mark. It is no
  // rounding to an even size: the list above has 49 bytes and gets none, this one has 47.
  EXPECT_EQ(Lists{.layer0 = Screen(0, {3})}.Merged(), Gives(Table(0x30, {1}) + Screen(0, {3}) + rest + Bytes{0}));

  EXPECT_EQ(Lists{.second = Table(0x30, {5, 5}) + Info(1)}.Merged(),
            Gives(Table(0x30, {1}) + Table(0x3A, {5, 5}) + Screen(0, {3, 3}) + rest));
  EXPECT_EQ(Lists{.mainIsSecond = true}.Merged(), Gives(Table(0x3A, {1}) + Screen(0, {3, 3}) + rest));
  EXPECT_EQ(Lists{.main = {}}.Merged(), Gives({}));
}

TEST(ScreenTables, MalformedListsGiveNothing) {
  EXPECT_EQ(Lists{.main = Info(1) + kEnd}.Merged(), Fails(TAVO_ERR_PARAM));
  // The end mark comes first, so the screen behind it does not count.
  EXPECT_EQ(Lists{.layer1 = kEnd + Screen(0, {4})}.Merged(), Fails(TAVO_ERR_PARAM));

  const Bytes screen = Screen(0, {4, 4});
  for (size_t size = 1; size < screen.size(); ++size) {
    EXPECT_EQ(Lists{.layer1 = Bytes(screen.begin(), screen.begin() + size)}.Merged(), Fails(0x07100000)) << size;
  }
  // The length 0xFFFFFFF8 plus 8 bytes of tag and length makes 2^32, which is 0 in 32 bits, so a
  // reader adding them that way would stay on this record.
  const Bytes endless = {0x30, 0x10, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Lists{.second = endless}.Merged(), Fails(0x07100000));
}

}  // namespace
}  // namespace tavo
