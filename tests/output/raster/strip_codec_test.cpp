/*
 * Checks the strip coder from several sides. Lines and a block worked out by hand pin the format,
 * and random strips are compared with the plain coder. The sample printer's decoder must also give
 * back the original line. Encode is the common way in: it allocates what MaxSize asks for, so
 * these tests check that bound too.
 */
#include "engine/output/raster/strip_codec.h"

#include <gmock/gmock.h>

#include <random>

#include "sample/proof/component_decoder.h"
#include "tests/output/raster/plain_coder.h"

namespace tavo::test {
namespace {

ImageView ViewOf(const Bytes& pixels, int32_t width, int32_t height, PixelType type) {
  // The stride is the buffer divided by the lines, so the pixels are taken to fill it evenly.
  const int32_t size = static_cast<int32_t>(pixels.size());
  return {pixels.data(), size, width, height, size / height, type};
}

// The block has exactly the room that MaxSize asks for, so the sanitizers see an overrun.
Bytes Encode(StripCodec& codec, const ImageView& strip) {
  Bytes block(StripCodec::MaxSize(strip).value());
  int32_t size = 0;
  EXPECT_EQ(codec.Encode(strip, block.data(), &size), TAVO_OK);
  EXPECT_LE(size, std::ssize(block));
  block.resize(size);
  return block;
}

Bytes FastLine(const Bytes& line) {
  StripCodec codec;
  const Bytes block = Encode(codec, ViewOf(line, std::ssize(line), 1, PixelTypeOf(PixelType::Inks, 1)));
  // The 8 bytes of header are followed by four sizes of 4 bytes, as one component is padded to
  // four. The first size belongs to the line wanted here.
  const auto data = block.begin() + 8 + 16;
  return {data, data + LoadBig<uint32_t>(&block[8])};
}

Bytes Runs(std::initializer_list<std::pair<uint8_t, size_t>> runs) {
  Bytes line;
  for (const auto& [value, length] : runs) line.insert(line.end(), length, value);
  return line;
}

TEST(StripCodec, CodesLinesAsWorkedOutByHand) {
  // A run of 0xFF to the line end is 110 and 1111110, which packs to 0xFB 0x01 at any width from 2
  // up. A single 0xFF would grow to those two bytes and is stored raw.
  const std::pair<Bytes, Bytes> cases[] = {
      {{0xFF, 0xFF}, {0xFB, 0x01}},
      {Bytes(1000, 0xFF), {0xFB, 0x01}},
      {{10, 12, 12, 12}, {0x6F, 0xAA, 0xFF, 0x1F}},
      {{0x40, 0xC1, 0x40, 0xC1}, {0x7F, 0x40, 0xC1, 0x40, 0xC1}},
      {{0xFF}, {0x7F, 0xFF}},
      // A run and its count, then a swap to the line end.
      {Runs({{0xFF, 255}, {0, 2}}), PackBits("110 111110 111111 1  1111110   10 1111110")},
      {Runs({{0xFF, 256}, {0, 2}}), PackBits("110 111110 111111 1  101       10 1111110")},
      // Singles: the second run of two repeats makes that the usual length, which the third then leaves out.
      {Runs({{1, 3}, {2, 3}, {3, 3}, {2, 1}}), PackBits("1110 001 000   10 001 000   0 001   10 000")},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(FastLine(line), expected) << testing::PrintToString(line);
    EXPECT_EQ(PlainLine(line), expected) << testing::PrintToString(line);
  }
}

TEST(StripCodec, LaysTheBlockOutByGroupLineAndComponent) {
  // Three lines of two equal six-byte pixels. 0xFF and 0 take two bytes for such a line, and 0x40 is stored raw.
  Bytes pixels(3 * 2 * 6, 0xFF);
  // Component 4 of both pixels in the last line.
  pixels[2 * 12 + 4] = pixels[2 * 12 + 10] = 0x40;

  Bytes expected = {0xFF, 3, 8, 0x80, 0, 0, 0, 3};
  const auto add = [&](const Bytes& bytes, int times = 1) {
    for (; times > 0; --times) expected.insert(expected.end(), bytes.begin(), bytes.end());
  };
  // Six components are padded to eight, so there are 24 sizes. Group 0 has 12 and the first two
  // lines of group 1 have 8, which makes 20 before the raw line of 3 bytes.
  add({0, 0, 0, 2}, 20);
  add({0, 0, 0, 3});
  add({0, 0, 0, 2}, 3);
  add({0xFB, 0x01}, 12);
  add({0xFB, 0x01, 0xFB, 0x01, 0xFD, 0x00, 0xFD, 0x00}, 2);
  add({0x7F, 0x40, 0x40, 0xFB, 0x01, 0xFD, 0x00, 0xFD, 0x00});

  StripCodec codec;
  codec.SetComposite(true);
  EXPECT_EQ(Encode(codec, ViewOf(pixels, 2, 3, PixelTypeOf(PixelType::Inks, 6))), expected);
}

// Stretches of every character that the coder tells apart.
Bytes VariedLine(std::minstd_rand& random, int32_t width) {
  const auto below = [&](uint32_t limit) { return static_cast<int32_t>((random() >> 8) % limit); };
  Bytes line;
  uint8_t value = below(2) ? 0xFF : 0, other = below(256);
  for (int32_t kind = below(7); std::ssize(line) < width; kind = below(4) ? kind : below(7)) {
    // One length serves a whole stretch, which brings up the repeated lengths that the coder
    // leaves out. The last kind lies just around 255 and 510, where a count is split.
    const int32_t lengths[] = {
        1, 1, 1 + below(2), 1 + below(4), 3, 50 + below(20), 255 * (1 + below(2)) + below(5) - 2};
    for (int32_t runs = kind < 5 ? below(40) : 1; runs > 0; --runs) {
      line.insert(line.end(), lengths[kind], value);
      // Aims at the coder's choices: a swap back, steps on either side of the swap limit of 8,
      // tiny steps, any value, and a difference of -128.
      const int32_t next[] = {other, value + below(19) - 9, value + below(3) - 1, below(256), value + 128};
      other = std::exchange(value, static_cast<uint8_t>(next[kind == 0 ? 3 : below(5)]));
    }
  }
  line.resize(width);
  return line;
}

TEST(StripCodec, AgreesWithThePlainCoder) {
  std::minstd_rand random(1);
  // Used for all the rounds, so anything kept from one strip would spoil the next.
  StripCodec codec;
  for (int32_t round = 0; round < 400; ++round) {
    const int32_t width = round < 300 ? 1 + round / 2 : 200 + random() % 900;
    const int32_t pixelBytes = round % 2 ? 4 : 1 + random() % 9, height = 1 + round % 2;
    const int32_t stride = width * pixelBytes + round % 3;

    // The last line has no gap after it, so reading a full stride there runs past the buffer.
    Bytes pixels((height - 1) * stride + width * pixelBytes);
    // i counts components across the lines: the quotient by pixelBytes is the line, the remainder
    // the component.
    for (int32_t i = 0; i < height * pixelBytes; ++i) {
      const Bytes line = VariedLine(random, width);
      for (int32_t x = 0; x < width; ++x) pixels[i / pixelBytes * stride + x * pixelBytes + i % pixelBytes] = line[x];
    }
    const ImageView strip(pixels.data(), 0, width, height, stride, PixelTypeOf(PixelType::Inks, pixelBytes));
    ASSERT_EQ(Encode(codec, strip), PlainInkBlock(strip)) << "round " << round;
  }
}

TEST(StripCodec, TheSamplePrinterGetsEveryLineBack) {
  std::minstd_rand random(2);
  // Steps by 1 below width 50 and by more as the lines get longer.
  for (int32_t width = 1; width < 1000; width += 1 + width / 50) {
    const Bytes line = VariedLine(random, width);
    ASSERT_EQ(sample::DecodeComponentLine(FastLine(line), width), line) << "width " << width;
  }
}

TEST(StripCodec, MaxSizeHoldsWhenEveryLineGrowsAsFarAsItCan) {
  for (const int32_t pixelBytes : {1, 4, 5}) {
    for (const int32_t width : {1, 2, 3, 64, 301}) {
      Bytes pixels(8 * width * pixelBytes);
      // Steps of 127 take so many digits that these lines are stored raw, one byte longer than the
      // pixels.
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i / pixelBytes % 2 ? 0xC1 : 0x40;
      const ImageView strip = ViewOf(pixels, width, 8, PixelTypeOf(PixelType::Inks, pixelBytes));
      StripCodec codec;
      EXPECT_EQ(Encode(codec, strip), PlainInkBlock(strip));
    }
  }
  // Four components in 8 lines of 100 million pixels come to 3.2 billion bytes, more than an
  // int32_t size can hold.
  EXPECT_EQ(StripCodec::MaxSize(ImageView(nullptr, 0, 100'000'000, 8, 0, PixelType::Cmyk)), std::nullopt);
}

TEST(StripCodec, RefusesWhatItCannotCode) {
  const Bytes pixels(100);
  Bytes block(1000);
  int32_t size = 0;
  StripCodec codec;
  // Each call has one thing wrong: no block, no width, or a pixel type that is not coded.
  EXPECT_EQ(codec.Encode(ViewOf(pixels, 1, 1, PixelType::Cmyk), nullptr, &size), TAVO_ERR_PARAM);
  EXPECT_EQ(codec.Encode(ViewOf(pixels, 0, 1, PixelType::Cmyk), block.data(), &size), TAVO_ERR_PARAM);
  EXPECT_EQ(codec.Encode(ViewOf(pixels, 1, 1, PixelType::Plane), block.data(), &size), TAVO_ERR_PARAM);
  EXPECT_EQ(codec.Encode(ViewOf(pixels, 1, 1, PixelType::Bytes), block.data(), &size), TAVO_ERR_PARAM);
}

}  // namespace
}  // namespace tavo::test
