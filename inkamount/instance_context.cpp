/*
 * Connects the host's untyped buffers with the typed parameter dictionary. SetValue and GetValue
 * first pick out the one id that each treats specially, then let the type coded in the id choose
 * the element type of the copy. Construction loads the resource before it builds the calculator,
 * so the calculator is created on a filled dictionary.
 */
#include "inkamount/instance_context.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "inkamount/calculator_variants.h"
#include "inkamount/except.h"
#include "inkamount/log.h"
#include "inkamount/resource_file.h"

namespace zukora {
namespace {

// Calls `action` with a value of the type that the id declares.
template <typename Action>
void WithValueType(ZuParamId id, Action action) {
  // The argument only carries a type, which the generic lambdas pick up as T. An id of an unlisted
  // type throws before the dictionary is touched.
  switch (ZU_VALUE_TYPE(id)) {
    case ZU_TYPE_INT32:
    case ZU_TYPE_INT32_2:
    case ZU_TYPE_INT32_3:
      return action(int32_t{});
    case ZU_TYPE_CHAR:
      return action(char{});
    case ZU_TYPE_FLOAT:
      return action(float{});
    case ZU_TYPE_DOUBLE:
      return action(double{});
    case ZU_TYPE_INT64:
      return action(int64_t{});
    default:
      throw InvalidArgument("unknown paramid {0}.", id);
  }
}

void GetVersion(void* buffer, int32_t* count) {
  if (buffer == nullptr || count == nullptr || *count <= 0) return;
  const int32_t version = ZU_MODULE_VERSION;
  std::memcpy(buffer, &version, sizeof version);
  *count = 1;
}

template <typename T>
void CopyOut(std::span<const T> values, void* buffer, int32_t* count) {
  if (count == nullptr) throw InvalidArgument("count pointer is null.");
  if (*count < 0) throw InvalidArgument("capacity ({0}) is negative.", *count);

  // On entry the count is the buffer's capacity, on return the number of values held: with 5
  // values and a capacity of 3, 3 are copied and 5 is reported. A null buffer just asks for the
  // number. The check for a negative capacity must come first, as it would turn into a huge size
  // here.
  const size_t copied = std::min<size_t>(values.size(), *count);
  if (buffer != nullptr && copied > 0) std::memcpy(buffer, values.data(), copied * sizeof(T));
  *count = static_cast<int32_t>(values.size());
}

}  // namespace

InstanceContext::InstanceContext(std::string resourcePath) : resourcePath_(std::move(resourcePath)) {
  InitializeLog();
  ResetDict();
  calculator_ = CreateCalculator(dict_);
  if (!calculator_) throw Except(ZU_ERR_UNKNOWN, "Fail to create calculator.");
}

void InstanceContext::SetValue(ZuParamId id, const void* values, int32_t count) {
  // Also drops what the host has set; the values and the count are ignored.
  if (id == ZUIDS32_ZU_PARAM_RESET) return ResetDict();
  WithValueType(id, [&]<typename T>(T) { dict_.Set(id, static_cast<const T*>(values), count); });
}

void InstanceContext::GetValue(ZuParamId id, void* buffer, int32_t* count) const {
  if (id == ZUIDS32_ZU_VERSION) return GetVersion(buffer, count);
  WithValueType(id, [&]<typename T>(T) { CopyOut(dict_.Get<T>(id), buffer, count); });
}

// A failure leaves no parameters: with only some of the tables, a job could succeed with wrong amounts.
void InstanceContext::ResetDict() {
  dict_.Clear();
  ParamDict loaded;
  const ZuResult result = ResourceLoader::Load(resourcePath_, loaded);
  if (result != ZU_OK) throw Except(result, "Fail to reset dict.");
  // Moves into the existing object, because the calculator goes on referring to it after a reset.
  dict_ = std::move(loaded);
}

}  // namespace zukora
