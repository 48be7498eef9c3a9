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
  TAVO_TRY(ReadInkSet(Param::InkSetAll, inks_.all, "GetValue(INKSET_ALL) inkcode can't get\n",
                      "GetValue(INKSET_ALL) inkcode_num = 0\n"));
  TAVO_TRY(ReadInkSet(Param::InkSetColor, inks_.color, "GetValue(INKSET_COLOR) inkcode can't get\n",
                      "GetValue(INKSET_COLOR) inkcode_num = 0\n"));
  TAVO_TRY(ReadTintedWhiteInks());
  TAVO_TRY(ReadInkSet(Param::SourceInkSetAll, inks_.sourceAll, "GetValue(INKSET_ALL(src)) inkcode can't get\n",
                      "GetValue(INKSET_ALL(src)) inkcode_num = 0\n"));
  return ReadInkSet(Param::SourceInkSetColor, inks_.sourceColor, "GetValue(INKSET_COLOR(src)) inkcode can't get\n",
                    "GetValue(INKSET_COLOR(src)) inkcode_num = 0\n");
}

// A set that is too long reads as an empty one.
Result HSCtrl::ReadInkSet(Param id, InkList& inks, const char* ifUnreadable, const char* ifEmpty) {
  const Result read = parameters_->ReadInks(id, &inks, Access::Public);
  TAVO_REQUIRE(read == TAVO_OK || read == TAVO_ERR_BUFFER, read, "%s", ifUnreadable);
  TAVO_REQUIRE(!inks.empty(), TAVO_ERR_NO_VALUE, "%s", ifEmpty);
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
  TAVO_TRY(ReadLimit(Param::OutGroupMax, limits_.groups, "GetValue(out_group_info_max num) can't get\n"));
  TAVO_REQUIRE(limits_.groups >= 1, kOutOfRange, "GetValue(out_group_info_max num) (%d) < 1\n", limits_.groups);

  TAVO_REQUIRE(parameters_->Defines(Param::SupportedInkCodes), kOutOfRange,
               "GetValue(support_ink_code num) can't get\n");
  const int32_t inkCodes = parameters_->Count(Param::SupportedInkCodes);
  TAVO_REQUIRE(inkCodes >= 1, kOutOfRange, "GetValue(support_ink_code num) (%d) < 1\n", inkCodes);

  TAVO_TRY(ReadLimit(Param::ImageMax, limits_.images, "GetValue(support_image_info_max num) can't get\n"));
  TAVO_REQUIRE(limits_.images >= 1, kOutOfRange, "GetValue(support_image_info_max) (%d) < 1\n", limits_.images);

  TAVO_TRY(ReadLimit(Param::CccMax, limits_.cccs, "GetValue(support_color_convert_channel_info_max num) can't get\n"));
  TAVO_REQUIRE(limits_.cccs >= 0, kOutOfRange, "GetValue(support_color_convert_channel_info_max) (%d) < 0\n",
               limits_.cccs);

  TAVO_TRY(ReadLimit(Param::ConvMax, limits_.convs, "GetValue(support_conv_info_max) can't get\n"));
  TAVO_REQUIRE(limits_.convs >= 1, kOutOfRange, "GetValue(support_conv_info_max) (%d) < 1\n", limits_.convs);
  if (geometricMode_ == GeometricMode::Stacked || geometricMode_ == GeometricMode::StackedAnyResolution) {
    limits_.images = limits_.convs = kStackedEdgeImages;
  }

  TAVO_TRY(ReadLimit(Param::AreaMax, limits_.areas, "GetValue(support_area_info_max) can't get\n"));
  TAVO_REQUIRE(limits_.areas >= 1, kOutOfRange, "GetValue(support_area_info_max) (%d) < 1\n", limits_.areas);
  return CheckInputLists();
}

Result HSCtrl::CheckInputLists() {
  const int32_t types = parameters_->Count(Param::SupportedDataTypes);
  const int32_t counts = parameters_->Count(Param::SupportedChannelCounts);
  const int32_t codes = parameters_->Count(Param::SupportedChannelCodes);
  TAVO_REQUIRE(types >= 1, kOutOfRange, "GetValue(support_input_data_type num) (%d) < 1\n", types);
  TAVO_REQUIRE(counts >= 1, kOutOfRange, "GetValue(support_input_data_ch num) (%d) < 1\n", counts);
  TAVO_REQUIRE(codes >= 1, kOutOfRange, "GetValue(support_input_data_ch) (%d) < 1\n", codes);
  return TAVO_OK;
}

// A limit is a single number, and 0 where the index leaves it without one. One that the index does not define cannot be
// read at all.
Result HSCtrl::ReadLimit(Param id, int32_t& limit, const char* ifUnreadable) {
  TAVO_REQUIRE(parameters_->Defines(id), kOutOfRange, "%s", ifUnreadable);
  TAVO_REQUIRE(parameters_->Count(id) <= 1, TAVO_ERR_BUFFER, "%s", ifUnreadable);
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
