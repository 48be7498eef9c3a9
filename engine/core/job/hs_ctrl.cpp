#include "engine/core/job/hs_ctrl.h"

#include <tavo/tavo.h>

#include "engine/core/params/prt_info_set.h"

namespace tavo {

Result HSCtrl::SetSpoolType(int32_t type) {
  spoolType_ = type;
  return parameters_ ? parameters_->WriteInt(Param::SpoolType, type) : TAVO_ERR_UNKNOWN;
}

void HSCtrl::MakeIntermediate() {
  spoolType_ = TAVO_SPOOL_INK_PLANES;
  intermediate_ = true;
}

Result HSCtrl::Validate(const PageRecords& page) {
  TAVO_REQUIRE(page.base && page.images && page.convs, TAVO_ERR_PARAM);
  TAVO_REQUIRE(parameters_, TAVO_ERR_PARAM_NOT_SUPPORT, "(HSCtrl)CPRTInfoSet is ZT_NULL\n");
  ClearMessage();
  Reset();

  TAVO_TRY(ReadInkSets());
  TAVO_TRY(ReadLimits());
  TAVO_TRY(ReadInkAmountSkip());
  TAVO_TRY(IgnoreRefusal(parameters_->ReadModeInkSet(&inks_.ofPrintMode)));

  TAVO_TRY(CheckImages(page));
  for (int32_t i = 0; i < page.imageCount; ++i) TAVO_TRY(CopyImage(i, page.images[i]));

  TAVO_TRY(CheckConvs(page));
  for (int32_t i = 0; i < page.convCount; ++i) {
    TAVO_TRY(CopyConv(i, page.convs[i], page.images[page.convs[i].image_index]));
  }

  TAVO_TRY(CheckBase(*page.base, page.convCount));
  TAVO_TRY(CopyBase(*page.base));
  return EnlargePaper(page.images[0]);
}

void HSCtrl::Reset() {
  inks_ = {};
  limits_ = {};
  page_ = {};
  page_.base.p_out_group_info = page_.groups.data();
}

bool HSCtrl::Supports(Param list, int32_t value) const { return parameters_ && parameters_->Values(list).Holds(value); }

bool HSCtrl::IsSupportedDataType(int32_t dataType) const { return Supports(Param::SupportedDataTypes, dataType); }

bool HSCtrl::GroupHasInk(int32_t group, int32_t inkPosition) const {
  return group >= 0 && group < page_.groups.Count() && inkPosition >= 0 && inkPosition < inks_.all.Count() &&
         page_.groupLists[group].hasInk[inkPosition];
}

bool HSCtrl::ConvUsesTintedWhite(int32_t conv) const {
  return conv >= 0 && conv < page_.convs.Count() && page_.convLists[conv].usesTintedWhite;
}

}  // namespace tavo
