#include "engine/output/ink/ink_trace.h"

#include "engine/core/os/bounded_list.h"

namespace tavo {
namespace {

const char* NameOf(ZuParamId id) {
  switch (id) {
#define TAVO_NAME_OF(name) \
  case name:               \
    return #name
    TAVO_NAME_OF(ZUIDS32_ZU_VERSION);
    TAVO_NAME_OF(ZUIDS32_ZU_PARAM_RESET);
    TAVO_NAME_OF(ZUIDS32_ZU_INK_ORDER);
    TAVO_NAME_OF(ZUIDS32_ZU_INK_AMOUNT);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_UNIT);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_RESOLUTION_X);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_RESOLUTION_Y);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_PASS);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_VSD);
    TAVO_NAME_OF(ZUIDS32_ZU_SOURCE_RESOLUTION_X);
    TAVO_NAME_OF(ZUIDS32_ZU_SOURCE_RESOLUTION_Y);
    TAVO_NAME_OF(ZUIDS32_ZU_IMAGE_SIZE_X);
    TAVO_NAME_OF(ZUIDS32_ZU_IMAGE_SIZE_Y);
    TAVO_NAME_OF(ZUIDS32_ZU_SPECIAL_PRINT_MODE);
    TAVO_NAME_OF(ZUIDS32_ZU_CRS_RATE);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_BI_DIRECTION);
    TAVO_NAME_OF(ZUIDS32_ZU_PRINT_EDGE_QUALITY);
#undef TAVO_NAME_OF
    default:
      return "";
  }
}

// `Printed` is the type that the format expects.
template <typename Printed, typename T>
void PutList(LogFile& log, const char* format, std::span<const T> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) log.Put(", ");
    log.Print(format, static_cast<Printed>(values[i]));
  }
  log.Put("\n");
}

}  // namespace

void InkTrace::Call(const char* heading) const {
  Open().Print(heading, static_cast<unsigned>(reinterpret_cast<uintptr_t>(client_)));
}

void InkTrace::Resource(const char* path) const { Open().Print("\t resource=%s\n", path); }

void InkTrace::Id(ZuParamId id) const { Open().Print("\t id = %s(%d)\n", NameOf(id), static_cast<int>(id)); }

void InkTrace::Values(std::span<const int32_t> values, int32_t count) const {
  LogFile log = Open();
  log.Print("\t num = %d\n\t value = ", count);
  PutList<int>(log, "%d", values);
}

void InkTrace::Counts(std::span<const uint64_t> counts) const {
  LogFile log = Open();
  log.Print("\t num = %d\n", CountOf(counts) / ZU_COUNTS_PER_INK);
  log.Put("\t count = ");
  PutList<unsigned long long>(log, "%llu", counts);
}

Result InkTrace::Return(Result result) const {
  Open().Print("\t return = %d\n\n", static_cast<int>(result));
  return result;
}

LogFile InkTrace::Open() const {
  if (!logger_ || !logger_->IsLogEnabled(kLogInkModuleApi)) return LogFile(nullptr);
  return LogFile(logger_->GetDebugLog().PathOf("ZU.log").data());
}

}  // namespace tavo
