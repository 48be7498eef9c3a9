// Puts a test between the engine and one of its modules:
//
//   ModuleTap tap("sample_interleave");
//   TestHost host({.spoolType = 0, .change = [&](Printer& printer) { printer.ini["LS"] = tap.Path(); }});
//   tap.FailCall(3, TAVO_ERR_UNKNOWN);
//
// The tap must outlive the host, and a module has one tap at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tests/system/tap/tap_library.h"

namespace tavo::test {

// A call on its way from the engine to the module.
class ModuleCall {
 public:
  ModuleCall(const TappedCall& call, AnyFunction real, int32_t number) : call_(call), real_(real), number_(number) {}

  std::string_view Entry() const { return call_.entry; }
  // From 1, since the script was set.
  int32_t Number() const { return number_; }
  // T is the type that the entry declares.
  template <typename T>
  T& Argument(int32_t index) const {
    return *static_cast<T*>(call_.arguments[index]);
  }
  // Hands the call to the module.
  TAVO_RESULT Proceed() const { return call_.invoke(real_, call_.arguments); }

 private:
  const TappedCall& call_;
  AnyFunction real_;
  int32_t number_;
};

class ModuleTap {
 public:
  // By the name of the module's target. Until there is a script, every call proceeds.
  explicit ModuleTap(const std::string& module);
  // For a module whose file is not named after its target.
  ModuleTap(const std::string& module, const std::string& modulePath);
  ~ModuleTap();
  ModuleTap(const ModuleTap&) = delete;
  ModuleTap& operator=(const ModuleTap&) = delete;

  // Of the library that the engine is to load in the module's place.
  const std::string& Path() const { return path_; }
  // The module's own entry.
  AnyFunction Entry(const char* name) const;

  // The script answers every call, on the engine's threads, and must not throw. Set it between the engine's calls.
  using Script = std::function<TAVO_RESULT(const ModuleCall& call)>;
  void SetScript(Script script);
  // That call gets the code, and does not reach the module.
  void FailCall(int32_t number, TAVO_RESULT code);
  int32_t CallCount() const { return callCount_; }

 private:
  using Library = std::unique_ptr<void, void (*)(void*)>;

  static Library Open(const std::string& path);
  static TAVO_RESULT Receive(void* tap, const TappedCall& call);
  void Connect(const TapListener* listener) const;

  std::string path_;
  Library module_;
  Library tapLibrary_;
  TapListener listener_{Receive, this};
  Script script_;
  std::atomic<int32_t> callCount_ = 0;
};

}  // namespace tavo::test
