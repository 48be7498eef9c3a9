// From the print-mode index's records to the table's items.
#pragma once

#include "engine/core/params/param_item.h"
#include "engine/resources/pmi_records.h"

namespace tavo {

void TakeValueCheck(ParamItem& item, const PmiParamSettings& settings);
void TakeCountCheck(ParamItem& item, const PmiParamSettings& settings);

// The index does not keep to the parameter's type, so these are nothing when it holds fewer bytes than that needs.
std::optional<ParamValues> DefaultsAs(ParamType type, const PmiParamSettings& settings);
std::optional<ParamValues> ModeValueAs(ParamType type, const PmiValueEntry& entry);

}  // namespace tavo
