// The three forms in which a band comes in, and the road that they share to the stage.
#include <algorithm>
#include <array>

#include "engine/core/api/engine_instance.h"
#include "engine/pipeline/stages/host_layout.h"

namespace tavo {
namespace {

// The parameter that has one value for each plane of a channel group.
std::optional<Param> PlaneListOf(int32_t channelCode) {
  switch (channelCode) {
    case TAVO_CODE_RGB:
      return Param::RgbPlanes;
    case TAVO_CODE_CMYK:
      return Param::CmykPlanes;
    case TAVO_CODE_CMYK_PLUS:
      return Param::CmykPlusPlanes;
    case TAVO_CODE_INKSET_ALL:
      return Param::SourceInkSetAll;
    case TAVO_CODE_INKSET_COLOR:
      return Param::SourceInkSetColor;
    case TAVO_CODE_INKSET_TINTED_WHITE:
      return Param::SourceInkSetTintedWhite;
    default:
      return std::nullopt;
  }
}

// The planes are spread evenly over a pixel, but no sample lies outside it, even for the negative step of dots.
PlaneList SplitIntoPlanes(const uint8_t* pixels, int32_t planeCount, const HostLayout& layout) {
  // The offset of the last whole sample in a pixel: 3 for a step of 4 with one-byte samples. A
  // step smaller than the sample, such as a negative one, gives 0, so that the upper bound of the
  // clamp below is not less than its lower bound.
  const int64_t lastOffset = std::max(layout.pixelStep - layout.sampleBytes, 0);
  PlaneList planes{};
  // Planes beyond the size of PlaneList are dropped, and entries beyond planeCount stay null
  // because the list was value-initialised. With a count of 0 the loop does not run, so nothing is
  // divided by zero.
  for (int32_t k = 0; k < std::min(planeCount, CountOf(planes)); ++k) {
    // The product is taken in 64 bits, before the division, so that fractions are not lost early.
    // A step of 6 with three two-byte planes gives the offsets 0, 2 and 4; a step of 3 with six
    // one-byte planes gives 0, 0, 1, 1, 2, 2.
    planes[k] = pixels + std::clamp<int64_t>(int64_t{k} * layout.pixelStep / planeCount, 0, lastOffset);
  }
  return planes;
}

}  // namespace

const HSCtrl* EngineInstance::OpenPage() const {
  // This only asks whether a band would be allowed and commits nothing to the call order, so the
  // trace and dump code can use it at any time.
  if (CheckCallOrder(ApiCall::BandOut) != TAVO_OK || edgePageLeft_ != EdgePageLeft::None) return nullptr;
  // While the edge stage is there, it holds the host's own description of the page, and
  // jobDescription_ does not describe the host's bands.
  return edgeStage_ ? &edgeStage_->HostPage() : &jobDescription_;
}

std::span<const IMAGE_INFO> EngineInstance::GetPageImages() const {
  const HSCtrl* page = OpenPage();
  return page ? page->Images() : std::span<const IMAGE_INFO>();
}

// Hosts have seen this text since the edge stage gave it.
Result EngineInstance::BeginBand() {
  TAVO_TRY(Begin(ApiCall::BandOut));
  // OpenPage tests the same two conditions. The band entries rely on this when they dereference
  // its result without a null test after BeginBand.
  TAVO_REQUIRE(edgePageLeft_ == EdgePageLeft::None, TAVO_ERR_STATE,
               "Geometric edge page takes no band after EndPage\n");
  return TAVO_OK;
}

Result EngineInstance::BandOutInterleaved(const InterleavedBand& band) {
  TAVO_TRY(BeginBand());
  const std::span<const IMAGE_INFO> images = GetPageImages();
  // The loop below takes the image and the bitmap by the same index, so the counts must match
  // exactly. If both are 0 the loop is skipped, and BandOut refuses the empty band.
  TAVO_REQUIRE(CountOf(images) == band.bitmapCount, TAVO_ERR_PARAM_OUTRANGE,
               "image_info_num(%d) != bandbmp_info_num(%d)\n", CountOf(images), band.bitmapCount);

  // Each planar record points into its entry of planes, so both arrays have to live until BandOut2
  // returns. Neither is initialised here: only the first bitmapCount entries are filled and passed
  // on.
  std::array<PlaneList, TAVO_IMAGE_NUM_MAX> planes;
  std::array<BANDBMP_INFO2, TAVO_IMAGE_NUM_MAX> bitmaps;
  for (int32_t i = 0; i < band.bitmapCount; ++i) {
    const BANDBMP_INFO& bitmap = band.bitmaps[i];
    TAVO_REQUIRE(bitmap.p_bits, TAVO_ERR_PARAM_NOT_SUPPORT, "p_bandbmp_info->p_bits = ZT_NULL\n");
    int32_t planeCount = 0;
    TAVO_TRY(CountPlanes(images[i], &planeCount));
    planes[i] = SplitIntoPlanes(bitmap.p_bits, planeCount, HostLayoutOf(*OpenPage(), i));
    bitmaps[i] = {planes[i].data(), bitmap.bytes_for_next_line, bitmap.area_info_index};
  }
  // From here on the band is an ordinary planar one. BandOut2 runs BeginBand again and applies its
  // own limits, so the pointers and strides of the records are checked there and not above.
  return BandOut2({band.areaCount, band.areas, band.bitmapCount, bitmaps.data()});
}

Result EngineInstance::CountPlanes(const IMAGE_INFO& image, int32_t* count) const {
  *count = image.data_ch_num;
  // A single channel can stand for a whole group: one channel with TAVO_CODE_CMYK counts as many
  // planes as CmykPlanes has values. With several channels, or a code that has no list, the
  // channel count stands.
  const std::optional<Param> planeList = image.data_ch_num == 1 ? PlaneListOf(image.p_data_ch_code[0]) : std::nullopt;
  return planeList ? parameters_.GetValueNum(*planeList, count, Access::Internal) : TAVO_OK;
}

Result EngineInstance::BandOut2(const PlanarBand& band) {
  TAVO_TRY(BeginBand());
  const std::optional<int32_t> bitmapMax = parameters_.Int(Param::BandRecordMax);
  TAVO_REQUIRE(bitmapMax, TAVO_ERR_PARAM_OUTRANGE);
  TAVO_REQUIRE(*bitmapMax >= 1, TAVO_ERR_PARAM_OUTRANGE, "bandbmp_info num(%d) >= 1\n", *bitmapMax);
  return BandOut(band, *bitmapMax);
}

// One bitmap is allowed here whatever BandRecordMax says, apart from those that BandOut adds for
// colour-conversion channels.
Result EngineInstance::HtBandOut(const PlanarBand& band) {
  TAVO_TRY(BeginBand());
  return BandOut(band, 1);
}

Result EngineInstance::BandOut(const PlanarBand& band, int32_t bitmapMax) {
  constexpr Result kRange = TAVO_ERR_PARAM_OUTRANGE;
  const HSCtrl& page = *OpenPage();
  TAVO_REQUIRE(band.areas, TAVO_ERR_PARAM_NOT_SUPPORT, "AreaInfo = ZT_NULL\n");
  TAVO_REQUIRE(band.bitmaps, TAVO_ERR_PARAM_NOT_SUPPORT, "BandBmpInfo = ZT_NULL\n");
  TAVO_REQUIRE(parameters_.Has(Param::AreaMax), TAVO_ERR_PARAM);

  // Has was asked first so that a missing parameter gives TAVO_ERR_PARAM, while one that is
  // present with 0 or less fails the range test below.
  const int32_t areaMax = std::min<int32_t>(parameters_.IntOr(Param::AreaMax, 0), TAVO_AREA_NUM_MAX);
  TAVO_REQUIRE(areaMax >= 1, kRange, "area_info num(%d) >= 1\n", areaMax);
  TAVO_REQUIRE(band.areaCount <= areaMax, kRange, "area_info num(%d) <= %d\n", band.areaCount, areaMax);
  TAVO_REQUIRE(band.areaCount >= 1, kRange, "area_info num(%d) >= 1\n", band.areaCount);

  bitmapMax = std::min<int32_t>(bitmapMax, TAVO_BANDBMP_NUM_MAX);
  // With a bitmapMax of 1 and two colour-conversion images, up to three records are accepted, as
  // long as TAVO_BANDBMP_NUM_MAX allows it.
  const int32_t bitmapLimit = std::min<int32_t>(bitmapMax + CountOf(page.CccImages()), TAVO_BANDBMP_NUM_MAX);
  TAVO_REQUIRE(band.bitmapCount <= bitmapLimit, kRange, "bandbmp_info num(%d) <= %d\n", band.bitmapCount, bitmapMax);
  TAVO_REQUIRE(band.bitmapCount >= 1, kRange, "bandbmp_info num(%d) >= 1\n", band.bitmapCount);
  // The pointer and the count have been checked by now, so the records can be read.
  for (int32_t i = 0; i < band.bitmapCount; ++i) {
    const int32_t stride = band.bitmaps[i].bytes_for_next_line;
    TAVO_REQUIRE(stride >= 1, kRange, "bandbmp_info[%d].bytes_for_next_line(%d) >= 1]\n", i, stride);
  }

  TAVO_TRY(RequireStage());
  // The images come from the description that OpenPage chose, so they match the host's bitmaps
  // even when the edge stage takes the band.
  return PageStage()->BandOut({AsSpan(band.areas, band.areaCount), AsSpan(band.bitmaps, band.bitmapCount),
                               page.Images(), CountOf(page.Convs())});
}

}  // namespace tavo
