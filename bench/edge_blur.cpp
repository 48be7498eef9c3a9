// The edge filter's blur against the plain loop, on the same threads and for the same bytes.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "bench/comparison.h"
#include "bench/pages.h"
#include "engine/core/os/thread.h"
#include "engine/pipeline/edge/blur.h"
#include "engine/pipeline/edge/pixel_steps.h"

namespace tavo::bench {
namespace {

using BlurFunction = Result (*)(const PageImage& padded, KernelShape, std::span<const float> weights, PageImage&);

Result PlainBlur(const PageImage& padded, KernelShape shape, std::span<const float> weights, PageImage& blurred) {
  const auto blurRow = [&](int32_t y, int32_t /*thread*/) -> Result {
    const int32_t channels = padded.ChannelCount();
    const auto columns = static_cast<int32_t>(shape.columns);
    std::vector<const uint8_t*> rows;
    for (int32_t i = 0; i < shape.rows; ++i) rows.push_back(padded.Row(y + i).data());
    const std::span<uint8_t> out = blurred.Row(y);
    for (size_t at = 0; at < out.size(); ++at) {
      const float* weight = weights.data();
      float sum = 0;
      for (const uint8_t* row : rows) {
        for (int32_t j = 0; j < columns; ++j) sum += row[at + j * channels] * *weight++;
      }
      out[at] = static_cast<uint8_t>(sum + 0.5f);
    }
    return TAVO_OK;
  };
  return FanOut(kBlurThreads, blurred.Height(), blurRow).First();
}

void Require(bool condition, const char* failure) {
  if (!condition) throw std::runtime_error(failure);
}

// The eroded photograph, and room for its blur.
struct Blurring {
  explicit Blurring(int32_t blurSize) : shape(KernelShape::For(blurSize, {})), weights(GaussianKernel(shape, 1)) {
    const test::Image& image = PhotographPage().images[0];
    const InkList inks(std::vector<int32_t>(image.channelCount));
    Require(blurred.Init({}, image.width, image.height, inks), "no room for the page");
    for (int32_t y = 0; y < image.height; ++y) {
      std::copy_n(&image.data[y * image.bytesPerLine], blurred.RowBytes(), blurred.Row(y).begin());
    }
    Require(Erode(blurred, shape, padded), "no room for the eroded page");
  }

  uint64_t Run(BlurFunction blur) {
    Require(blur(padded, shape, weights, blurred) == TAVO_OK, "the blur failed");
    return uint64_t{1} * blurred.RowBytes() * blurred.Height();
  }

  KernelShape shape;
  std::vector<float> weights;
  PageImage padded;
  PageImage blurred;
};

void RequireSameBytes(int32_t blurSize) {
  Blurring ours(blurSize), plain(blurSize);
  ours.Run(Blur);
  plain.Run(PlainBlur);
  for (int32_t y = 0; y < ours.blurred.Height(); ++y) {
    Require(std::ranges::equal(ours.blurred.Row(y), plain.blurred.Row(y)), "the two blurs differ");
  }
}

Comparison AgainstPlainLoop(int32_t blurSize) {
  const auto workOf = [=](BlurFunction blur) -> Work {
    return [blurring = std::make_shared<Blurring>(blurSize), blur] { return blurring->Run(blur); };
  };
  const auto ours = [=] {
    RequireSameBytes(blurSize);
    return workOf(Blur);
  };
  const std::string size = std::to_string(blurSize);
  return {"edge blur, plain loop / ours: " + size + " x " + size,
          AtLeast(3),
          {"blur/size:" + size + "/plain", [=] { return workOf(PlainBlur); }},
          {"blur/size:" + size, ours}};
}

const Comparison kComparisons[] = {AgainstPlainLoop(3), AgainstPlainLoop(5)};

}  // namespace
}  // namespace tavo::bench
