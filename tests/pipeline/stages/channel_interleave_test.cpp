// Planar samples packed into pixels.
#include <gmock/gmock.h>

#include <vector>

#include "engine/pipeline/stages/channel_interleave.h"

namespace tavo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PackIntoPixels, PutsEachChannelAtItsSampleOfThePixel) {
  // Two lines of two pixels, with a padded line of 3 bytes for each sample byte.
  const Bytes first = {1, 2, 0, 3, 4, 0};
  const Bytes second = {5, 6, 0, 7, 8, 0};
  const Bytes third = {9, 9, 0, 9, 9, 0};
  const struct {
    int32_t sampleBytes;
    std::vector<int32_t> unitOf;
    int32_t units;
    Bytes pixels;
  } cases[] = {
      // 8-bit, into pixels of four: the fourth stays 0.
      {1, {0, 1, 2}, 4, {1, 5, 9, 0, 2, 6, 9, 0, 3, 7, 9, 0, 4, 8, 9, 0}},
      // 16-bit samples of two bytes, the first channel second, the last dropped.
      {2, {1, 0, -1}, 2, {5, 6, 1, 2, 7, 8, 3, 4}},
  };
  for (const auto& test : cases) {
    BandImage image;
    image.info.bytes_for_next_pixel = test.sampleBytes;
    for (const int32_t code : {201, 202, 203}) image.channels.Add(code);
    image.planes = {first.data(), second.data(), third.data()};
    image.bytesPerLine = 3;
    const TAVO_RECT rect = {0, 0, 2 / test.sampleBytes, 2};
    ByteBuffer buffer;
    ASSERT_EQ(PackIntoPixels(image, rect, test.sampleBytes, test.unitOf, test.units, buffer), TAVO_OK);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), test.pixels) << test.sampleBytes;
    EXPECT_EQ(image.info.bytes_for_next_pixel, test.units * test.sampleBytes);
    EXPECT_EQ(image.bytesPerLine, test.units * test.sampleBytes * Width(rect));
    EXPECT_EQ(image.planes[0], buffer.Data() + test.unitOf[0] * test.sampleBytes);
  }
}

}  // namespace
}  // namespace tavo
