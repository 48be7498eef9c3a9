#include "tests/system/tap/module_tap.h"

#include <stdexcept>

#include "engine/core/os/platform.h"
#include "tests/support/files.h"

namespace tavo::test {

ModuleTap::ModuleTap(const std::string& module) : ModuleTap(module, BuiltLibrary(module)) {}

ModuleTap::ModuleTap(const std::string& module, const std::string& modulePath)
    : path_(BuiltLibrary(module + "_tap")), module_(Open(modulePath)), tapLibrary_(Open(path_)) {
  Connect(&listener_);
}

ModuleTap::~ModuleTap() { Connect(nullptr); }

AnyFunction ModuleTap::Entry(const char* name) const { return platform::FindFunction(module_.get(), name); }

void ModuleTap::SetScript(Script script) {
  script_ = std::move(script);
  callCount_ = 0;
}

void ModuleTap::FailCall(int32_t number, TAVO_RESULT code) {
  SetScript([=](const ModuleCall& call) { return call.Number() == number ? code : call.Proceed(); });
}

ModuleTap::Library ModuleTap::Open(const std::string& path) {
  Library library(platform::OpenLibrary(path.c_str()), platform::CloseLibrary);
  if (!library) throw std::runtime_error("Cannot load " + path);
  return library;
}

TAVO_RESULT ModuleTap::Receive(void* context, const TappedCall& tapped) {
  ModuleTap& tap = *static_cast<ModuleTap*>(context);
  const ModuleCall call(tapped, tap.Entry(tapped.entry), ++tap.callCount_);
  return tap.script_ ? tap.script_(call) : call.Proceed();
}

void ModuleTap::Connect(const TapListener* listener) const {
  reinterpret_cast<decltype(&TAP_Connect)>(platform::FindFunction(tapLibrary_.get(), "TAP_Connect"))(listener);
}

}  // namespace tavo::test
