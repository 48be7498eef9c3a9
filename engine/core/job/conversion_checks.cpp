// The checks of a page's CONV_INFO records and their custom parameters.
#include "engine/core/job/check_results.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {

Result HSCtrl::CheckConvs(const PageRecords& page) {
  const int32_t count = page.convCount;
  for (const int32_t most : {limits_.convs, int32_t{TAVO_CONV_NUM_MAX}}) {
    TAVO_REQUIRE(count <= most, kOutOfRange, "conv_info_num (%d) < support_conv_index_max(%d)\n", count, most);
  }
  TAVO_REQUIRE(count >= 1, kOutOfRange, "conv_info_num (%d) < 1\n", count);
  for (int32_t i = 0; i < count; ++i) {
    TAVO_TRY(CheckConv(i, page.convs[i], page.imageCount));
    TAVO_TRY(CheckCustomParams(i, page.convs[i]));
  }
  return TAVO_OK;
}

Result HSCtrl::CheckConv(int32_t i, const CONV_INFO& conv, int32_t imageCount) {
  const int32_t image = conv.image_index;
  TAVO_REQUIRE(image >= 0, kOutOfRange, "CONV_INFO image_index (%d) < 0\n", image);
  TAVO_REQUIRE(image <= limits_.images, kOutOfRange, "CONV_INFO image_index (%d) > support image index max (%d)\n",
               image, limits_.images);
  TAVO_REQUIRE(image < imageCount, kOutOfRange, "CONV_INFO image_index (%d) => image_info_num(%d)\n", image,
               imageCount);
  TAVO_REQUIRE(conv.out_ink_num > 0 && conv.out_ink_num <= inks_.all.Count(), kOutOfRange,
               "CONV_INFO out_ink_num (%d)  (not support)\n", conv.out_ink_num);
  TAVO_REQUIRE(conv.p_out_ink_code, kNotSupported, "CONV_INFO[%d] out_ink_code == NULL\n", i);
  for (const int32_t code : InksOf(conv)) {
    TAVO_REQUIRE(Supports(Param::SupportedInkCodes, code), kOutOfRange, "CONV_INFO[%d] out_ink_code (%d)\n", i, code);
  }
  const Result listed = parameters_->CheckColorReproduction(conv.color_reproduction);
  TAVO_TRY(IgnoreRefusal(listed));
  TAVO_REQUIRE(listed == TAVO_OK, kOutOfRange,
               "CONV_INFO[%d] color_reproduction (%d) is not supported by current PMI.\n", i, conv.color_reproduction);
  return TAVO_OK;
}

Result HSCtrl::CheckCustomParams(int32_t i, const CONV_INFO& conv) {
  const int32_t count = conv.custom_param_num;
  TAVO_REQUIRE(count >= 0, kOutOfRange, "CONV_INFO[%d] custom_pram_num < 0]\n", i);
  TAVO_REQUIRE(count == 0 || conv.p_custom_param, kNotSupported, "CONV_INFO[%d] p_custom_param = NULL\n", i);
  const TAVO_CUSTOM_PARAM* records = conv.p_custom_param;
  for (int32_t j = 0; j < count; ++j) {
    TAVO_REQUIRE(records[j].num > 0, kOutOfRange, "CONV_INFO[%d] p_custom_param[%d].num <= 0\n", i, j);
  }
  for (int32_t j = 0; j < count; ++j) {
    TAVO_REQUIRE(records[j].the_value, kNotSupported, "CONV_INFO[%d] p_custom_param[%d].the_value = NULL\n", i, j);
  }
  Param id{};
  for (int32_t j = 0; j < count; ++j) {
    const Result known = parameters_->ConvertParamID(records[j].id, &id);
    TAVO_REQUIRE(known == TAVO_OK, known, "CONV_INFO[%d] p_custom_param[%d].param_id is not supported \n", i, j);
  }
  for (int32_t j = 0; j < count; ++j) {
    parameters_->ConvertParamID(records[j].id, &id);
    const Result valid = parameters_->CheckValue(id, records[j].the_value, records[j].num);
    TAVO_REQUIRE(valid == TAVO_OK, valid, "CONV_INFO[%d] p_custom_param[%d] is invalid \n", i, j);
  }
  return TAVO_OK;
}

}  // namespace tavo
