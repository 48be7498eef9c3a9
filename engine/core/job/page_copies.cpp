// The holder's own copies of records that have passed their checks: with group codes spelt out as channels and inks,
// and on paper that is large enough.
#include <tavo/tavo.h>

#include <algorithm>

#include "engine/core/job/check_results.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/os/arithmetic.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

// The halftone module's codes: 0 to 2 for R, G and B, 3 for a further plane, 4 to 7 for C, M, Y and K.
constexpr int32_t kRgbChannels[] = {0, 1, 2, 3};
constexpr int32_t kCmykChannels[] = {4, 5, 6, 7};
constexpr int32_t kCmykPlusChannels[] = {4, 5, 6, 7, 3};
constexpr int32_t kNotMonoCodes[] = {TAVO_CODE_RGB, TAVO_CODE_CMYK, TAVO_CODE_INKSET_ALL, TAVO_CODE_INKSET_COLOR,
                                     TAVO_CODE_INKSET_TINTED_WHITE};

constexpr int32_t kEveryConv[TAVO_CONV_NUM_MAX] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int32_t kDefaultMargin = 71;

int32_t KeptLength(int32_t length, int64_t period) {
  return std::max(static_cast<int32_t>(KeptBefore(length, period)), 1);
}

}  // namespace

Result HSCtrl::CopyImage(int32_t i, IMAGE_INFO image) {
  InkList& channels = page_.channels[i];
  TAVO_TRY(ExpandChannels(i, image, channels));
  image.data_ch_num = channels.Count();
  image.p_data_ch_code = channels.data();

  const int64_t period = int64_t{inkAmountSkip_} + 1;
  const auto step = ToInt32(image.bytes_for_next_pixel * period);
  TAVO_REQUIRE(step && ToInt32(period), kOutOfRange, "IMAGE_INFO[%d] cannot skip %d pixels\n", i, inkAmountSkip_);
  image.bytes_for_next_pixel = *step;
  image.image_size_x = KeptLength(image.image_size_x, period);
  image.image_size_y = KeptLength(image.image_size_y, period);
  page_.images.Add(image);
  return TAVO_OK;
}

void HSCtrl::ExpectSkippedImages(int32_t width, int32_t height) {
  for (IMAGE_INFO& image : page_.images) {
    image.bytes_for_next_pixel /= BandSkip() + 1;
    image.image_size_x = width;
    image.image_size_y = height;
  }
  page_.skippedAlready = true;
}

Result HSCtrl::ExpandChannels(int32_t i, const IMAGE_INFO& image, InkList& channels) {
  const int32_t count = image.data_ch_num;
  const int32_t code = image.p_data_ch_code[0];
  switch (image.data_type) {
    case TAVO_DATA_RGB:
    case TAVO_DATA_RGB_16:
      TAVO_REQUIRE(count == 1 && code == TAVO_CODE_RGB, kNotSupported,
                   "(Not support) RGB IMAGE_INFO[%d] data_ch_num (%d), p_data_ch_code (%d)\n", i, count, code);
      channels = InkList(kRgbChannels);
      return TAVO_OK;
    case TAVO_DATA_CMYK:
    case TAVO_DATA_CMYK_16:
      TAVO_REQUIRE(count == 1 && (code == TAVO_CODE_CMYK || code == TAVO_CODE_CMYK_PLUS), kNotSupported,
                   "(Not support) CMYK IMAGE_INFO[%d] data_ch_num (%d), p_data_ch_code (%d)\n", i, count, code);
      channels = code == TAVO_CODE_CMYK ? InkList(kCmykChannels) : InkList(kCmykPlusChannels);
      return TAVO_OK;
    case TAVO_DATA_INK_DIRECT:
    case TAVO_DATA_INK_DIRECT_16:
    case TAVO_HALFTONE_DIRECT:
      return ExpandInkChannels(i, image, channels);
    case TAVO_DATA_MONO:
    case TAVO_DATA_MONO_16:
      TAVO_REQUIRE(image.data_type == TAVO_DATA_MONO || code != TAVO_CODE_CCC, kNotSupported,
                   "(Not support)Mono16 IMAGE_INFO[%d] data_ch_code (%d) <- Group Parameter)\n", i, code);
      TAVO_REQUIRE(count == 1, kNotSupported, "(Not support)Mono IMAGE_INFO[%d] data_ch_num (%d) = 1\n", i, count);
      TAVO_REQUIRE(!Contains(kNotMonoCodes, code), kNotSupported,
                   "(Not support)Mono IMAGE_INFO[%d] data_ch_code (%d) <- Group Parameter)\n", i, code);
      channels.Add(code);
      return TAVO_OK;
    default:
      return Fail(kNotSupported, "IMAGE_INFO[%d] data_type (%d) (Unkown)\n", i, image.data_type);
  }
}

// Every channel is a plane of the host's data, so an ink that comes twice stays.
Result HSCtrl::ExpandInkChannels(int32_t i, const IMAGE_INFO& image, InkList& channels) {
  int32_t count = 0;
  for (const int32_t& code : ChannelsOf(image)) {
    const auto inks = InksOfCode(code, true);
    TAVO_REQUIRE(inks, kNotSupported, "(Not support)InkDirect IMAGE_INFO[%d] p_data_ch_code (%d)\n", i, code);
    for (const int32_t ink : *inks) channels.Add(ink);
    count += CountOf(*inks);
  }
  // Reported as for an image that lists too many channels, and with the count that it lists.
  TAVO_REQUIRE(count <= TAVO_INK_NUM_MAX, kNotSupported, "(Not support)InkDirect IMAGE_INFO[%d] data_ch_num (%d)\n", i,
               image.data_ch_num);
  return TAVO_OK;
}

// Nothing for a code that stands for no inks. A single ink is a view of `code` itself.
std::optional<std::span<const int32_t>> HSCtrl::InksOfCode(const int32_t& code, bool ofSource) const {
  if (code == TAVO_CODE_INKSET_ALL) return ofSource ? inks_.sourceAll : inks_.all;
  if (code == TAVO_CODE_INKSET_COLOR) return ofSource ? inks_.sourceColor : inks_.color;
  if (code == TAVO_CODE_INKSET_TINTED_WHITE) return inks_.tintedWhite;
  if (code >= TAVO_CODE_INK_FIRST && code <= TAVO_CODE_INK_LAST) return std::span(&code, 1);
  return std::nullopt;
}

Result HSCtrl::ResolveInkCodes(std::span<const int32_t> codes, InkList& inks) {
  // Planes that go back to the host are in the source's inks.
  const bool ofSource = spoolType_ == TAVO_SPOOL_INK_PLANES || spoolType_ == TAVO_SPOOL_DOT_PLANES;
  if (codes.empty()) inks = ofSource ? inks_.sourceAll : inks_.all;
  for (const int32_t& code : codes) {
    const auto named = InksOfCode(code, ofSource);
    TAVO_REQUIRE(named, kOutOfRange, "p_out_ink_code (%d)   (not support)\n", code);
    for (const int32_t ink : *named) {
      TAVO_REQUIRE(Contains(inks, ink) || inks.Add(ink), kOutOfRange, "p_out_ink_code names more than %d inks\n",
                   TAVO_INK_NUM_MAX);
    }
  }
  return TAVO_OK;
}

Result HSCtrl::CopyConv(int32_t i, const CONV_INFO& conv, const IMAGE_INFO& source) {
  InkList inks;
  TAVO_TRY(ResolveInkCodes(InksOf(conv), inks));
  page_.convs.Add(conv);
  SetConvInks(i, inks);
  page_.convLists[i].usesTintedWhite = Contains(ChannelsOf(source), TAVO_CODE_INKSET_TINTED_WHITE);
  const Result converted = ConvertCustomParams(i);
  if (converted != TAVO_OK) ReleaseCustomParams();
  return converted;
}

void HSCtrl::SetConvInks(int32_t conv, const InkList& inks) {
  InkList& own = page_.convLists[conv].inks;
  own = inks;
  page_.convs[conv].out_ink_num = own.Count();
  page_.convs[conv].p_out_ink_code = own.data();
}

Result HSCtrl::CopyBase(const BASE_INFO& base) {
  page_.base = base;
  page_.base.p_out_group_info = page_.groups.data();
  // The default group names no inks, and so has them all.
  const OUTGROUP everything = {0, nullptr, page_.convs.Count(), kEveryConv};
  const auto given = AsSpan(base.p_out_group_info, base.out_group_info_num);
  for (const OUTGROUP& group : given.empty() ? std::span(&everything, 1) : given) {
    InkList inks;
    TAVO_TRY(ResolveInkCodes(InksOf(group), inks));
    GroupLists& lists = AddGroup(inks, ConvsOf(group));
    for (int32_t i = 0; i < inks_.all.Count(); ++i) lists.hasInk[i] = Contains(inks, inks_.all[i]);
  }
  return TAVO_OK;
}

HSCtrl::GroupLists& HSCtrl::AddGroup(const InkList& inks, std::span<const int32_t> convs) {
  GroupLists& lists = page_.groupLists[page_.groups.Count()];
  lists.inks = inks;
  lists.convs = ConvIndexList(convs);
  page_.groups.Add({lists.inks.Count(), lists.inks.data(), lists.convs.Count(), lists.convs.data()});
  page_.base.out_group_info_num = page_.groups.Count();
  return lists;
}

void HSCtrl::MergeGroups(const InkList& inks) {
  std::bitset<TAVO_INK_NUM_MAX> printed;
  for (int32_t i = 0; i < page_.groups.Count(); ++i) printed |= page_.groupLists[i].hasInk;
  page_.groups.Clear();
  AddGroup(inks, AsSpan(kEveryConv, page_.convs.Count())).hasInk = printed;
}

Result HSCtrl::EnlargePaper(const IMAGE_INFO& image) {
  const int64_t resX = parameters_->IntOr(Param::PaperResX, 0);
  const int64_t resY = parameters_->IntOr(Param::PaperResY, 0);
  TAVO_REQUIRE(resX != 0 && resY != 0, TAVO_ERR_UNKNOWN);

  const auto margin = [this](Param id) -> int64_t { return parameters_->IntOr(id, kDefaultMargin); };
  const int64_t neededX =
      CeilDiv(image.image_size_x * resX, image.image_res_x) + margin(Param::MarginLeft) + margin(Param::MarginRight);
  const int64_t neededY =
      CeilDiv(image.image_size_y * resY, image.image_res_y) + margin(Param::MarginTop) + margin(Param::MarginBottom);
  const auto width = ToInt32(std::max<int64_t>(page_.base.paper_size_x, neededX));
  const auto height = ToInt32(std::max<int64_t>(page_.base.paper_size_y, neededY));
  TAVO_REQUIRE(width && height, kOutOfRange, "IMAGE_INFO[0] (%dx%d) is too large for any paper\n", image.image_size_x,
               image.image_size_y);
  page_.base.paper_size_x = *width;
  page_.base.paper_size_y = *height;
  return TAVO_OK;
}

}  // namespace tavo
