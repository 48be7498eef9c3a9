// Short names for the two results of nearly every page check, so that a check and its message fit on a line or two.
// Hosts match those messages as they stand, odd spacing and spelling included.
#pragma once

#include "engine/core/os/result.h"

namespace tavo {

inline constexpr Result kOutOfRange = TAVO_ERR_PARAM_OUTRANGE;
inline constexpr Result kNotSupported = TAVO_ERR_PARAM_NOT_SUPPORT;

}  // namespace tavo
