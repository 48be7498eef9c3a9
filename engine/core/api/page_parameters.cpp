// The parameters that follow from a page. They are worked out from the host's records before these are validated, and
// pass over what is wrong with them, so that the validation gets to report it.
#include <algorithm>

#include "engine/core/api/engine_instance.h"
#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

enum class SpecialInkClass { ColorOnly = 0, WhiteOnly = 1, Both = 2 };

constexpr int32_t kCodesWithWhite[] = {TAVO_INK_WHITE, TAVO_CODE_INKSET_ALL, TAVO_CODE_INKSET_TINTED_WHITE};
constexpr int32_t kSetsWithColor[] = {TAVO_CODE_INKSET_ALL, TAVO_CODE_INKSET_COLOR, TAVO_CODE_INKSET_TINTED_WHITE};

// Whether an image's channels are inks, and so say which of them it prints.
bool HoldsInks(const IMAGE_INFO& image) {
  constexpr int32_t kLastDirectType = 23;
  return image.data_type == TAVO_DATA_INK_DIRECT || image.data_type == TAVO_DATA_INK_DIRECT_16 ||
         (image.data_type >= TAVO_HALFTONE_DIRECT && image.data_type <= kLastDirectType);
}

bool ListsAnyOf(const int32_t* codes, int32_t count, std::span<const int32_t> wanted) {
  return std::ranges::any_of(AsSpanUpTo(codes, count, TAVO_INK_NUM_MAX),
                             [&](int32_t code) { return Contains(wanted, code); });
}

std::span<const IMAGE_INFO> ImagesOf(const PageRecords& page) {
  return AsSpanUpTo(page.images, page.imageCount, TAVO_IMAGE_NUM_MAX);
}
std::span<const CONV_INFO> ConvsOf(const PageRecords& page) {
  return AsSpanUpTo(page.convs, page.convCount, TAVO_CONV_NUM_MAX);
}

}  // namespace

Result EngineInstance::SetPageParameters(BASE_INFO& base, const PageRecords& page) {
  TAVO_TRY(SetOnePassLayers(base.out_group_info_num));
  TAVO_TRY(SetPaper(base));
  TAVO_TRY(IgnoreRefusal(ClassifySpecialInks(page)));
  logger_.ClearErrorText();  // a complaint of that step stays in the log, but is not why the page fails

  const Result rules = parameters_.ApplyRules();
  TAVO_REQUIRE(rules == TAVO_OK, rules, "Internal parameter setting error\n");
  TAVO_TRY(ReadPaperBack(base));
  const Result reset = parameters_.ResetToDefault(Param::EscISeen, Access::Internal);
  TAVO_REQUIRE(reset == TAVO_OK, reset, "ESC i flag reset error\n");

  TAVO_TRY(SetOutputSize(page));
  TAVO_TRY(IgnoreRefusal(ApplyJobOptionBlob()));
  return JoinJobOptions();
}

Result EngineInstance::SetOnePassLayers(int32_t groupCount) {
  const Result result = parameters_.SetOnePassLayerTable(groupCount);
  TAVO_REQUIRE(result != TAVO_ERR_PARAM_OUTRANGE, result, "One pass layer print setting error(out_group_info_num=%d)\n",
               groupCount);
  TAVO_REQUIRE(result == TAVO_OK, result, "Internal parameter(Set LS Parameters) error\n");
  return TAVO_OK;
}

Result EngineInstance::SetPaper(const BASE_INFO& base) {
  Result result = parameters_.WriteInt(Param::PaperSizeId, base.paper_size_id);
  TAVO_REQUIRE(result == TAVO_OK, result, "base_info paper_size_id(%d) is not support\n", base.paper_size_id);
  result = parameters_.WriteInt(Param::PaperSizeX, base.paper_size_x);
  TAVO_REQUIRE(result == TAVO_OK, result, "base_info paper_size_x(%d) is not support\n", base.paper_size_x);
  result = parameters_.WriteInt(Param::PaperSizeY, base.paper_size_y);
  TAVO_REQUIRE(result == TAVO_OK, result, "base_info paper_size_y(%d) is not support\n", base.paper_size_y);
  return TAVO_OK;
}

Result EngineInstance::ReadPaperBack(BASE_INFO& base) {
  const std::optional<int32_t> width = parameters_.Int(Param::PaperSizeX);
  const std::optional<int32_t> height = parameters_.Int(Param::PaperSizeY);
  TAVO_REQUIRE(width && height, TAVO_ERR_NO_VALUE, "Internal parameter(PaperSize) error\n");
  base.paper_size_x = *width;
  base.paper_size_y = *height;
  return TAVO_OK;
}

// The first image's size at the print resolution.
Result EngineInstance::SetOutputSize(const PageRecords& page) {
  const std::optional<int32_t> resX = parameters_.Int(Param::PrintResX);
  const std::optional<int32_t> resY = parameters_.Int(Param::PrintResY);
  const std::span<const IMAGE_INFO> images = ImagesOf(page);
  if (!resX || !resY || images.empty()) return TAVO_OK;

  const IMAGE_INFO& image = images.front();
  TAVO_REQUIRE(image.image_res_x != 0, TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] image_res_x is ZERO.\n");
  TAVO_REQUIRE(image.image_res_y != 0, TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] image_res_y is ZERO.\n");
  if (std::min({image.image_res_x, image.image_res_y, image.image_size_x, image.image_size_y}) < 0) return TAVO_OK;

  const std::optional<int32_t> width = Rescale(image.image_size_x, *resX, image.image_res_x);
  const std::optional<int32_t> height = Rescale(image.image_size_y, *resY, image.image_res_y);
  TAVO_REQUIRE(width && height, TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] (%dx%d) is too large at the print resolution\n",
               image.image_size_x, image.image_size_y);
  TAVO_TRY(IgnoreRefusal(parameters_.WriteInt(Param::OutputWidth, *width)));
  return IgnoreRefusal(parameters_.WriteInt(Param::OutputHeight, *height));
}

// Tells the command templates whether the page prints white ink, colour inks or both.
Result EngineInstance::ClassifySpecialInks(const PageRecords& page) {
  TAVO_REQUIRE(page.images && page.convs, TAVO_ERR_PARAM);
  if (parameters_.IntOr(Param::SpecialInkClassSwitch, 0) >= 0) return TAVO_OK;
  std::vector<int32_t> codesWithColor = parameters_.Ints(Param::InkSetColor);
  TAVO_REQUIRE(!codesWithColor.empty(), TAVO_ERR_UNKNOWN);
  for (const int32_t code : kSetsWithColor) codesWithColor.push_back(code);

  bool white = false;
  bool color = false;
  TAVO_TRY(PrintsAnyOf(page, kCodesWithWhite, &white));
  TAVO_TRY(PrintsAnyOf(page, codesWithColor, &color));
  const SpecialInkClass inkClass = white == color ? SpecialInkClass::Both
                                   : white        ? SpecialInkClass::WhiteOnly
                                                  : SpecialInkClass::ColorOnly;
  return parameters_.WriteInt(Param::SpecialInkClass, static_cast<int32_t>(inkClass));
}

// Whether some conversion puts out one of these codes, from an image that can supply one.
Result EngineInstance::PrintsAnyOf(const PageRecords& page, std::span<const int32_t> inks, bool* prints) const {
  const std::span<const IMAGE_INFO> images = ImagesOf(page);
  const std::span<const CONV_INFO> convs = ConvsOf(page);
  for (int32_t i = 0; i < CountOf(convs) && !*prints; ++i) {
    const CONV_INFO& conv = convs[i];
    if (!ListsAnyOf(conv.p_out_ink_code, conv.out_ink_num, inks)) continue;
    TAVO_REQUIRE(conv.image_index >= 0 && !images.empty(), TAVO_ERR_PARAM_OUTRANGE);
    TAVO_REQUIRE(conv.image_index < CountOf(images), TAVO_ERR_PARAM_OUTRANGE,
                 "TAVO_CONVERT_INFO[%d].image_index=%d(over image_info num(%d))\n", i, conv.image_index,
                 CountOf(images));
    const IMAGE_INFO& image = images[conv.image_index];
    *prints = !HoldsInks(image) || ListsAnyOf(image.p_data_ch_code, image.data_ch_num, inks);
  }
  return TAVO_OK;
}

}  // namespace tavo
