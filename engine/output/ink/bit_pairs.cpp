#include "engine/output/ink/bit_pairs.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavo {
namespace {

constexpr uint8_t kLowBits = 0x55;

#ifdef __SSE2__

// Counts marks, which stand in the low bits of pairs. They are summed where they stand for as long as they fit, and
// only then folded into wider fields: a pair holds 3, a nibble 15.
class MarkCounter {
 public:
  static constexpr int kMarksPerPair = 3;
  static constexpr int kPairsPerNibble = 2;

  void Add(__m128i marks) { pairs_ = _mm_add_epi8(pairs_, marks); }
  void FoldPairs() {
    nibbles_ = _mm_add_epi8(nibbles_, Fold<2>(pairs_, 0x33));
    pairs_ = _mm_setzero_si128();
  }
  void FoldNibbles() {
    sums_ = _mm_add_epi64(sums_, _mm_sad_epu8(Fold<4>(nibbles_, 0x0F), _mm_setzero_si128()));
    nibbles_ = _mm_setzero_si128();
  }
  uint64_t Total() const { return sums_[0] + sums_[1]; }

 private:
  template <int kBits>
  static __m128i Fold(__m128i fields, char lowField) {
    const __m128i mask = _mm_set1_epi8(lowField);
    return _mm_add_epi8(fields & mask, _mm_srli_epi16(fields, kBits) & mask);
  }

  __m128i pairs_ = _mm_setzero_si128();
  __m128i nibbles_ = _mm_setzero_si128();
  __m128i sums_ = _mm_setzero_si128();
};

// Counts as many whole blocks as there are, and takes them off `bytes`.
BitPairCounts CountBlocks(std::span<const uint8_t>& bytes) {
  constexpr size_t kBlockSize = sizeof(__m128i) * MarkCounter::kMarksPerPair * MarkCounter::kPairsPerNibble;
  const __m128i lowBits = _mm_set1_epi8(kLowBits);
  MarkCounter low, high, both;

  const auto* next = reinterpret_cast<const __m128i*>(bytes.data());
  for (size_t blocks = bytes.size() / kBlockSize; blocks > 0; --blocks) {
#pragma GCC unroll 2
    for (int i = 0; i < MarkCounter::kPairsPerNibble; ++i) {
#pragma GCC unroll 3
      for (int k = 0; k < MarkCounter::kMarksPerPair; ++k) {
        const __m128i pairs = _mm_loadu_si128(next++);
        const __m128i highMarks = _mm_srli_epi16(pairs, 1) & lowBits;
        low.Add(pairs & lowBits);
        high.Add(highMarks);
        both.Add(pairs & highMarks);
      }
      low.FoldPairs();
      high.FoldPairs();
      both.FoldPairs();
    }
    low.FoldNibbles();
    high.FoldNibbles();
    both.FoldNibbles();
  }
  bytes = bytes.last(bytes.size() % kBlockSize);
  return {low.Total(), high.Total(), both.Total()};
}

#else

BitPairCounts CountBlocks(std::span<const uint8_t>& /*bytes*/) { return {}; }

#endif

}  // namespace

BitPairCounts CountBitPairs(std::span<const uint8_t> bytes) {
  BitPairCounts counts = CountBlocks(bytes);
  for (const uint32_t pairs : bytes) {
    const uint32_t highMarks = (pairs >> 1) & kLowBits;
    counts.low += std::popcount(pairs & kLowBits);
    counts.high += std::popcount(highMarks);
    counts.both += std::popcount(pairs & highMarks);
  }
  return counts;
}

}  // namespace tavo
