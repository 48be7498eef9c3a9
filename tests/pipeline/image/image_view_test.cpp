/*
 * Checks the pixel sizes, the bounds of sub-views and the release of data of ImageView, on views
 * built directly over small buffers.
 */
#include "engine/pipeline/image/image_view.h"

#include <gmock/gmock.h>

#include "engine/core/os/memory.h"

namespace tavo {
namespace {

using testing::Field;
using testing::Throws;

ImageView OfType(int32_t type, const uint8_t* data = nullptr) { return {data, 0, 1, 1, 0, PixelType{type}}; }

TEST(ImageView, KnowsTheSizeOfEachPixelType) {
  // Of the larger types, 103 and 200 give the type less 100, but 216 gives the type less 200.
  const std::pair<int32_t, int32_t> sizes[] = {{0, 4}, {1, 4},   {2, 1},     {3, 8},   {4, 8},
                                               {5, 2}, {103, 3}, {200, 100}, {216, 16}};
  for (const auto& [type, bytes] : sizes) EXPECT_EQ(OfType(type).PixelBytes(), bytes) << type;
  for (const int32_t type : {-1, 6, 100}) {
    EXPECT_THAT([&] { OfType(type); }, Throws<vir2::LogicError>(Field(&vir2::LogicError::code, 0))) << type;
  }
}

TEST(ImageView, ASubViewStaysInsideItsView) {
  const uint8_t pixels[64 * 10] = {};
  const ImageView view(pixels, sizeof pixels, 2, 64, 10, PixelType::Rgb);
  const ImageView strip = view.SubView(56, 8);
  EXPECT_EQ(strip.Line(1), &pixels[570]);
  EXPECT_EQ(strip.ByteSize(), 64);
  // 60 + 8 passes the 64 lines, and INT32_MAX + 8 does not even fit in 32 bits.
  for (const int32_t first : {60, -1, INT32_MAX}) {
    EXPECT_THAT([&] { view.SubView(first, 8); }, Throws<vir2::RuntimeError>(Field(&vir2::RuntimeError::code, 4)));
  }
}

TEST(ImageView, ReleasesSinglePlanesOnly) {
  const auto* block = static_cast<const uint8_t*>(OsAlloc(4));
  EXPECT_EQ(OfType(1, block).ReleaseData(), 1);
  EXPECT_EQ(OfType(5).ReleaseData(), 5);
  // This view gets the same block again, so a release here would be the second one.
  EXPECT_EQ(OfType(2, block).ReleaseData(), 0);
}

}  // namespace
}  // namespace tavo
