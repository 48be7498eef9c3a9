/*
 * Checks two opposite conversions of two-bit dots: LayerMerge weaves several layers into one finer
 * image, and SplitLayerBuffer takes such an image apart again, band by band. Both are run over the
 * same table of cells and line shapes with random dots, and DotAt compares the results dot by dot.
 * The splitter keeps lines of an unfinished row between calls, so its tests also vary the bands
 * and the way a page is closed.
 */
#include <gmock/gmock.h>

#include <random>
#include <vector>

#include "engine/output/raster/layer_merge.h"
#include "engine/output/raster/split_layer_buffer.h"
#include "engine/pipeline/image/band.h"

namespace tavo {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// The place of a layer's dot within a cell.
struct Offset {
  int32_t x, y;
};

// A cell of columns by lines dots. Each layer supplies one dot of it, and layers[i] is the place
// of layer i, so the list has columns * lines entries.
struct Arrangement {
  int32_t columns, lines;
  std::vector<Offset> layers;
};

// clang-format off
const Arrangement kArrangements[] = {
    {1, 2, {{0,0}, {0,1}}},
    {1, 4, {{0,0}, {0,2}, {0,1}, {0,3}}},
    {2, 2, {{0,0}, {1,0}, {1,1}, {0,1}}},
    {3, 2, {{0,0}, {0,1}, {1,0}, {1,1}, {2,0}, {2,1}}},
    {2, 4, {{0,0}, {0,2}, {1,0}, {1,2}, {0,1}, {0,3}, {1,1}, {1,3}}},
    {4, 2, {{0,0}, {1,0}, {1,1}, {0,1}, {2,0}, {3,0}, {3,1}, {2,1}}},
    {3, 4, {{0,0}, {0,2}, {1,0}, {1,2}, {2,0}, {2,2}, {0,1}, {0,3}, {1,1}, {1,3}, {2,1}, {2,3}}},
    {4, 4, {{0,0}, {0,2}, {1,0}, {1,2}, {2,0}, {2,2}, {3,0}, {3,2},
            {0,1}, {0,3}, {1,1}, {1,3}, {2,1}, {2,3}, {3,1}, {3,3}}},
};
// clang-format on

constexpr int32_t kPlanes = 2;

// Blank outside the data.
int DotAt(const uint8_t* data, const PlaneLayout& layout, int32_t plane, int32_t x, int32_t y) {
  // Lets callers ask for dots past short lines or below the last line; the conversions must leave
  // blanks there.
  if (x / 4 >= layout.lineBytes || y >= Height(layout.rect)) return 0;
  // The first dot is in the top two bits: x = 5 is in byte 1, shifted down by 4. y counts from the
  // top of the rectangle, not of the page.
  return data[plane * layout.planeBytes + y * layout.lineBytes + x / 4] >> (6 - 2 * (x % 4)) & 3;
}

std::vector<uint8_t> RandomPlanes(const PlaneLayout& layout, uint32_t seed) {
  std::minstd_rand random(seed);
  std::vector<uint8_t> bytes(layout.planeBytes * layout.planeCount);
  // Bits past the width in a last byte get random values too, not blanks.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() >> 8);
  return bytes;
}

// The planes follow each other without a gap, and the rectangle starts at line top.
PlaneLayout Layout(int32_t width, int32_t top, int32_t lines, int32_t lineBytes) {
  return {{0, top, width, top + lines}, kPlanes, 2, lineBytes, lineBytes * lines};
}

// Every width of a last byte, and one whose lines are shorter than the rectangle.
struct Shape {
  int32_t width, lineBytes;
};
constexpr Shape kShapes[] = {{1, 1}, {6, 2}, {19, 5}, {24, 6}, {37, 10}, {37, 3}};

TEST(LayerMerge, PutsEachLayerAtItsPlaceInTheCell) {
  // Shared by the merges, so dots left over from an earlier one would show where a short line must
  // come out blank.
  ByteBuffer buffer;
  for (const Arrangement& cell : kArrangements) {
    for (const Shape& shape : kShapes) {
      const PlaneLayout from = Layout(shape.width, 5, 3, shape.lineBytes);
      std::vector<std::vector<uint8_t>> layers;
      std::vector<const uint8_t*> pointers;
      while (layers.size() < cell.layers.size()) {
        // The pointers stay valid while layers grows, since moving a vector keeps its storage. The
        // seed differs per layer, so mixed-up layers are noticed.
        pointers.push_back(layers.emplace_back(RandomPlanes(from, layers.size() + 1)).data());
      }

      PlaneLayout to;
      ASSERT_EQ(LayerMerge(pointers, from, cell.columns, cell.lines, buffer, &to), TAVO_OK);
      EXPECT_THAT(to.rect, FieldsAre(0, 5 * cell.lines, shape.width * cell.columns, 8 * cell.lines));
      ASSERT_EQ(to.lineBytes, (shape.width * cell.columns + 3) / 4);
      ASSERT_EQ(to.planeBytes, to.lineBytes * 3 * cell.lines);
      for (size_t layer = 0; layer < layers.size(); ++layer) {
        const Offset at = cell.layers[layer];
        // One index runs over dots, then lines, then planes.
        for (int32_t i = 0; i < kPlanes * 3 * shape.width; ++i) {
          const int32_t x = i % shape.width, y = i / shape.width % 3, plane = i / shape.width / 3;
          ASSERT_EQ(DotAt(buffer.Data(), to, plane, x * cell.columns + at.x, y * cell.lines + at.y),
                    DotAt(pointers[layer], from, plane, x, y))
              << cell.columns << " by " << cell.lines << ", width " << shape.width << ", layer " << layer;
        }
      }
    }
  }
}

TEST(LayerMerge, RefusesWhatHasNoCell) {
  const uint8_t dots[kPlanes] = {};
  const std::vector<const uint8_t*> layers(4, dots);
  PlaneLayout from = Layout(4, 0, 1, 1), to;
  ByteBuffer buffer;
  EXPECT_EQ(LayerMerge(std::span(layers).first(3), from, 1, 3, buffer, &to), TAVO_ERR_PARAM);
  EXPECT_EQ(LayerMerge(layers, from, 4, 1, buffer, &to), TAVO_ERR_PARAM);
  // Four layers in 2 by 2 are a valid cell, so the depth alone is left to refuse.
  from.bitsPerPixel = 1;
  EXPECT_EQ(LayerMerge(layers, from, 2, 2, buffer, &to), TAVO_ERR_PARAM);
}

// Splits a page that starts on the second row of cells, and checks every dot that comes out.
void CheckSplit(const Arrangement& cell, const Shape& shape, int32_t bandLines, bool closeWithEmptyBand) {
  // Not a multiple of 2 or 4, the cell heights in use, so the last row of cells is always
  // incomplete.
  constexpr int32_t kLines = 11;
  const PlaneLayout page = Layout(shape.width, cell.lines, kLines, shape.lineBytes);
  const std::vector<uint8_t> dots = RandomPlanes(page, 7);
  SplitLayerBuffer splitter;
  // The row expected next. The page starts at line cell.lines, which is row 1.
  int32_t nextRow = 1;

  const auto split = [&](const uint8_t* data, const PlaneLayout& band, bool last) {
    SplitBand ready;
    // The splitter is not told the cell; it gets the number of layers and the two resolutions. A
    // cell of 3 by 4 comes as 12 layers at 1080 by 1440.
    ASSERT_EQ(splitter.Split(std::ssize(cell.layers), 360 * cell.columns, 360 * cell.lines, data, band, last, &ready),
              TAVO_OK);
    // A cell cut off at the right edge still counts: 37 dots in cells of 4 columns give a width of
    // 10.
    const int32_t width = (shape.width + cell.columns - 1) / cell.columns, rows = Height(ready.layout.rect);
    // A band that completes no row gives an empty rectangle, and its lines wait for the next call.
    if (rows == 0) return;
    ASSERT_THAT(ready.layout.rect, FieldsAre(0, nextRow, width, nextRow + rows));
    for (size_t layer = 0; layer < cell.layers.size(); ++layer) {
      const Offset at = cell.layers[layer];
      for (int32_t i = 0; i < kPlanes * rows * width; ++i) {
        const int32_t x = i % width, y = i / width % rows, plane = i / width / rows;
        ASSERT_EQ(DotAt(ready.layers[layer], ready.layout, plane, x, y),
                  DotAt(dots.data(), page, plane, x * cell.columns + at.x, (nextRow - 1 + y) * cell.lines + at.y));
      }
    }
    nextRow += rows;
  };

  for (int32_t y = 0; y < kLines; y += bandLines) {
    // The band keeps the page's planeBytes, because its planes still lie a whole page plane apart
    // in dots.
    PlaneLayout band = page;
    band.rect.top += y;
    band.rect.bottom = std::min(band.rect.top + bandLines, page.rect.bottom);
    split(&dots[y * page.lineBytes], band, !closeWithEmptyBand && band.rect.bottom == page.rect.bottom);
  }
  if (closeWithEmptyBand) {
    // An empty band without data must be enough to flush the 1 or 3 lines that are left.
    EXPECT_EQ(splitter.PendingLines(), kLines % cell.lines);
    split(nullptr, {}, true);
  }
  EXPECT_EQ(nextRow - 1, (kLines + cell.lines - 1) / cell.lines);
  EXPECT_EQ(splitter.PendingLines(), 0);
}

TEST(SplitLayerBuffer, GivesEachLayerItsPlaceInTheCellWhateverTheBands) {
  for (const Arrangement& cell : kArrangements) {
    for (const Shape& shape : kShapes) {
      // Bands shorter than a cell, bands that end in the middle of a row, and the whole page at
      // once.
      for (const int32_t bandLines : {1, 3, 5, 11}) {
        SCOPED_TRACE(testing::Message() << cell.columns << " by " << cell.lines << ", width " << shape.width
                                        << ", bands of " << bandLines);
        CheckSplit(cell, shape, bandLines, false);
        CheckSplit(cell, shape, bandLines, true);
      }
    }
  }
}

TEST(SplitLayerBuffer, ANewPageKnowsNothingOfTheLastOne) {
  const uint8_t old[] = {0xFF, 0xFF}, fresh[] = {0x1B, 0xE4};
  SplitLayerBuffer splitter;
  SplitBand ready;
  // Two layers at 300 by 600 make a cell of 1 by 2, so this one line stays pending until it is
  // dropped.
  ASSERT_EQ(splitter.Split(2, 300, 600, old, Layout(4, 8, 1, 1), false, &ready), TAVO_OK);
  EXPECT_THAT(ready.layout.rect, FieldsAre(0, 0, 0, 0));
  splitter.DropPendingLines();

  // One line far down the page: no row was ever ready, and the closing band must still know its place.
  ASSERT_EQ(splitter.Split(2, 300, 600, fresh, Layout(4, 40, 1, 1), false, &ready), TAVO_OK);
  // The closing band's own rectangle starts at 0, so row 20 can only come from the line at 40.
  ASSERT_EQ(splitter.Split(2, 300, 600, nullptr, Layout(4, 0, 0, 1), true, &ready), TAVO_OK);
  EXPECT_THAT(ready.layout.rect, FieldsAre(0, 20, 4, 21));
  EXPECT_THAT(std::vector(ready.layers[0], ready.layers[0] + kPlanes), ElementsAre(0x1B, 0xE4));
  // The second line of the cell never came. Anything but zeros here would be left from the old
  // page.
  EXPECT_THAT(std::vector(ready.layers[1], ready.layers[1] + kPlanes), ElementsAre(0, 0));
}

TEST(SplitLayerBuffer, RefusesWhatHasNoCell) {
  const uint8_t dots[kPlanes] = {};
  PlaneLayout from = Layout(4, 0, 1, 1);
  SplitLayerBuffer splitter;
  SplitBand ready;
  // Two layers would need a cell twice as fine in one direction, but the resolutions are equal.
  EXPECT_EQ(splitter.Split(2, 600, 600, dots, from, true, &ready), TAVO_ERR_PARAM);
  EXPECT_EQ(splitter.Split(4, 0, 0, dots, from, true, &ready), TAVO_ERR_PARAM);
  from.bitsPerPixel = 1;
  EXPECT_EQ(splitter.Split(4, 600, 600, dots, from, true, &ready), TAVO_ERR_PARAM);
}

}  // namespace
}  // namespace tavo
