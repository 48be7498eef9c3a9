#pragma once

#include <tavo/tavo.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "sample/host/platform.h"

namespace tavo::sample {

// The engine, loaded by path, with those of its calls that this host makes. Throws when something is missing.
class EngineLibrary {
 public:
  explicit EngineLibrary(const std::string& path) : library_(Open(path), &platform::CloseLibrary) {}

 private:
  static void* Open(const std::string& path) {
    if (void* library = platform::OpenLibrary(path)) return library;
    throw std::runtime_error("cannot load the engine " + path);
  }

  platform::Function Find(const char* name) const {
    if (const platform::Function function = platform::FindFunction(library_.get(), name)) return function;
    throw std::runtime_error(std::string("the engine has no ") + name);
  }

  // Stands before the calls, which are looked up in it.
  std::unique_ptr<void, void (*)(void*)> library_;

 public:
#define ENGINE_CALL(name) decltype(&TAVO_##name) name = reinterpret_cast<decltype(&TAVO_##name)>(Find("TAVO_" #name))
  ENGINE_CALL(CreateInstance2);
  ENGINE_CALL(DeleteInstance);
  ENGINE_CALL(GetErrDetails);
  ENGINE_CALL(EnumPmIndex);
  ENGINE_CALL(GetValue);
  ENGINE_CALL(SetValue);
  ENGINE_CALL(StartJob);
  ENGINE_CALL(EndJob);
  ENGINE_CALL(StartPage);
  ENGINE_CALL(EndPage);
  ENGINE_CALL(BandOut);
#undef ENGINE_CALL
};

}  // namespace tavo::sample
