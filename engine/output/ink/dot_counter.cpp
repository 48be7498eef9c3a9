/*
 * Counts the dots of halftoned planes for each ink slot and converts them into printed dots.
 * DotCounterHolder::Init picks the counter for the bit depth and clears the counts, so it must
 * come before Count. Count adds each block to the raw counts or straight to the totals, and
 * FinishPage derives the totals from the raw counts.
 */
#include "engine/output/ink/dot_counter.h"

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/memory.h"
#include "engine/output/ink/bit_pairs.h"

namespace tavo {
namespace {

// The nearest count, for a value of any size.
uint64_t RoundToCount(double value) {
  // Converting a double of 2^64 or more to uint64_t is undefined, so such values become
  // UINT64_MAX.
  constexpr double kLimit = 0x1p64;
  const double rounded = value + 0.5;
  return rounded < kLimit ? static_cast<uint64_t>(rounded) : UINT64_MAX;
}

}  // namespace

void DotCounter::BuildTable(const DotCodeMap& codeMap, int32_t slotCount, const DotAdjustment& adjustment) {
  codeMap_ = codeMap;
  slotCount_ = slotCount;
  adjustment_ = adjustment;
}

void DotCounter::CountLine(std::span<const uint8_t> line, uint8_t codeByte, DotCounts& counts, int32_t repeat) const {
  const auto dots = DotsIn(line);
  const int32_t levels = Levels();
  // Code bytes that share a slot add up. With 3 levels, slot 2 owns entries 6 to 8.
  for (int32_t level = 0; level < levels; ++level) counts[codeMap_[codeByte] * levels + level] += dots[level] * repeat;
}

void DotCounter::CountBlock(const DotBlock& block, DotCounts& counts) const {
  for (int32_t plane = 0; plane < CountOf(block.codeBytes); ++plane) {
    const uint8_t* bytes = block.data + ptrdiff_t{plane} * block.planeDistance;
    CountLine(AsSpan(bytes, block.planeBytes), block.codeBytes[plane], counts, block.repeat);
  }
}

void DotCounter::Accumulate(DotCounts& totals, const DotCounts& raw) const {
  for (int32_t i = 0; i < Size(); ++i) totals[i] += Adjust(raw[i], adjustment_.multipliers[i / Levels()]);
}

uint64_t DotCounter::Adjust(uint64_t raw, uint32_t multiplier) const {
  const DotAdjustment& by = adjustment_;
  const auto dots = static_cast<double>(raw);
  if (by.scaleX != 1.0 || by.scaleY != 1.0) return RoundToCount(by.scaleX * by.scaleY * multiplier / by.divisor * dots);
  // Equal factors return the integer untouched, since a double is exact only up to 2^53. Otherwise
  // 5 dots times 3 over 2 give 7.5, rounded to 8.
  return multiplier == by.divisor ? raw : RoundToCount(dots * multiplier / by.divisor);
}

std::array<uint64_t, kTwoBitLevels> OneBitDotCounter::DotsIn(std::span<const uint8_t> bytes) const {
  const BitPairCounts pairs = CountBitPairs(bytes);
  return {pairs.low + pairs.high};
}

std::array<uint64_t, kTwoBitLevels> TwoBitDotCounter::DotsIn(std::span<const uint8_t> bytes) const {
  const BitPairCounts pairs = CountBitPairs(bytes);
  // A pair with both bits set is level 3 and must leave the other two counts: the byte 0xE4 holds
  // pairs 3, 2, 1 and 0 and gives {1, 1, 1}.
  return {pairs.low - pairs.both, pairs.high - pairs.both, pairs.both};
}

Result DotCounterHolder::Init(int32_t bitsPerDot, const DotCodeMap& codeMap, int32_t slotCount,
                              const DotAdjustment& adjustment, bool keepRaw) {
  if (bitsPerDot == 1) {
    counter_ = TryMake<OneBitDotCounter>();
  } else if (bitsPerDot == 2) {
    counter_ = TryMake<TwoBitDotCounter>();
  } else {
    return TAVO_ERR_PARAM;
  }
  if (!counter_) return TAVO_ERR_MEMORY;

  counter_->BuildTable(codeMap, slotCount, adjustment);
  keepRaw_ = keepRaw;
  raw_ = totals_ = {};
  return TAVO_OK;
}

Result DotCounterHolder::Count(const DotBlock& block) {
  if (!counter_) return TAVO_ERR_UNKNOWN;
  counter_->CountBlock(block, keepRaw_ ? raw_ : totals_);
  return TAVO_OK;
}

void DotCounterHolder::FinishPage() {
  if (!counter_ || !keepRaw_) return;
  // Accumulate adds, so totals from an earlier call must go first.
  totals_ = {};
  counter_->Accumulate(totals_, raw_);
}

std::span<const uint8_t> DotCounterHolder::BytesOf(const DotCounts& counts) const {
  // Only the slots in use are exposed: 4 slots of 3 levels are 96 bytes.
  const size_t size = counter_ ? counter_->Size() * sizeof(uint64_t) : 0;
  return {reinterpret_cast<const uint8_t*>(counts.data()), size};
}

}  // namespace tavo
