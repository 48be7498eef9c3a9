// The checks of a page's BASE_INFO, with its output groups and colour-conversion channels.
#include <tavo/tavo.h>

#include <algorithm>

#include "engine/core/job/check_results.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

// These spool types do not address the head's parts, so their pages may be grouped in any way. The last has no name.
constexpr int32_t kFreelyGroupedTypes[] = {TAVO_SPOOL_INK_PLANES, TAVO_SPOOL_DOT_PLANES, TAVO_SPOOL_FIXED_LINES, 8};
constexpr int32_t kMaxCccValue = 255;

struct CccEntry {
  int32_t record;
  int32_t index;
  int32_t conv;
  int32_t value;
};

template <typename Predicate>
std::optional<CccEntry> FindEntry(std::span<const CCC> cccs, Predicate matches) {
  for (int32_t i = 0; i < CountOf(cccs); ++i) {
    for (int32_t j = 0; j < cccs[i].color_conv_index_value_num; ++j) {
      const CccEntry entry{i, j, cccs[i].p_conv_info_index[j], cccs[i].p_color_conv_ch_value[j]};
      if (matches(entry)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

Result HSCtrl::CheckBase(const BASE_INFO& base, int32_t convCount) {
  const int32_t groups = base.out_group_info_num;
  const int32_t headParts = parameters_->IntOr(Param::HeadSplitCount, 1);
  TAVO_REQUIRE(base.paper_size_id >= 0, kOutOfRange, "BASE_INFO paper_size_id (%d) < 0]\n", base.paper_size_id);
  TAVO_REQUIRE(base.paper_size_x >= 1, kOutOfRange, "BASE_INFO paper_size_x(%d) < 1\n", base.paper_size_x);
  TAVO_REQUIRE(base.paper_size_y >= 1, kOutOfRange, "BASE_INFO paper_size_y(%d) < 1\n", base.paper_size_y);
  TAVO_REQUIRE(groups >= 0, kOutOfRange, "out_group_info_num (%d) < 0\n", groups);
  TAVO_REQUIRE(groups <= TAVO_OUTGROUP_NUM_MAX, kOutOfRange,
               "out_group_info_num (%d) > max out_group_info num (need rebuild)\n", groups);
  TAVO_REQUIRE(groups <= limits_.groups, kOutOfRange, "out_group_info_num (%d) < %d\n", groups, limits_.groups);
  TAVO_REQUIRE(std::max(groups, 1) == headParts || Contains(kFreelyGroupedTypes, spoolType_), kOutOfRange,
               "OUTGROUP num(%d) != head split num(%d)\n", groups, headParts);
  TAVO_REQUIRE(groups == 0 || base.p_out_group_info, kNotSupported, "BASE_INFO out_group_info_num(%d) = ZT_NULL\n",
               groups);
  for (int32_t i = 0; i < groups; ++i) TAVO_TRY(CheckGroup(i, base.p_out_group_info[i], convCount));
  return CheckCccs(base, convCount);
}

Result HSCtrl::CheckGroup(int32_t i, const OUTGROUP& group, int32_t convCount) {
  const int32_t inks = group.out_ink_num;
  TAVO_REQUIRE(inks >= 0, kOutOfRange, "OUTGROUP[%d].out_ink_num (%d) < 0\n", i, inks);
  TAVO_REQUIRE(inks <= TAVO_INK_NUM_MAX, TAVO_ERR_PARAM, "OUTGROUP[%d].out_ink_num (%d) > %d (need rebuild)\n", i, inks,
               TAVO_INK_NUM_MAX);
  TAVO_REQUIRE(inks <= inks_.all.Count(), kOutOfRange, "OUTGROUP[%d] out_ink_num (%d) > ALL inkset num (%d)\n", i, inks,
               inks_.all.Count());
  TAVO_REQUIRE(group.p_out_ink_code, kNotSupported, "OUTGROUP[%d] p_out_ink_code = ZT_NULL\n", i);
  for (const int32_t code : InksOf(group)) {
    TAVO_REQUIRE(Supports(Param::SupportedInkCodes, code), kOutOfRange,
                 "OUTGROUP[%d] out_ink_code (%d) (Not found support value)\n", i, code);
  }

  const int32_t convs = group.use_conv_num;
  TAVO_REQUIRE(convs >= 1, kOutOfRange, "OUTGROUP[%d] use_conv_num (%d) < 1\n", i, convs);
  TAVO_REQUIRE(convs <= TAVO_CONV_NUM_MAX, kOutOfRange, "OUTGROUP[%d] use_conv_num (%d) > %d (need rebuild)\n", i,
               convs, TAVO_CONV_NUM_MAX);
  TAVO_REQUIRE(group.p_use_conv_index, kNotSupported, "OUTGROUP[%d] p_use_conv_index = ZT_NULL\n", i);
  const int32_t* used = group.p_use_conv_index;
  for (int32_t k = 0; k < convs; ++k) {
    TAVO_REQUIRE(used[k] >= 0, kOutOfRange, "OUTGROUP[%d] p_use_conv_index[%d] (%d) < 0\n", i, k, used[k]);
  }
  for (int32_t k = 0; k < convs; ++k) {
    TAVO_REQUIRE(used[k] < convCount, kOutOfRange, "OUTGROUP[%d].use_conv_index[%d] (%d) => conv_info num (%d)\n", i, k,
                 used[k], convCount);
  }
  return TAVO_OK;
}

Result HSCtrl::CheckCccs(const BASE_INFO& base, int32_t convCount) {
  const int32_t count = base.color_conv_ch_info_num;
  TAVO_REQUIRE(count <= limits_.cccs, kOutOfRange, "ccc_info_num (%d) > support CCC max(%d)\n", count, limits_.cccs);
  TAVO_REQUIRE(count >= 0, kOutOfRange, "CCC num (%d) < 0\n", count);
  TAVO_REQUIRE(count <= TAVO_CCC_NUM_MAX, kOutOfRange, "CCC num (%d) < %d (need rebuild)\n", count, TAVO_CCC_NUM_MAX);
  TAVO_REQUIRE(count == 0 || base.p_color_conv_ch_info, kNotSupported, "CCC num (%d) = ZT_NULL\n", count);
  const auto cccs = AsSpan(base.p_color_conv_ch_info, count);
  TAVO_TRY(CheckCccRecords(cccs));
  return CheckCccEntries(cccs, convCount);
}

// Each rule goes over all records before the next one does, which decides the message for a page with two faults.
Result HSCtrl::CheckCccRecords(std::span<const CCC> cccs) {
  const int32_t count = CountOf(cccs);
  for (int32_t i = 0; i < count; ++i) {
    TAVO_REQUIRE(Contains(page_.cccImages, cccs[i].image_index), kOutOfRange,
                 "CCC[%d] image_index (%d) is not include ccc data. ccc file index is (%d)\n", i, cccs[i].image_index,
                 page_.cccImages.empty() ? -1 : page_.cccImages[0]);
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t entries = cccs[i].color_conv_index_value_num;
    TAVO_REQUIRE(entries >= 1, kOutOfRange, "CCC[%d] color_conv_index_value_num (%d) < 1\n", i, entries);
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t entries = cccs[i].color_conv_index_value_num;
    TAVO_REQUIRE(entries <= limits_.convs, kOutOfRange,
                 "CCC[%d] color_conv_index_value_num (%d) < support conv index max(%d)\n", i, entries, limits_.convs);
  }
  for (int32_t i = 0; i < count; ++i) {
    TAVO_REQUIRE(cccs[i].p_conv_info_index, kNotSupported, "CCC[%d]  p_conv_info_index = ZT_NULL\n", i);
  }
  for (int32_t i = 0; i < count; ++i) {
    TAVO_REQUIRE(cccs[i].p_color_conv_ch_value, kNotSupported, "CCC[%d] p_color_conv_ch_value = ZT_NULL\n", i);
  }
  return TAVO_OK;
}

Result HSCtrl::CheckCccEntries(std::span<const CCC> cccs, int32_t convCount) {
  if (const auto bad = FindEntry(cccs, [](const CccEntry& entry) { return entry.conv < 0; })) {
    return Fail(kOutOfRange, "CCC[%d]  p_conv_info_index[%d] (%d) < 0\n", bad->record, bad->index, bad->conv);
  }
  if (const auto bad = FindEntry(cccs, [this](const CccEntry& entry) { return entry.conv >= limits_.convs; })) {
    return Fail(kOutOfRange, "CCC[%d] p_color_conv_ch_info p_conv_info_index[%d] (%d) < support conv_index_max(%d)\n",
                bad->record, bad->index, bad->conv, limits_.convs);
  }
  // The halftone side looks the conversion up among the page's own.
  if (const auto bad = FindEntry(cccs, [convCount](const CccEntry& entry) { return entry.conv >= convCount; })) {
    return Fail(kOutOfRange, "CCC[%d] p_color_conv_ch_info p_conv_info_index[%d] (%d) >= conv_info_num(%d)\n",
                bad->record, bad->index, bad->conv, convCount);
  }
  if (const auto bad = FindEntry(cccs, [](const CccEntry& entry) { return entry.value < 0; })) {
    return Fail(kOutOfRange, "CCC[%d] p_color_conv_ch_value < 0\n", bad->record);
  }
  if (const auto bad = FindEntry(cccs, [](const CccEntry& entry) { return entry.value > kMaxCccValue; })) {
    return Fail(kOutOfRange, "CCC[%d] p_color_conv_ch_value > 255\n", bad->record);
  }
  return TAVO_OK;
}

}  // namespace tavo
