#pragma once

#include <tavo/interleave_module.h>

#include "engine/pipeline/modules/loadable_module.h"

namespace tavo {

// The interleave module's entries, called like methods.
class LacestepModule final : public LoadableModule {
 public:
  using LoadableModule::LoadableModule;

  decltype(&LSIF_Initialize) Initialize = nullptr;
  decltype(&LSIF_DoLaceStep) DoLaceStep = nullptr;
  decltype(&LSIF_MoveDown) MoveDown = nullptr;
  decltype(&LSIF_Terminate) Terminate = nullptr;
  decltype(&LSIF_Flush) Flush = nullptr;

 private:
  void BindEntries() override;
};

}  // namespace tavo
