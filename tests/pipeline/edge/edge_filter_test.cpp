/*
 * Checks the geometric edge filter: when it is switched on, the weights of its blur, its erosion,
 * and whole pages against a plain loop that shares none of its code. Test images start as a
 * PlainImage, are copied into a PageImage for the engine, and the results are compared byte for
 * byte. The engine's thread starts run through a wrapper with a budget, which lets a test make
 * them fail.
 */
#include <gmock/gmock.h>

#include <random>

#include "engine/core/os/platform.h"
#include "engine/pipeline/edge/geometric_edge_stage.h"
#include "engine/pipeline/edge/pixel_steps.h"
#include "tests/pipeline/edge/plain_filter.h"

namespace {
// How many more threads may start. A test that lowers it has to put it back, as all tests in this
// program share it.
int threadsLeft = INT32_MAX;
}

// The linker sends the engine's calls of platform::StartThread here.
extern "C" bool __real__ZN4tavo8platform11StartThreadERNS0_6ThreadE(tavo::platform::Thread& thread);
// The name is the mangled form of StartThread(Thread&), so a change to that function's name,
// namespace or parameters needs the same change here and in the linker option. Once the budget is
// used up, the real function is not called.
extern "C" bool __wrap__ZN4tavo8platform11StartThreadERNS0_6ThreadE(tavo::platform::Thread& thread) {
  return threadsLeft-- > 0 && __real__ZN4tavo8platform11StartThreadERNS0_6ThreadE(thread);
}

namespace tavo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using enum GeometricMode;

constexpr XY k600 = {600, 600};
constexpr XY k1200 = {1200, 1200};

PageImage ToPage(const PlainImage& plain, XY resolution) {
  InkList inks;
  while (inks.Count() < plain.channels) inks.Add(TAVO_CODE_INK_FIRST + inks.Count());
  PageImage page;
  EXPECT_TRUE(page.Init(resolution, plain.width, plain.height, inks));
  for (int32_t y = 0; y < page.Height(); ++y) {
    // The plain samples are packed, so this relies on RowBytes being width times channels, with no
    // padding at the end of a row.
    std::copy_n(&plain.samples[y * page.RowBytes()], page.RowBytes(), page.Row(y).begin());
  }
  return page;
}

std::vector<uint8_t> SamplesOf(const PageImage& page) {
  std::vector<uint8_t> samples;
  for (int32_t y = 0; y < page.Height(); ++y) samples.insert(samples.end(), page.Row(y).begin(), page.Row(y).end());
  return samples;
}

void ExpectSame(const PageImage& page, const PlainImage& plain) {
  EXPECT_EQ(page.Width(), plain.width);
  EXPECT_EQ(page.Height(), plain.height);
  EXPECT_TRUE(SamplesOf(page) == plain.samples);
}

// Bright enough that erosion leaves all sorts of levels, with solid stretches.
PlainImage Noise(int32_t width, int32_t height, int32_t channels) {
  // The standard fixes the numbers that mt19937 gives for a seed, so an image of a given width is
  // the same in each run.
  std::mt19937 random(width);
  return PlainImage::Of(width, height, channels, [&](int32_t x, int32_t y, int32_t) {
    const uint32_t level = random() % 256;
    // Squaring pushes the levels up: 128 becomes 255 - 64 = 191. The least of five or seven
    // neighbours would otherwise be dark nearly everywhere. Every third diagonal of 12-pixel
    // squares is solid.
    return (x / 12 + y / 12) % 3 == 2 ? 255 : 255 - level * level / 255;
  });
}

TEST(EdgeMode, DependsOnLayersAndResolutions) {
  // With no layers both ratios must be whole: 1200 / 400 = 3 and 1200 / 600 = 2 will do, 1200 /
  // 500 will not. That is not enough by itself, as {600, 300} to 600 shows. Two layers need equal
  // resolutions. The zero and negative resolutions must give Off without a division by zero.
  const struct {
    XY image, geometric;
    int32_t layers;
    GeometricMode mode;
  } cases[] = {
      {k600, k600, 0, SingleLayer},
      {k600, k1200, 0, SingleLayer},
      {{300, 600}, {600, 1200}, 0, SingleLayer},
      {{400, 600}, k1200, 0, SingleLayer},
      {{500, 600}, k1200, 0, Off},
      {{600, 300}, k600, 0, Off},
      {k1200, k600, 0, Off},
      {{0, -600}, k1200, 0, Off},
      {k600, k600, 2, Stacked},
      {k600, k1200, 2, Off},
      {k600, k600, 1, Off},
      {k600, k600, -1, Off},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const IMAGE_INFO image{.image_res_x = c.image.x, .image_res_y = c.image.y};
    EdgeSettings settings{true, c.layers, true, {.geometric = c.geometric}};
    const auto select = [&](int32_t spoolType, int32_t images, int32_t convs) {
      // There is one IMAGE_INFO behind the pointer even when two images are announced, so the
      // count has to be judged before a second is read.
      return GeometricEdgeStage::SelectMode(spoolType, {nullptr, images, &image, convs, nullptr}, settings);
    };
    EXPECT_EQ(select(TAVO_SPOOL_LINE_RECORDS, 1, 1), c.mode);
    EXPECT_EQ(select(TAVO_SPOOL_FIXED_LINES, 1, 1), Off);
    EXPECT_EQ(select(TAVO_SPOOL_LINE_RECORDS, 2, 1), Off);
    EXPECT_EQ(select(TAVO_SPOOL_LINE_RECORDS, 1, 2), Off);
    // The lambda holds the settings by reference and so sees this change.
    settings.enabled = false;
    EXPECT_EQ(select(TAVO_SPOOL_LINE_RECORDS, 1, 1), Off);
  }
}

// Worked out in decimal arithmetic, and rounded to a float after each operation.
TEST(GaussianKernel, IsTheSameToTheBitEverywhere) {
  const float corner = 0x1.33aa54p-4f, side = 0x1.fb4122p-4f, centre = 0x1.a2291cp-3f;
  // The even size 4 gives a kernel of 3 by 3.
  EXPECT_THAT(GaussianKernel(KernelShape::For(4, k600), 1),
              ElementsAre(corner, side, corner, side, centre, side, corner, side, corner));
  // Unequal resolutions give 3 rows of 5 columns. Two columns across count as far as one row down,
  // hence 0x1.137p-4 in both places.
  EXPECT_THAT(GaussianKernel(KernelShape::For(3, {1200, 600}), 3),
              ElementsAreArray({0x1.048d8p-4f, 0x1.0fa37p-4f, 0x1.137p-4f, 0x1.0fa37p-4f, 0x1.048d8p-4f,   //
                                0x1.137p-4f, 0x1.1f2812p-4f, 0x1.232c32p-4f, 0x1.1f2812p-4f, 0x1.137p-4f,  //
                                0x1.048d8p-4f, 0x1.0fa37p-4f, 0x1.137p-4f, 0x1.0fa37p-4f, 0x1.048d8p-4f}));
}

TEST(Erosion, MakesACrossThatWrapsRoundThePage) {
  const PlainImage dot = PlainImage::Of(7, 4, 1, [](int32_t x, int32_t y, int32_t) { return x == 6 && !y ? 0 : 255; });
  const auto picture = [&](XY resolution) {
    PageImage padded;
    // The result has a margin of half the kernel on each side, filled from the opposite edge: 7 by
    // 4 becomes 9 by 6 here.
    EXPECT_TRUE(Erode(ToPage(dot, resolution), KernelShape::For(3, resolution), padded));
    std::vector<std::string> rows(padded.Height());
    for (int32_t y = 0; y < padded.Height(); ++y) {
      for (const uint8_t sample : padded.Row(y)) rows[y] += sample == 0 ? 'o' : '.';
    }
    return rows;
  };
  EXPECT_THAT(picture(k600), ElementsAre("o......o.",  //
                                         "oo....ooo",  // the page's first row
                                         "o......o.",  //
                                         ".........",  //
                                         "o......o.",  //
                                         "oo....ooo"));
  // The margin is now two columns and the cross reaches two to each side, so columns 4, 5, 6, 0
  // and 1 of the page are black.
  EXPECT_EQ(picture({1200, 600})[1], "oooo..ooooo");
}

TEST(EdgeFilter, AgreesWithThePlainLoop) {
  // The requested blurSize and the rows that the plain loop uses differ where the filter adjusts
  // the size: 0 becomes 3 and 8 becomes 7.
  const struct {
    const char* name;
    PlainImage image;
    XY resolution, scale, merge;
    int32_t blurSize;
    PlainBlur blur;
  } cases[] = {
      {"several strips and tiles", Noise(263, 131, 4), k600, {1, 1}, {2, 2}, 0, {3, false, 1}},
      {"unequal resolutions", Noise(61, 23, 3), {1200, 600}, {1, 1}, {2, 4}, 5, {5, true, 2}},
      {"even size, odd merge factors", Noise(37, 9, 6), k600, {1, 1}, {3, 5}, 8, {7, false, 3}},
      {"enlarged to equal resolutions", Noise(19, 35, 4), {400, 600}, {3, 2}, {4, 2}, 3, {3, false, 1}},
      {"enlarged to unequal resolutions", Noise(45, 7, 1), k600, {1, 2}, {2, 2}, 3, {3, true, -1}},
      {"smaller than the kernel", Noise(3, 2, 5), {600, 300}, {1, 1}, {2, 2}, 31, {31, true, 1}},
      {"one pixel", Noise(1, 1, 4), k600, {1, 1}, {2, 2}, 9, {9, false, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const XY geometric = {c.resolution.x * c.scale.x, c.resolution.y * c.scale.y};
    const XY merge = {geometric.x * c.merge.x, geometric.y * c.merge.y};
    GeometricEdgeFilter filter;
    filter.Configure(SingleLayer, c.resolution, {merge, geometric, merge});
    const PlainImage enlarged = Enlarged(c.image, c.scale.x, c.scale.y);
    const PlainImage edges = EdgeImage(enlarged, c.blur);

    PageImage source = ToPage(c.image, c.resolution), result;
    ASSERT_EQ(filter.Process(source, result, c.blurSize, c.blur.sigma, FilterVariant::EdgeImage), FilterResult::Ok);
    // Process enlarges its source in place, which is why a fresh one is made for the second call.
    ExpectSame(source, enlarged);
    ExpectSame(result, edges);

    source = ToPage(c.image, c.resolution);
    ASSERT_EQ(filter.Process(source, result, c.blurSize, c.blur.sigma, FilterVariant::Merged), FilterResult::Ok);
    ExpectSame(result, Merged(enlarged, edges, c.merge.x, c.merge.y));
    EXPECT_EQ(result.Resolution(), merge);
  }
}

TEST(EdgeFilter, GivesNoImageWhenAThreadCannotStart) {
  GeometricEdgeFilter filter;
  filter.Configure(Stacked, k600, {k600, k600, k600});
  PageImage source = ToPage(Noise(4, 300, 1), k600);
  // The filter needs three threads besides the caller. With fewer it must report that and leave
  // the result empty, not partly filled.
  for (int threads = 0; threads <= 3; ++threads) {
    threadsLeft = threads;  // the calling thread is the fourth
    PageImage result;
    EXPECT_EQ(filter.Process(source, result, 3, 1, FilterVariant::EdgeImage),
              threads < 3 ? FilterResult::NoThreads : FilterResult::Ok);
    EXPECT_EQ(result.Height(), threads < 3 ? 0 : 300);
  }
  threadsLeft = INT32_MAX;
}

}  // namespace
}  // namespace tavo::test
