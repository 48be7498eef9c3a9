#include "sample/halftone/screen.h"

#include <algorithm>

#include "sample/halftone/settings.h"

namespace sample::halftone {
namespace {

constexpr uint32_t kTagSequence = 0x00001030;
constexpr uint32_t kTagScreenInfo = 0x00040000;
constexpr uint32_t kTagScreen = 0x00040010;
constexpr uint32_t kTagEnd = 0;

void AddWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
}

}  // namespace

Screen::Screen(int32_t layer, int32_t bitsPerDot) : bitsPerDot_(bitsPerDot) {
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x)
      thresholds_[y][x] = (kDitherMatrix[y][x] + kLayerThresholdStep * layer) % kSteps;
  }
  const int32_t largest = (1 << bitsPerDot) - 1;
  for (int32_t level = 0; level < std::ssize(steps_); ++level) steps_[level] = level * largest * kSteps / UINT8_MAX;
}

void Screen::Dither(const uint8_t* levels, int32_t width, int32_t ink, int32_t y, uint8_t* dots) const {
  Row thresholds = thresholds_[y % kSide];
  if (ink == kBlack) {
    for (uint8_t& threshold : thresholds) threshold = kSteps - 1 - threshold;
  }
  if (bitsPerDot_ == 1) {
    Pack<1>(levels, width, thresholds, dots);
  } else {
    Pack<2>(levels, width, thresholds, dots);
  }
}

// One row of the matrix at a time: its eight dots fill kBits bytes.
template <int32_t kBits>
void Screen::Pack(const uint8_t* levels, int32_t width, Row thresholds, uint8_t* dots) const {
  const auto put = [&](const uint8_t* eight, int32_t bytes) {
    uint32_t word = 0;
    for (int32_t i = 0; i < kSide; ++i) word = word << kBits | (steps_[eight[i]] + thresholds[i]) / kSteps;
    for (int32_t i = 0; i < bytes; ++i) *dots++ = static_cast<uint8_t>(word >> (kBits - 1 - i) * 8);
  };
  for (; width >= kSide; width -= kSide, levels += kSide) put(levels, kBits);

  Row rest{};
  std::copy_n(levels, width, rest.begin());
  put(rest.data(), (width * kBits + 7) / 8);
}

std::vector<uint8_t> Screen::Tables(int32_t sequenceWord) const {
  std::vector<uint8_t> list;
  const auto addRecord = [&](uint32_t tag, const std::vector<uint8_t>& data) {
    AddWord(list, tag);
    AddWord(list, static_cast<uint32_t>(data.size()));
    list.insert(list.end(), data.begin(), data.end());
  };

  std::vector<uint8_t> sequence;
  AddWord(sequence, sequenceWord);
  std::vector<uint8_t> matrix;
  for (const Row& row : thresholds_) matrix.insert(matrix.end(), row.begin(), row.end());

  addRecord(kTagSequence, sequence);
  addRecord(kTagScreenInfo, {'S', 'C', 'R', 'N', 1, static_cast<uint8_t>(bitsPerDot_), 0, 0});
  addRecord(kTagScreen, matrix);
  AddWord(list, kTagEnd);
  return list;
}

}  // namespace sample::halftone
