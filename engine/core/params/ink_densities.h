// The ink densities exist in five forms, which are kept in step: a list in percent and one in units of 1/1024, both in
// the order of the full ink set, and one percentage each for the colour inks, the white ink and the extra ink.
#pragma once

#include <cstdint>

#include "engine/core/params/ink_list.h"
#include "engine/core/params/param_ids.h"
#include "engine/core/params/param_values.h"

namespace tavo {

class CPRTInfoSet;

inline constexpr int32_t kFullDensityPercent = 100;
inline constexpr int32_t kFullDensityUnits = 1024;

// Both add a half and truncate. A result beyond 32 bits gives the nearest that fits.
int32_t PercentToUnits(int32_t percent);
int32_t UnitsToPercent(int32_t units);

// The inks that one of the three single percentages stands for.
InkList InksOfSummary(Param summary, const InkList& colorInks);

bool IsInkDensity(Param id);
// Stores one form, given in its parameter's own type, and brings the others in line. A write that fails changes none
// of them.
Result WriteInkDensity(CPRTInfoSet& params, Param id, const ParamValues& values);

}  // namespace tavo
