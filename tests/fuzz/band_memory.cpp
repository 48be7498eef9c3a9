/*
 * Builds the pixel memory for a band, each block just as long as its layout and stride call for,
 * and hands it to the engine. LayoutOf turns an image record into plane and bit counts, which
 * SendBand takes together with the areas. For each image ExtentOf works out stride and block size,
 * Pixels fills the blocks, and the band records point into them. The blocks outlive the call and
 * are then compared with a copy taken before it.
 */
#include "tests/fuzz/band_memory.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/bounded_list.h"
#include "tests/fuzz/target.h"
#include "tests/system/page.h"

namespace tavo::test {
namespace {

namespace param = sample::param;

constexpr int32_t kLargestBlock = 1 << 20;

// For an ink set the engine is asked with no buffer, just for the count. That starts at 0, so a
// call that writes nothing adds no planes. A code not listed here stands for one plane.
int32_t PlanesOfCode(int32_t code, TAVO_HANDLE handle) {
  const auto inkCount = [handle](int32_t inkSet) {
    int32_t count = 0;
    TAVO_PrvGetValue(handle, inkSet, nullptr, &count);
    return count;
  };
  switch (code) {
    case TAVO_CODE_RGB:
    case TAVO_CODE_CMYK:
      return 4;
    case TAVO_CODE_CMYK_PLUS:
      return 5;
    case TAVO_CODE_INKSET_ALL:
      return inkCount(param::SourceInkSetAll);
    case TAVO_CODE_INKSET_COLOR:
      return inkCount(param::SourceInkSetColor);
    case TAVO_CODE_INKSET_TINTED_WHITE:
      return inkCount(param::InkSetTintedWhite);
    default:
      return 1;
  }
}

// Noise is cut from one image of 257 by 4096 samples, which leaves room for the largest block
// behind every start below 4096. With pattern 2, blocks 0 and 1 start at 122 and 183.
Bytes Pixels(int32_t pattern, size_t number, size_t size) {
  constexpr int32_t kShifts = 4096;
  static const Bytes varied = TestImage(TAVO_DATA_MONO, kLargestBlock / kShifts + 1, kShifts).data;
  if (pattern == 0 || pattern == 1) return Bytes(size, pattern * UINT8_MAX);
  const auto first = varied.begin() + (static_cast<uint32_t>(pattern) + number) * 61 % kShifts;
  return {first, first + size};
}

struct Extent {
  int32_t stride;
  int32_t blockSize;
};

std::optional<Extent> ExtentOf(const PixelLayout& image, const TAVO_RECT& rect, int32_t padding, bool onePlane) {
  const int64_t width = std::clamp<int64_t>(int64_t{rect.right} - rect.left, 1, INT32_MAX);
  const int64_t height = std::max<int64_t>(int64_t{rect.bottom} - rect.top, 1);
  const auto bytes = [](int64_t bits) { return CeilDiv(bits, CHAR_BIT); };
  const int64_t lineBytes =
      image.pixelBits < CHAR_BIT ? bytes(width * image.pixelBits) : width * bytes(image.pixelBits);
  const auto stride = static_cast<int32_t>(std::clamp<int64_t>(lineBytes + padding, INT32_MIN, INT32_MAX));

  // A block for one plane ends with its last sample, not with the last whole pixel: ten pixels of
  // 32 bits with 8-bit samples need 40 - 4 + 1 = 37 bytes.
  const int64_t lastLine = onePlane ? lineBytes - bytes(image.pixelBits) + bytes(image.sampleBits) : lineBytes;
  const int64_t size = (height - 1) * std::max(stride, 0) + lastLine;
  if (size <= kLargestBlock) return Extent{stride, static_cast<int32_t>(size)};
  // The engine must refuse these without a look at the pixels.
  if (stride < lineBytes || !CheckedSize({stride, height})) return Extent{stride, 1};
  return std::nullopt;
}

}  // namespace

PixelLayout LayoutOf(const IMAGE_INFO& image, TAVO_HANDLE handle) {
  int32_t planeCount = 0;
  for (const int32_t code : AsSpan(image.p_data_ch_code, image.data_ch_num)) planeCount += PlanesOfCode(code, handle);

  if (image.data_type == TAVO_HALFTONE_DIRECT) {
    int32_t bits = 0;
    int32_t count = 1;
    TAVO_PrvGetValue(handle, param::BitsPerColor, &bits, &count);
    return {planeCount, std::max(bits, 1), std::max(bits, 1)};
  }
  const int64_t sampleBits = image.data_type < 0 ? 16 : 8;
  // The step is never less than a sample, so a record with 0 bytes for the next pixel counts as 8
  // or 16 bits.
  return {planeCount, sampleBits, std::max(int64_t{image.bytes_for_next_pixel} * CHAR_BIT, sampleBits)};
}

TAVO_RESULT SendBand(TAVO_HANDLE handle, std::span<const PixelLayout> images, std::span<const AREA_INFO> areas,
                     const BandStyle& style) {
  const bool blockPerPlane = style.form == kPlanes || style.form == kHalftonedPlanes;
  std::vector<Bytes> blocks;
  std::vector<std::vector<const uint8_t*>> planeLists;
  std::vector<BANDBMP_INFO> interleaved;
  std::vector<BANDBMP_INFO2> planar;

  for (const PixelLayout& image : images) {
    // planar holds one record for each earlier image, so its size is the index of this one: five
    // images over two areas take 0, 1, 0, 1, 0. The areas must not be empty.
    const int32_t area = CountOf(planar) % CountOf(areas);
    const auto extent = ExtentOf(image, areas[area].band_rect, style.padding, blockPerPlane);
    if (!extent) return TAVO_OK;

    const auto addBlock = [&] {
      return blocks.emplace_back(Pixels(style.pattern, blocks.size(), extent->blockSize)).data();
    };
    const uint8_t* first = addBlock();
    std::vector<const uint8_t*>& planes = planeLists.emplace_back(image.planeCount, first);
    for (int32_t k = 1; k < image.planeCount; ++k) {
      // Keeps a plane inside its pixel: with four planes of 8 bits in a 24-bit pixel, plane 3
      // starts at byte 2, not 3.
      const int64_t inPixel = std::min(k * image.sampleBits, image.pixelBits - image.sampleBits) / CHAR_BIT;
      planes[k] = blockPerPlane ? addBlock() : first + inPixel;
    }
    interleaved.push_back({first, extent->stride, area});
    // The pointer stays good while planeLists grows, as moving a vector keeps its buffer.
    planar.push_back({planes.data(), extent->stride, area});
  }

  const std::vector<Bytes> before = blocks;
  const auto planarCall = style.form == kHalftonedPlanes ? TAVO_HtBandOutIA : TAVO_BandOut2;
  const TAVO_RESULT result =
      style.form == kInterleaved
          ? TAVO_BandOut(handle, CountOf(areas), areas.data(), CountOf(images), interleaved.data())
          : planarCall(handle, CountOf(areas), areas.data(), CountOf(images), planar.data(), 0);
  FUZZ_CHECK(blocks == before);
  return result;
}

}  // namespace tavo::test
