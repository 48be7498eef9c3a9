// Short names for the two results of nearly every page check, so that a check and its message fit on a line or two.
// Hosts get to see those messages, so their odd spacing and spelling stay.
#pragma once

#include "engine/core/os/result.h"

namespace tavo {

inline constexpr Result kOutOfRange = TAVO_ERR_PARAM_OUTRANGE;
inline constexpr Result kNotSupported = TAVO_ERR_PARAM_NOT_SUPPORT;

}  // namespace tavo
