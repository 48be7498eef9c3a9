// Input: strips, each a line with its shape and a line of runs. One codec codes them in turn, and the sample printer's
// decoder must get every pixel back.
#include "engine/core/os/arithmetic.h"
#include "engine/core/os/bounded_list.h"
#include "engine/output/raster/strip_codec.h"
#include "sample/proof/component_decoder.h"
#include "tests/fuzz/script.h"
#include "tests/fuzz/target.h"

namespace tavo::test {
namespace {

constexpr int kMostStrips = 2;
constexpr int32_t kMostPixels = 1200;  // in a line: several of the longest runs that one count can hold
constexpr int32_t kMostLines = 3;
constexpr int32_t kMostPixelBytes = 9;
constexpr size_t kHeaderBytes = 8;

// Pairs of a step to the next value and a number of repeats. At their end they begin again.
class Runs {
 public:
  explicit Runs(Line pairs) : all_(pairs), rest_(pairs) {}

  uint8_t Next() {
    if (repeats_-- > 0) return value_;
    if (rest_.AtEnd()) rest_ = all_;
    value_ += rest_.Below(UINT8_MAX + 1);
    repeats_ = rest_.Below(kMostPixels);
    return value_;
  }

 private:
  const Line all_;
  Line rest_;
  uint8_t value_ = 0;
  int32_t repeats_ = 0;
};

// One byte of every pixel of a line. The bytes that fill up the last group are 0.
Bytes Component(const ImageView& strip, int32_t y, int32_t byte) {
  Bytes values(strip.Width());
  if (byte >= strip.PixelBytes()) return values;
  for (int32_t x = 0; x < strip.Width(); ++x) values[x] = strip.Line(y)[x * strip.PixelBytes() + byte];
  return values;
}

void CheckBlock(std::span<const uint8_t> block, const ImageView& strip) {
  const int32_t lineCount = CeilDiv(strip.PixelBytes(), kGroupBytes) * strip.Height() * kGroupBytes;
  std::span<const uint8_t> data = block.subspan(kHeaderBytes + lineCount * sizeof(uint32_t));
  for (int32_t i = 0; i < lineCount; ++i) {
    const int32_t group = i / kGroupBytes / strip.Height();
    const Bytes expected = Component(strip, i / kGroupBytes % strip.Height(), group * kGroupBytes + i % kGroupBytes);
    const auto size = LoadBig<uint32_t>(&block[kHeaderBytes + i * sizeof(uint32_t)]);
    FUZZ_CHECK(sample::DecodeComponentLine(data.first(size), strip.Width()) == expected);
    data = data.subspan(size);
  }
  FUZZ_CHECK(data.empty());
}

void RoundTrip(StripCodec& codec, Line shape, Runs runs) {
  const int32_t width = 1 + shape.Below(kMostPixels);
  const int32_t height = 1 + shape.Below(kMostLines);
  const int32_t pixelBytes = 1 + shape.Below(kMostPixelBytes);
  const int32_t stride = width * pixelBytes + shape.Below(kGroupBytes);
  const PixelType inks = PixelTypeOf(PixelType::Inks, pixelBytes);
  const PixelType types[] = {PixelType::Cmyk, PixelType::Rgb, inks};
  const PixelType type = pixelBytes == kGroupBytes ? shape.OneOf(types) : inks;
  codec.SetComposite(shape.Flag());

  Bytes pixels((height - 1) * stride + width * pixelBytes);
  for (int32_t i = 0; i < height * pixelBytes; ++i) {
    for (int32_t x = 0; x < width; ++x) pixels[i / pixelBytes * stride + x * pixelBytes + i % pixelBytes] = runs.Next();
  }

  const ImageView strip(pixels.data(), CountOf(pixels), width, height, stride, type);
  Bytes block(StripCodec::MaxSize(strip).value());
  int32_t size = 0;
  FUZZ_CHECK(codec.Encode(strip, block.data(), &size) == TAVO_OK);
  CheckBlock(std::span(block).first(size), strip);
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  StripCodec codec;
  Script script(input);
  for (int i = 0; i < kMostStrips && !script.AtEnd(); ++i) {
    const Line shape = script.NextLine();
    RoundTrip(codec, shape, Runs(script.NextLine()));
  }
}

std::vector<Bytes> Seeds() {
  const Ints noise = {64, 0, 129, 0, 3, 0, -2, 0, 77, 0};
  const Ints edges = {-1, 254, 1, 2, -1, 2, 1, 2, 9, 60, 1, 0, -1, 0, 128, 300};
  return {WriteScript({{40, 1, 3}, noise}), WriteScript({{700, 0, 0}, edges}),
          WriteScript({{99, 0, 5, 1, 1}, edges + noise, {17, 2, 2}, noise})};
}

}  // namespace tavo::test
