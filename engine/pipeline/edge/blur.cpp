#include "engine/pipeline/edge/blur.h"

#include <algorithm>
#include <vector>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/thread.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavo {
namespace {

constexpr float kHalf = 0.5f;
// A task is a strip, which it takes in tiles so narrow that the rows under the kernel stay in the nearest cache.
constexpr int32_t kTaskRows = PageImage::kStripRows;
constexpr int32_t kTileSamples = 1024;

// One term of the sums: sample n of the output takes samples[n] * weight.
struct Tap {
  const float* samples;
  float weight;
};

#ifdef __SSE2__
// Every lane adds up the terms of one sample, so no sum changes its order. Returns how many samples it made.
size_t WeighBlocks(std::span<const Tap> taps, std::span<uint8_t> out) {
  constexpr size_t kLanes = 4;
  constexpr size_t kSums = 8;  // enough that no addition waits for the one before
  constexpr size_t kBlock = kLanes * kSums;
  size_t at = 0;
  for (; at + kBlock <= out.size(); at += kBlock) {
    __m128 sums[kSums] = {};
    for (const Tap& tap : taps) {
      const __m128 weight = _mm_set1_ps(tap.weight);
      for (size_t k = 0; k < kSums; ++k) {
        sums[k] = _mm_add_ps(sums[k], _mm_mul_ps(_mm_loadu_ps(tap.samples + at + k * kLanes), weight));
      }
    }
    const auto rounded = [&](size_t k) { return _mm_cvttps_epi32(_mm_add_ps(sums[k], _mm_set1_ps(kHalf))); };
    const auto words = [&](size_t k) { return _mm_packs_epi32(rounded(k), rounded(k + 1)); };
    auto* bytes = reinterpret_cast<__m128i*>(&out[at]);
    _mm_storeu_si128(bytes, _mm_packus_epi16(words(0), words(2)));
    _mm_storeu_si128(bytes + 1, _mm_packus_epi16(words(4), words(6)));
  }
  return at;
}
#else
size_t WeighBlocks(std::span<const Tap> /*taps*/, std::span<uint8_t> /*out*/) { return 0; }
#endif

void Weigh(std::span<const Tap> taps, std::span<uint8_t> out) {
  for (size_t at = WeighBlocks(taps, out); at < out.size(); ++at) {
    float sum = 0;
    for (const Tap& tap : taps) sum += tap.samples[at] * tap.weight;
    out[at] = static_cast<uint8_t>(std::min(static_cast<int32_t>(sum + kHalf), UINT8_MAX));
  }
}

// One thread's work space. It keeps the rows under the kernel as floats, so that each is converted only once.
class TileBlur {
 public:
  TileBlur(const PageImage& padded, KernelShape shape, std::span<const float> weights)
      : padded_(padded),
        rows_(shape.rows),
        reach_(static_cast<int32_t>(shape.columns - 1) * padded.ChannelCount()),
        window_(rows_, std::vector<float>(kTileSamples + reach_)) {
    for (const float weight : weights) taps_.push_back({nullptr, weight});
  }

  // Makes `count` samples from `first` on, in each of the rows from `top` up to `bottom`.
  void Run(int32_t top, int32_t bottom, int32_t first, int32_t count, PageImage& blurred) {
    const auto load = [&](int32_t y) {
      std::ranges::copy(padded_.Row(y).subspan(first, count + reach_), window_[y % rows_].begin());
    };
    for (int32_t y = top; y < top + rows_ - 1; ++y) load(y);
    for (int32_t y = top; y < bottom; ++y) {
      load(y + rows_ - 1);
      AimTaps(y);
      Weigh(taps_, blurred.Row(y).subspan(first, count));
    }
  }

 private:
  void AimTaps(int32_t top) {
    auto tap = taps_.begin();
    for (int32_t y = top; y < top + rows_; ++y) {
      const float* row = window_[y % rows_].data();
      for (int32_t offset = 0; offset <= reach_; offset += padded_.ChannelCount()) (tap++)->samples = row + offset;
    }
  }

  const PageImage& padded_;
  int32_t rows_;
  int32_t reach_;  // in samples, from the kernel's first column to its last
  std::vector<std::vector<float>> window_;
  std::vector<Tap> taps_;
};

}  // namespace

Result Blur(const PageImage& padded, KernelShape shape, std::span<const float> weights, PageImage& blurred) {
  const auto blurStrip = [&](int32_t strip, int32_t /*thread*/) -> Result {
    const int32_t top = strip * kTaskRows;
    const int32_t bottom = top + std::min(kTaskRows, blurred.Height() - top);
    TileBlur tiles(padded, shape, weights);
    for (int32_t first = 0, count; first < blurred.RowBytes(); first += count) {
      count = std::min(kTileSamples, blurred.RowBytes() - first);
      tiles.Run(top, bottom, first, count, blurred);
    }
    return TAVO_OK;
  };
  return FanOut(kBlurThreads, CeilDiv(blurred.Height(), kTaskRows), blurStrip).First();
}

}  // namespace tavo
