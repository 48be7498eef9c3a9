/*
 * Decides whether a band's areas, bitmaps and images agree with each other, with the image sizes
 * and with the job's layout. Check goes from coarse to fine, and later steps lean on earlier ones:
 * counts, then rectangles, clips and area indices, and last the planes and lines of each bitmap.
 * The first rule broken ends the walk. Nothing is changed or stored on the way.
 */
#include "engine/pipeline/stages/band_checks.h"

#include <algorithm>

#include "engine/pipeline/stages/host_layout.h"

namespace tavo {
namespace {

constexpr Result kRange = TAVO_ERR_PARAM_OUTRANGE;
constexpr Result kNull = TAVO_ERR_PARAM_NOT_SUPPORT;

// The internal code of the channel that follows the colours of an RGB or a five-plane CMYK image.
constexpr int32_t kSpareChannel = 3;

// Unlike the strict tests in CheckClip, this accepts an empty clip: left = right = 5 passes in a
// band 10 wide.
bool LiesInside(const TAVO_RECT& clip, int32_t width, int32_t height) {
  return 0 <= clip.left && clip.left <= clip.right && clip.right <= width &&  //
         0 <= clip.top && clip.top <= clip.bottom && clip.bottom <= height;
}

}  // namespace

// One side of -1 is enough, whatever the others hold: {0, 0, -1, 10} is the whole band. Other
// negative values don't count, so CheckClip refuses {-2, 0, 5, 5}.
bool IsUnclipped(const TAVO_RECT& clip) {
  return clip.left == -1 || clip.top == -1 || clip.right == -1 || clip.bottom == -1;
}

Result BandChecks::Check(const Band& band, std::span<const AREA_INFO> hostAreas) const {
  TAVO_TRY(CheckCounts(band));
  for (int32_t i = 0; i < CountOf(band.areas); ++i) TAVO_TRY(CheckBandRect(band, i));
  for (int32_t i = 0; i < CountOf(band.areas); ++i) TAVO_TRY(CheckClip(band, i));
  // This pass must be over before the next loop, which uses the same index on hostAreas. That list
  // needs an entry for each of band.areas, as the index is tested against those.
  for (int32_t i = 0; i < CountOf(band.bitmaps); ++i) TAVO_TRY(CheckAreaIndex(band, i));
  for (int32_t i = 0; i < CountOf(band.bitmaps); ++i) {
    TAVO_TRY(CheckPlanes(band, i));
    TAVO_TRY(CheckLines(band.bitmaps[i], hostAreas[band.bitmaps[i].area_info_index].band_rect, i));
  }
  return TAVO_OK;
}

Result BandChecks::CheckCounts(const Band& band) const {
  TAVO_REQUIRE(!band.areas.empty(), kNull, "AreaInfo = ZT_NULL\n");
  TAVO_REQUIRE(!band.bitmaps.empty(), kNull, "BandBmpInfo = ZT_NULL\n");
  TAVO_REQUIRE(!band.images.empty(), kNull, "ImageInfo = ZT_NULL\n");

  const auto isSupported = [&](const IMAGE_INFO& image) { return job_.IsSupportedDataType(image.data_type); };
  // Images of an unsupported type are left out: three images of which one is unsupported need two
  // bitmaps. The two comparisons with `bitmaps` apply one rule and differ only in what they log.
  const auto images = static_cast<int32_t>(std::ranges::count_if(band.images, isSupported));
  const int32_t bitmaps = CountOf(band.bitmaps);
  const int32_t areas = CountOf(band.areas);
  if (images == CountOf(band.images)) {
    TAVO_REQUIRE(images == bitmaps, kRange, "image_info_num(%d) != bandbmp_info_num(%d)\n", images, bitmaps);
  }
  TAVO_REQUIRE(images == bitmaps, kRange, "image_info_num(%d) with support data type != bandbmp_info_num(%d)\n", images,
               bitmaps);
  // Several images may share an area, but a surplus of areas would make CheckBandRect read
  // images[i] past the end.
  TAVO_REQUIRE(images >= areas, kRange, "image_info_num(%d) <  area_info_num(%d)\n", images, areas);
  return TAVO_OK;
}

Result BandChecks::CheckBandRect(const Band& band, int32_t i) const {
  const auto [left, top, right, bottom] = band.areas[i].band_rect;
  const int32_t sizeX = band.images[i].image_size_x;
  const int32_t sizeY = band.images[i].image_size_y;
  TAVO_REQUIRE(left >= 0, kRange, "p_area_info[%d].band_rect.left(%d) < 0\n", i, left);
  TAVO_REQUIRE(top >= 0, kRange, "p_area_info[%d].band_rect.top(%d) < 0\n", i, top);
  TAVO_REQUIRE(right >= 1, kRange, "p_area_info[%d].band_rect.right(%d) < 1\n", i, right);
  TAVO_REQUIRE(bottom >= 1, kRange, "p_area_info[%d].band_rect.bottom(%d) < 1\n", i, bottom);
  TAVO_REQUIRE(left <= sizeX, kRange, "p_area_info[%d]: image_size_x(%d) < band_rect.left(%d)]\n", i, sizeX, left);
  TAVO_REQUIRE(top <= sizeY, kRange, "p_area_info[%d]: image_size_y(%d) < band_rect.top(%d)\n", i, sizeY, top);
  TAVO_REQUIRE(right <= sizeX, kRange, "p_area_info[%d]: image_size_x(%d) < band_rect.right(%d)\n", i, sizeX, right);
  TAVO_REQUIRE(bottom <= sizeY, kRange, "p_area_info[%d]: image_size_y(%d) < band_rect.bottom(%d)\n", i, sizeY, bottom);
  TAVO_REQUIRE(right > left, kRange, "p_area_info[%d]: band_rect.right(%d) > band_rect.left(%d)\n", i, right, left);
  TAVO_REQUIRE(bottom > top, kRange, "p_area_info[%d]: band_rect.bottom(%d) > band_rect.top(%d)\n", i, bottom, top);

  // Area 0 sets the height for all and has passed its own tests first. With every edge between 0
  // and an image size by now, the subtractions can't overflow.
  const int32_t firstHeight = Height(band.areas[0].band_rect);
  TAVO_REQUIRE(bottom - top == firstHeight, kRange,
               "p_area_info[%d].band_height(%d) != p_area_info[%d].band_height(%d)\n", 0, firstHeight, i, bottom - top);
  return TAVO_OK;
}

Result BandChecks::CheckClip(const Band& band, int32_t i) const {
  const TAVO_RECT& clip = band.areas[i].clip_rect;
  const TAVO_RECT& firstClip = band.areas[0].clip_rect;
  const int32_t width = Width(band.areas[i].band_rect);
  const int32_t height = Height(band.areas[i].band_rect);
  // Beside an unclipped first area any clip will do that stays inside its band.
  if (IsUnclipped(firstClip) && (IsUnclipped(clip) || LiesInside(clip, width, height))) return TAVO_OK;

  // Reached when the first area is clipped, or when this clip is neither whole nor inside its
  // band; in the second case one of these tests is bound to fail and names the side. A side of -1
  // fails here too, so a clipped first area demands a real clip of every other.
  const auto [left, top, right, bottom] = clip;
  TAVO_REQUIRE(left >= 0, kRange, "p_area_info[%d].clip_rect.left(%d) < 0\n", i, left);
  TAVO_REQUIRE(top >= 0, kRange, "p_area_info[%d].clip_rect.top(%d) < 0\n", i, top);
  TAVO_REQUIRE(right >= 1, kRange, "p_area_info[%d].clip_rect.right(%d) < 1\n", i, right);
  TAVO_REQUIRE(bottom >= 1, kRange, "p_area_info[%d].clip_rect.bottom(%d) < 1\n", i, bottom);
  TAVO_REQUIRE(left <= width, kRange, "p_area_info[%d]: band_width(%d) < clip_rect.left(%d)\n", i, width, left);
  TAVO_REQUIRE(right <= width, kRange, "p_area_info[%d]: band_width(%d) < clip_rect.right(%d)\n", i, width, right);
  TAVO_REQUIRE(top <= height, kRange, "p_area_info[%d]: band_height(%d) < clip_rect.top(%d)\n", i, height, top);
  TAVO_REQUIRE(bottom <= height, kRange, "p_area_info[%d]: band_height(%d) < clip_rect.bottom(%d)\n", i, height,
               bottom);
  TAVO_REQUIRE(right > left, kRange, "p_area_info[%d].clip_rect.left(%d) > clip_rect.right(%d)\n", i, left, right);
  TAVO_REQUIRE(bottom > top, kRange, "p_area_info[%d].clip_rect.top(%d) > clip_rect.bottom(%d)\n", i, top, bottom);
  TAVO_REQUIRE(Height(clip) == Height(firstClip), kRange,
               "p_area_info[%d].clip_height(%d) != p_area_info[%d].clip_height(%d)\n", 0, Height(firstClip), i,
               Height(clip));
  return TAVO_OK;
}

Result BandChecks::CheckAreaIndex(const Band& band, int32_t i) const {
  const int32_t index = band.bitmaps[i].area_info_index;
  TAVO_REQUIRE(index >= 0, kRange, "p_bandbmp_info[%d].area_info_index(%d) < 0\n", i, index);
  TAVO_REQUIRE(index < CountOf(band.areas), kRange, "p_bandbmp_info[%d].area_info_index(%d) >= area_info_num(%d)\n", i,
               index, CountOf(band.areas));
  return TAVO_OK;
}

Result BandChecks::CheckPlanes(const Band& band, int32_t i) const {
  const IMAGE_INFO& image = band.images[i];
  const uint8_t* const* planes = band.bitmaps[i].pp_bits;
  for (int32_t c = 0; c < image.data_ch_num; ++c) {
    // The channel's code decides, not its place c, so the spare channel may be listed anywhere.
    // Its plane may be null, but the array of planes may not.
    const bool isSpare = IsRgbOrCmyk(image) && image.p_data_ch_code[c] == kSpareChannel;
    TAVO_REQUIRE(planes && (planes[c] || isSpare), kNull, "BandBmpInfo[%d].p_bits = ZT_NULL\n", i);
  }
  return TAVO_OK;
}

Result BandChecks::CheckLines(const BANDBMP_INFO2& bitmap, const TAVO_RECT& hostRect, int32_t i) const {
  const int32_t stride = bitmap.bytes_for_next_line;
  TAVO_REQUIRE(stride >= 1, kRange, "p_area_info[%d].bytes_for_next_line(%d) <= 0\n", i, stride);

  // The host's rectangle has not been through CheckBandRect in skip mode, so the subtraction is
  // done in 64 bits, and a width that doesn't fit 32 is refused next. BytesFor rounds up: 10
  // pixels of 1 bit need 2 bytes.
  const std::optional<int32_t> width = ToInt32(int64_t{hostRect.right} - hostRect.left);
  TAVO_REQUIRE(width && HostLayoutOf(job_, i).BytesFor(*width) <= stride, kRange,
               "p_bandbmp_info[%d].bytes_for_next_line(%d) is too small for its area\n", i, stride);
  // Skip later multiplies the stride by the skip factor, so the factor stands in for the height
  // where it is larger: 2 lines with a factor of 4 are checked as 4.
  const int64_t lines = std::max(int64_t{hostRect.bottom} - hostRect.top, SkipFactor(job_));
  TAVO_REQUIRE(CheckedSize({stride, lines}), kRange,
               "p_bandbmp_info[%d].bytes_for_next_line(%d) is too large for its area\n", i, stride);
  return TAVO_OK;
}

}  // namespace tavo
