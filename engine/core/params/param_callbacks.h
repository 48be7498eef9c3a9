// How modules and command templates reach the parameters. The context is a ParamIDTable; see TAVO_PARAM_GET_FUNC and
// TAVO_PARAM_SET_FUNC.
#pragma once

#include <tavo/types.h>

namespace tavo {

int32_t TAVO_CALL ParamGetCallback(void* context, int32_t id, const void** values, int32_t* elementSize, int32_t* type);
int32_t TAVO_CALL ParamSetCallback(void* context, int32_t id, const void* values, int32_t count);

}  // namespace tavo
