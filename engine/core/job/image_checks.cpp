// The checks of a page's IMAGE_INFO records.
#include <tavo/tavo.h>

#include <algorithm>

#include "engine/core/job/check_results.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/os/arithmetic.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

// For a print mode that lists no resolutions, in either direction.
constexpr int32_t kDefaultResolutions[] = {360, 720};

bool IsHalftoned(const IMAGE_INFO& image) { return image.data_type == TAVO_HALFTONE_DIRECT; }
bool IsAtPrintResolution(const IMAGE_INFO& image) { return image.data_type == TAVO_DATA_PRINT_RESOLUTION; }

}  // namespace

Result HSCtrl::CheckImages(const PageRecords& page) {
  const int32_t count = page.imageCount;
  TAVO_REQUIRE(count >= 1, kOutOfRange, "image_info_num(%d) >= 1\n", count);
  for (const int64_t most : {int64_t{limits_.images} + limits_.cccs, int64_t{TAVO_IMAGE_NUM_MAX}}) {
    TAVO_REQUIRE(count <= most, kOutOfRange, "image_info_num (%d) > support_image_index_max (%d)\n", count,
                 static_cast<int32_t>(most));
  }

  const auto images = AsSpan(page.images, count);
  page_.halftoneDirect = std::ranges::any_of(images, IsHalftoned);
  if (page_.halftoneDirect) TAVO_TRY(CheckHalftonedImages(images));

  TAVO_TRY(FindCccImages(images));
  const int32_t cccCount = page_.cccImages.Count();
  TAVO_REQUIRE(count > 1 || cccCount == 0, kNotSupported, "(not support)image_info_num = 1, ccc only\n");
  TAVO_REQUIRE(cccCount <= limits_.cccs, kOutOfRange, "ccc_num (%d) > %d\n", cccCount, limits_.cccs);

  bool extraTypeSeen = false;
  for (int32_t i = 0; i < count; ++i) {
    TAVO_TRY(CheckChannels(i, images[i]));
    TAVO_TRY(CheckGeometry(i, images[i]));
    TAVO_TRY(CheckDataType(i, images[i], extraTypeSeen));
  }
  return CheckImagesAgree(images);
}

Result HSCtrl::CheckHalftonedImages(std::span<const IMAGE_INFO> images) {
  const IMAGE_INFO& first = images[0];
  const int32_t step = first.bytes_for_next_pixel;
  const auto bits = parameters_->Int(Param::BitsPerColor);
  const auto resX = parameters_->Int(Param::HalftoneResX);
  const auto resY = parameters_->Int(Param::HalftoneResY);

  TAVO_REQUIRE(std::ranges::all_of(images, IsHalftoned), kNotSupported,
               "IMAGE_INFO[i] data_type is not TAVO_HALFTONE_DIRECT\n");
  TAVO_REQUIRE(bits, TAVO_ERR_UNKNOWN, "Can't get IDS32_H_PRT_BIT_P_COLOR value\n");
  page_.halftonedBits = *bits;
  TAVO_REQUIRE(*bits != 1 || step == TAVO_HALFTONE_1BIT_PER_PIXEL, kOutOfRange,
               "IMAGE_INFO[0] bytes_for_next_pixel(%d) != TAVO_HALFTONE_1BIT_PER_PIXEL\n", step);
  TAVO_REQUIRE(*bits != 2 || step == TAVO_HALFTONE_2BIT_PER_PIXEL, kOutOfRange,
               "IMAGE_INFO[0] bytes_for_next_pixel(%d) != TAVO_HALFTONE_2BIT_PER_PIXEL\n", step);
  TAVO_REQUIRE(resX, TAVO_ERR_UNKNOWN, "Can't get ZTIDS32_PRT_RES_X value\n");
  TAVO_REQUIRE(resY, TAVO_ERR_UNKNOWN, "Can't get ZTIDS32_PRT_RES_y value\n");
  TAVO_REQUIRE(first.image_res_x == *resX && first.image_res_y == *resY, kOutOfRange,
               "Resolution of IMAGE_INFO[0] (%dx%d) is not supported\n", first.image_res_x, first.image_res_y);
  TAVO_REQUIRE(first.image_size_x > 0, kOutOfRange, "IMAGE_INFO[0] image_size_x (%d) <= 0\n", first.image_size_x);
  TAVO_REQUIRE(first.image_size_y > 0, kOutOfRange, "IMAGE_INFO[0] image_size_y (%d) <= 0\n", first.image_size_y);
  return TAVO_OK;
}

Result HSCtrl::FindCccImages(std::span<const IMAGE_INFO> images) {
  for (int32_t i = 0; i < CountOf(images); ++i) {
    const IMAGE_INFO& image = images[i];
    TAVO_REQUIRE(image.data_ch_num <= 0 || image.p_data_ch_code, kNotSupported,
                 "IMAGE_INFO[%d].p_data_ch_code = ZT_NULL\n", i);
    // A wild count is refused later, and its list is not read.
    if (image.data_ch_num > TAVO_INK_NUM_MAX || !Contains(ChannelsOf(image), TAVO_CODE_CCC)) continue;
    TAVO_REQUIRE(image.data_ch_num == 1, kNotSupported,
                 "IMAGE_INFO[%d].data_ch_num of color_convert_channel_info > 1\n", i);
    page_.cccImages.Add(i);
  }
  return TAVO_OK;
}

Result HSCtrl::CheckChannels(int32_t i, const IMAGE_INFO& image) {
  TAVO_REQUIRE(image.data_ch_num <= TAVO_INK_NUM_MAX, kOutOfRange,
               "IMAGE_INFO[%d] data_ch_num (%d) > TAVO_INK_NUM_MAX  (need rebuild)\n", i, image.data_ch_num);
  TAVO_REQUIRE(image.data_ch_num >= 1, kOutOfRange, "IMAGE_INFO[%d] data_ch_num (%d) < 1 \n", i, image.data_ch_num);
  const auto codes = ChannelsOf(image);
  for (const int32_t code : codes) {
    TAVO_REQUIRE(Supports(Param::SupportedChannelCodes, code), kNotSupported,
                 "IMAGE_INFO[%d] p_data_ch_code (Not found support value)\n", i);
  }
  for (const int32_t code : codes) {
    TAVO_REQUIRE(std::ranges::count(codes, code) == 1, kNotSupported,
                 "IMAGE_INFO[%d] p_data_ch_code (%d). The same value is set.\n", i, code);
  }
  return TAVO_OK;
}

Result HSCtrl::CheckGeometry(int32_t i, const IMAGE_INFO& image) {
  const int32_t step = image.bytes_for_next_pixel;
  TAVO_REQUIRE(image.image_res_x > 0, kOutOfRange, "IMAGE_INFO[%d] image_res_x (%d) <= 0\n", i, image.image_res_x);
  TAVO_REQUIRE(image.image_res_y > 0, kOutOfRange, "IMAGE_INFO[%d] image_res_y (%d) <= 0\n", i, image.image_res_y);
  TAVO_REQUIRE(image.image_size_x > 0, kOutOfRange, "IMAGE_INFO[%d] image_size_x (%d) <= 0\n", i, image.image_size_x);
  TAVO_REQUIRE(image.image_size_y > 0, kOutOfRange, "IMAGE_INFO[%d] image_size_y (%d) <= 0\n", i, image.image_size_y);
  TAVO_REQUIRE(step != 0, kOutOfRange, "IMAGE_INFO[%d] bytes_for_next_pixel (%d)\n", i, step);
  TAVO_REQUIRE(step > 0 || IsHalftoned(image), kOutOfRange, "IMAGE_INFO[%d] bytes_for_next_pixel (%d) < 0\n", i, step);
  TAVO_REQUIRE(step >= TAVO_HALFTONE_2BIT_PER_PIXEL, kOutOfRange,
               "IMAGE_INFO[%d] bytes_for_next_pixel (%d) < TAVO_HALFTONE_2BIT_PER_PIXEL\n", i, step);
  TAVO_REQUIRE(IsResolutionSupported(image), kOutOfRange, "Resolution of IMAGE_INFO[%d] (%dx%d) is not supported\n", i,
               image.image_res_x, image.image_res_y);
  return TAVO_OK;
}

bool HSCtrl::IsResolutionSupported(const IMAGE_INFO& image) const {
  const int32_t x = image.image_res_x;
  const int32_t y = image.image_res_y;
  if (parameters_->Int(Param::HalftoneResX) == x && parameters_->Int(Param::HalftoneResY) == y) return true;
  if (IsHalftoned(image)) return false;
  if (geometricMode_ == GeometricMode::StackedAnyResolution) return true;

  const ParamValues pairs = parameters_->Values(Param::SupportedResolutions);
  if (pairs.IsEmpty() || pairs.Size() % 2 != 0) {
    return Contains(kDefaultResolutions, x) && Contains(kDefaultResolutions, y);
  }
  for (int32_t i = 0; i < pairs.Size(); i += 2) {
    if (pairs.IntAt(i) == x && pairs.IntAt(i + 1) == y) return true;
  }
  return false;
}

// Images of the print mode's extra data types come after all others.
Result HSCtrl::CheckDataType(int32_t i, const IMAGE_INFO& image, bool& extraTypeSeen) {
  const bool isMain = IsSupportedDataType(image.data_type);
  TAVO_REQUIRE(!isMain || !extraTypeSeen, kNotSupported, "IMAGE_INFO[%d] data_type ( order error )\n", i);
  TAVO_REQUIRE(isMain || Supports(Param::ExtraDataTypes, image.data_type), kNotSupported,
               "IMAGE_INFO[%d] data_type (Not found support value)\n", i);
  TAVO_REQUIRE(spoolType_ != TAVO_SPOOL_INK_PLANES || !IsHalftoned(image), kNotSupported);
  TAVO_REQUIRE(Supports(Param::SupportedChannelCounts, image.data_ch_num), kNotSupported,
               "IMAGE_INFO[%d] data_ch_num (Not found support value)\n", i);
  extraTypeSeen = !isMain;
  return TAVO_OK;
}

Result HSCtrl::CheckImagesAgree(std::span<const IMAGE_INFO> images) {
  // Defined without a value, it has no read failure to pass on.
  TAVO_REQUIRE(parameters_->Int(Param::PrintResX),
               parameters_->Defines(Param::PrintResX) ? TAVO_ERR_UNKNOWN : kOutOfRange,
               "Can't get ZTIDS32_PRT_RES_X value\n");
  const auto found = std::ranges::find_if_not(images, IsAtPrintResolution);
  const int32_t r = found == images.end() ? 0 : static_cast<int32_t>(found - images.begin());
  for (int32_t j = 0; j < CountOf(images); ++j) {
    if (j == r) continue;
    TAVO_TRY(IsAtPrintResolution(images[j]) ? CheckSizeAtPrintResolution(r, images[r], j, images[j])
                                            : CheckSameSize(r, images[r], j, images[j]));
  }
  return TAVO_OK;
}

Result HSCtrl::CheckSameSize(int32_t r, const IMAGE_INFO& reference, int32_t j, const IMAGE_INFO& image) {
  TAVO_REQUIRE(reference.image_res_x == image.image_res_x, kOutOfRange,
               "IMAGE_INFO[%d].image_res_x  (%d) != IMAGE_INFO[%d].image_res_x (%d)\n", r, reference.image_res_x, j,
               image.image_res_x);
  TAVO_REQUIRE(reference.image_res_y == image.image_res_y, kOutOfRange,
               "IMAGE_INFO[%d].image_res_y  (%d) != IMAGE_INFO[%d].image_res_y (%d)\n", r, reference.image_res_y, j,
               image.image_res_y);
  TAVO_REQUIRE(reference.image_size_x == image.image_size_x, kOutOfRange,
               "IMAGE_INFO[%d].image_size_x (%d) != IMAGE_INFO[%d].image_size_x (%d)\n", r, reference.image_size_x, j,
               image.image_size_x);
  TAVO_REQUIRE(reference.image_size_y == image.image_size_y, kOutOfRange,
               "IMAGE_INFO[%d].image_size_y (%d) != IMAGE_INFO[%d].image_size_y (%d)\n", r, reference.image_size_y, j,
               image.image_size_y);
  return TAVO_OK;
}

Result HSCtrl::CheckSizeAtPrintResolution(int32_t r, const IMAGE_INFO& reference, int32_t j, const IMAGE_INFO& image) {
  const int32_t printResX = parameters_->IntOr(Param::PrintResX, 0);
  const int32_t width = Rescale(reference.image_size_x, printResX, reference.image_res_x).value_or(-1);
  TAVO_REQUIRE(printResX == image.image_res_x, kOutOfRange,
               "ZTIDS32_PRT_RES_X value (%d) != IMAGE_INFO[%d].image_res_x (%d)\n", printResX, j, image.image_res_x);
  TAVO_REQUIRE(reference.image_res_y == image.image_res_y, kOutOfRange,
               "IMAGE_INFO[%d].image_res_y (%d) != IMAGE_INFO[%d].image_res_y (%d)\n", r, reference.image_res_y, j,
               image.image_res_y);
  TAVO_REQUIRE(width == image.image_size_x, kOutOfRange,
               "output image_size_x of IMAGE_INFO[%d] (%d) != IMAGE_INFO[%d].image_size_x (%d)\n", r, width, j,
               image.image_size_x);
  return TAVO_OK;
}

}  // namespace tavo
