// What the print mode allows, read and checked before any of the host's records is looked at.
#include <algorithm>

#include "engine/core/job/check_results.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

// The value of Param::InkAmountMode that estimates from a part of the pixels.
constexpr int32_t kInkAmountBySkipping = 2;
// The edge stage hands a stacked page on as the page itself and its edge image.
constexpr int32_t kStackedEdgeImages = 2;

}  // namespace

Result HSCtrl::ReadInkSets() {
  TAVO_TRY(ReadInkSet(Param::InkSetAll, "INKSET_ALL", inks_.all));
  TAVO_TRY(ReadInkSet(Param::InkSetColor, "INKSET_COLOR", inks_.color));
  TAVO_TRY(ReadTintedWhiteInks());
  TAVO_TRY(ReadInkSet(Param::SourceInkSetAll, "INKSET_ALL(src)", inks_.sourceAll));
  return ReadInkSet(Param::SourceInkSetColor, "INKSET_COLOR(src)", inks_.sourceColor);
}

// A set that is too long reads as an empty one.
Result HSCtrl::ReadInkSet(Param id, const char* name, InkList& inks) {
  const Result read = parameters_->ReadInks(id, &inks, Access::Public);
  TAVO_REQUIRE(read == TAVO_OK || read == TAVO_ERR_BUFFER, read, "GetValue(%s) inkcode can't get\n", name);
  TAVO_REQUIRE(!inks.empty(), TAVO_ERR_NO_VALUE, "GetValue(%s) inkcode_num = 0\n", name);
  return TAVO_OK;
}

Result HSCtrl::ReadTintedWhiteInks() {
  const Result read = parameters_->ReadInks(Param::InkSetTintedWhite, &inks_.tintedWhite, Access::Internal);
  TAVO_REQUIRE(read != TAVO_ERR_BUFFER, TAVO_ERR_PARAM,
               "GetValue(INKSET_TINTED_WHITE) inkcode_num (%d) > TAVO_INK_NUM_MAX (need rebuild)\n",
               parameters_->Count(Param::InkSetTintedWhite));
  TAVO_REQUIRE(read == TAVO_OK, read, "GetValue(INKSET_TINTED_WHITE) inkcode can't get\n");
  return TAVO_OK;
}

Result HSCtrl::ReadLimits() {
  const CPRTInfoSet& params = *parameters_;

  TAVO_TRY(ReadLimit(Param::OutGroupMax, "out_group_info_max num", limits_.groups));
  TAVO_REQUIRE(limits_.groups >= 1, kOutOfRange, "GetValue(out_group_info_max num) (%d) < 1\n", limits_.groups);
  TAVO_REQUIRE(params.Has(Param::SupportedInkCodes), kOutOfRange, "GetValue(support_ink_code num) (0) < 1\n");

  TAVO_TRY(ReadLimit(Param::ImageMax, "support_image_info_max num", limits_.images));
  TAVO_REQUIRE(limits_.images >= 1, kOutOfRange, "GetValue(support_image_info_max) (%d) < 1\n", limits_.images);

  TAVO_TRY(ReadLimit(Param::CccMax, "support_color_convert_channel_info_max num", limits_.cccs));
  TAVO_REQUIRE(limits_.cccs >= 0, kOutOfRange, "GetValue(support_color_convert_channel_info_max) (%d) < 0\n",
               limits_.cccs);

  TAVO_TRY(ReadLimit(Param::ConvMax, "support_conv_info_max", limits_.convs));
  TAVO_REQUIRE(limits_.convs >= 1, kOutOfRange, "GetValue(support_conv_info_max) (%d) < 1\n", limits_.convs);
  if (geometricMode_ == GeometricMode::Stacked || geometricMode_ == GeometricMode::StackedAnyResolution) {
    limits_.images = limits_.convs = kStackedEdgeImages;
  }

  TAVO_TRY(ReadLimit(Param::AreaMax, "support_area_info_max", limits_.areas));
  TAVO_REQUIRE(limits_.areas >= 1, kOutOfRange, "GetValue(support_area_info_max) (%d) < 1\n", limits_.areas);

  TAVO_REQUIRE(params.Has(Param::SupportedDataTypes), kOutOfRange, "GetValue(support_input_data_type num) (0) < 1\n");
  TAVO_REQUIRE(params.Has(Param::SupportedChannelCounts), kOutOfRange, "GetValue(support_input_data_ch num) (0) < 1\n");
  TAVO_REQUIRE(params.Has(Param::SupportedChannelCodes), kOutOfRange, "GetValue(support_input_data_ch) (0) < 1\n");
  return TAVO_OK;
}

// A limit is a single number, and 0 where the index gives none.
Result HSCtrl::ReadLimit(Param id, const char* name, int32_t& limit) {
  TAVO_REQUIRE(parameters_->Count(id) <= 1, TAVO_ERR_BUFFER, "GetValue(%s) can't get\n", name);
  limit = parameters_->IntOr(id, 0);
  return TAVO_OK;
}

Result HSCtrl::ReadInkAmountSkip() {
  inkAmountSkip_ = 0;
  const auto mode = parameters_->Int(Param::InkAmountMode);
  TAVO_REQUIRE(mode, TAVO_ERR_UNKNOWN, "GetValue(ZTIDS32_J_INKAMOUNT_CALC_MODE) can't get.\n");
  if (*mode != kInkAmountBySkipping) return TAVO_OK;

  const auto skip = parameters_->Int(Param::InkAmountSkipPixels);
  TAVO_REQUIRE(skip, TAVO_ERR_UNKNOWN, "GetValue(ZTIDS32_J_INKAMOUNT_SKIP_PIXEL) can't get.\n");
  inkAmountSkip_ = std::max(*skip, 0);
  return TAVO_OK;
}

}  // namespace tavo
