#include "engine/pipeline/modules/ink_amount_module.h"

namespace tavo {

InkAmountModule::~InkAmountModule() {
  // Once the library is gone, nobody could free it any more.
  if (instance_) DeleteInstance();
}

Result InkAmountModule::CreateInstance(const char* resourcePath) {
  if (instance_) DeleteInstance();
  instance_ = nullptr;
  return Call(createInstance_, &instance_, resourcePath);
}

Result InkAmountModule::DeleteInstance() {
  TAVO_TRY(Call(deleteInstance_, instance_));
  instance_ = nullptr;
  return TAVO_OK;
}

void InkAmountModule::BindEntries() {
  Bind(createInstance_, "ZuCreateInstance");
  Bind(deleteInstance_, "ZuDeleteInstance");
  Bind(startJob_, "ZuStartJob");
  Bind(endJob_, "ZuEndJob");
  Bind(startPage_, "ZuStartPage");
  Bind(endPage_, "ZuEndPage");
  Bind(setValue_, "ZuSetValue");
  Bind(getValue_, "ZuGetValue");
  Bind(addDotCount_, "ZuAddDotCount");
}

}  // namespace tavo
