// A conversion's custom parameters. Hosts give ink densities in percent, and the halftone module takes only the list in
// units of 1/1024; all other records pass as they are.
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/os/arithmetic.h"
#include "engine/core/params/ink_densities.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

constexpr int32_t kPublicDensityUnits = 619;
// As the messages count it on every platform.
constexpr int32_t kRecordSize = 12;

// The form of density that a public id gives in percent.
std::optional<Param> PercentForm(int32_t publicId) {
  constexpr std::pair<int32_t, Param> kForms[] = {{624, Param::DensityPercent},
                                                  {625, Param::ColorDensityPercent},
                                                  {626, Param::WhiteDensityPercent},
                                                  {627, Param::ExtraDensityPercent}};
  for (const auto& [id, form] : kForms) {
    if (id == publicId) return form;
  }
  return std::nullopt;
}

ParamType TypeOfPublicId(const CPRTInfoSet& params, int32_t publicId) {
  Param id{};
  return params.ConvertParamID(publicId, &id) == TAVO_OK ? params.TypeOf(id) : ParamType::Sint32Array;
}

}  // namespace

Result HSCtrl::ConvertCustomParams(int32_t i) {
  CONV_INFO& conv = page_.convs[i];
  ConvLists& lists = page_.convLists[i];
  const int32_t count = conv.custom_param_num;
  if (count == 0) return TAVO_OK;
  const int32_t size = CheckedSize({count, kRecordSize}).value_or(-1);

  const Result copied = CatchAll([&] {
    lists.customParams.assign(conv.p_custom_param, conv.p_custom_param + count);
    lists.customValues.resize(count);
    return TAVO_OK;
  });
  TAVO_REQUIRE(copied == TAVO_OK, copied, "Memory allocation error for TAVO_CUSTOM_PARAM of conv_info[%d] (%dbytes)\n",
               i, size);
  conv.p_custom_param = lists.customParams.data();

  for (int32_t j = 0; j < count; ++j) {
    const Result converted =
        CatchAll([&] { return ConvertToDensityUnits(lists.customParams[j], lists.customValues[j]); });
    TAVO_REQUIRE(converted != TAVO_ERR_MEMORY, converted,
                 "Memory allocation error for TAVO_CUSTOM_PARAM[%d] of conv_info[%d] (%dbytes)\n", j, i, size);
    TAVO_REQUIRE(converted == TAVO_OK, converted, "CONV_INFO[%d] p_custom_param[%d] is invalid \n", i, j);
  }
  return TAVO_OK;
}

Result HSCtrl::ConvertToDensityUnits(TAVO_CUSTOM_PARAM& record, ParamStorage& storage) const {
  const auto form = PercentForm(record.id);
  if (!form) return TAVO_OK;

  std::vector<int32_t> units =
      ParamValues{TypeOfPublicId(*parameters_, record.id), record.the_value, record.num}.Ints();
  TAVO_REQUIRE(!units.empty(), TAVO_ERR_PARAM_OUTRANGE);
  for (int32_t& value : units) value = PercentToUnits(value);
  if (*form != Param::DensityPercent) {
    const int32_t given = units[0];
    const InkList chosen = InksOfSummary(*form, inks_.color);
    units.clear();
    for (const int32_t ink : inks_.all) units.push_back(Contains(chosen, ink) ? given : kFullDensityUnits);
  }

  TAVO_TRY(storage.AssignConverted(TypeOfPublicId(*parameters_, kPublicDensityUnits), ParamValues::Of(units)));
  record = {kPublicDensityUnits, storage.Values().count, storage.Values().data};
  return TAVO_OK;
}

void HSCtrl::ReleaseCustomParams() {
  for (CONV_INFO& conv : page_.convs) {
    conv.custom_param_num = 0;
    conv.p_custom_param = nullptr;
  }
  for (ConvLists& lists : page_.convLists) {
    lists.customParams.clear();
    lists.customValues.clear();
  }
}

}  // namespace tavo
