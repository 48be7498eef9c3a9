#pragma once

#include <zukora/zukora.h>

#include "engine/core/os/result.h"
#include "engine/pipeline/modules/loadable_module.h"

namespace tavo {

// The ink-amount module and one instance of it. Whatever fails gives TAVO_ERR_UNKNOWN.
class InkAmountModule final : public LoadableModule {
 public:
  using LoadableModule::LoadableModule;
  ~InkAmountModule() override;

  // Replaces the instance, if there is one.
  Result CreateInstance(const char* resourcePath);
  Result DeleteInstance();

  Result StartJob() { return Call(startJob_, instance_); }
  Result EndJob() { return Call(endJob_, instance_); }
  Result StartPage() { return Call(startPage_, instance_); }
  Result EndPage() { return Call(endPage_, instance_); }
  Result SetValue(ZuParamId id, const void* values, int32_t count) {
    return Call(setValue_, instance_, id, values, count);
  }
  Result GetValue(ZuParamId id, void* values, int32_t* count) { return Call(getValue_, instance_, id, values, count); }
  Result AddDotCount(int32_t inkCount, const uint64_t* counts) {
    return Call(addDotCount_, instance_, inkCount, counts);
  }

 private:
  void BindEntries() override;

  template <typename Entry, typename... Args>
  static Result Call(Entry entry, Args... args) {
    return entry && entry(args...) == 0 ? TAVO_OK : TAVO_ERR_UNKNOWN;
  }

  ZuHandle instance_ = nullptr;
  decltype(&ZuCreateInstance) createInstance_ = nullptr;
  decltype(&ZuDeleteInstance) deleteInstance_ = nullptr;
  decltype(&ZuStartJob) startJob_ = nullptr;
  decltype(&ZuEndJob) endJob_ = nullptr;
  decltype(&ZuStartPage) startPage_ = nullptr;
  decltype(&ZuEndPage) endPage_ = nullptr;
  decltype(&ZuSetValue) setValue_ = nullptr;
  decltype(&ZuGetValue) getValue_ = nullptr;
  decltype(&ZuAddDotCount) addDotCount_ = nullptr;
};

}  // namespace tavo
