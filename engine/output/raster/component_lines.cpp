#include "engine/output/raster/component_lines.h"

#include <cstring>

#include "engine/core/os/arithmetic.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavo {
namespace {

constexpr int32_t kBlockPixels = 16;

// Behind the steps and the changes, since both are read in whole words.
constexpr int32_t kPadding = 16;

}  // namespace

bool ComponentLines::Reserve(int32_t width) {
  if (!CheckedSize({width, kGroupBytes})) return false;
  width_ = width;
  stepBytes_ = width + kPadding;
  changeBytes_ = width / 8 + kPadding;
  return buffer_.ReserveZeroed(CheckedSize({stepBytes_ + changeBytes_, kGroupBytes}));
}

void ComponentLines::Split(const uint8_t* pixels) {
  pixels_ = pixels;
  SplitRest(SplitBlocks());
}

// Returns how many pixels it has dealt with.
int32_t ComponentLines::SplitBlocks() {
  int32_t x = 0;
#ifdef __SSE2__
  // Copies, which the stores below cannot be taken to overwrite.
  const int32_t width = width_;
  const auto* in = reinterpret_cast<const __m128i*>(pixels_);
  uint8_t* const steps[] = {Steps(0), Steps(1), Steps(2), Steps(3)};
  uint8_t* const changes[] = {Changes(0), Changes(1), Changes(2), Changes(3)};

  const __m128i zero = _mm_setzero_si128();
  __m128i before = zero;
  for (; x + kBlockPixels <= width; x += kBlockPixels) {
    __m128i block[kGroupBytes];
    for (__m128i& step : block) {
      const __m128i pixels = _mm_loadu_si128(in++);
      step = _mm_sub_epi8(pixels, _mm_or_si128(_mm_slli_si128(pixels, 4), _mm_srli_si128(before, 12)));
      before = pixels;
    }
    // Four perfect shuffles turn 16 pixels of 4 bytes into 4 components of 16 bytes.
    for (int round = 0; round < 4; ++round) {
      const __m128i a = block[0], b = block[1], c = block[2], d = block[3];
      block[0] = _mm_unpacklo_epi8(a, c);
      block[1] = _mm_unpackhi_epi8(a, c);
      block[2] = _mm_unpacklo_epi8(b, d);
      block[3] = _mm_unpackhi_epi8(b, d);
    }
    for (int32_t c = 0; c < kGroupBytes; ++c) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(steps[c] + x), block[c]);
      StoreLittle(changes[c] + x / 8, static_cast<uint16_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(block[c], zero))));
    }
  }
#endif
  return x;
}

void ComponentLines::SplitRest(int32_t from) {
  for (int32_t c = 0; c < kGroupBytes; ++c) {
    const ComponentLine line = (*this)[c];
    uint8_t* const steps = Steps(c);
    uint8_t* const changes = Changes(c);
    std::memset(changes + from / 8, 0xFF, changeBytes_ - from / 8);
    for (int32_t x = from; x < line.width; ++x) {
      steps[x] = line.Value(x) - (x > 0 ? line.Value(x - 1) : 0);
      changes[x / 8] ^= (steps[x] == 0) << x % 8;
    }
  }
}

}  // namespace tavo
