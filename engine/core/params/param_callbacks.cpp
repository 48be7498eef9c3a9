#include "engine/core/params/param_callbacks.h"

#include "engine/core/params/param_id_table.h"

// Modules call these from C. That is safe because the table never throws.

namespace tavo {

int32_t TAVO_CALL ParamGetCallback(void* context, int32_t id, const void** values, int32_t* elementSize,
                                   int32_t* type) {
  if (!values || !elementSize || !type) return 0;
  *values = nullptr;
  *elementSize = 0;
  *type = 0;
  const ParamItem* item = context ? static_cast<const ParamIDTable*>(context)->GetItem(Param{id}) : nullptr;
  if (!item) return 0;

  *type = static_cast<int32_t>(item->type);
  // Modules read a BOOL through its first byte.
  *elementSize = item->type == ParamType::Bool ? 1 : ElementSize(item->type);
  *values = item->value.Values().data;
  return item->value.Values().Size();
}

int32_t TAVO_CALL ParamSetCallback(void* context, int32_t id, const void* values, int32_t count) {
  if (!context) return count;
  return static_cast<ParamIDTable*>(context)->SetValue(Param{id}, values, count, Access::Internal) == TAVO_OK ? count
                                                                                                              : 0;
}

}  // namespace tavo
