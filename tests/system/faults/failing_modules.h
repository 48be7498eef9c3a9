#pragma once

#include <map>
#include <mutex>
#include <string_view>

#include "sample/resources/printer.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {

// Taps on the engine's three modules, at which a fault of the kind ModuleCall strikes.
class FailingModules {
 public:
  FailingModules();

  // Puts the taps in the place of the modules that the printer names.
  void Install(sample::Printer& printer) const;
  // Frees the instances that a module has refused to free. They are no leak of the engine's.
  void FreeRefused();

 private:
  TAVO_RESULT Answer(const ModuleCall& call);

  ModuleTap halftone_;
  ModuleTap interleave_;
  ModuleTap inkAmount_;

  std::mutex refusedLock_;
  std::map<void*, std::string_view> refused_;  // an instance, and the entry that frees it
};

}  // namespace tavo::test
