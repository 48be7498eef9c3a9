// The inside of a tap library, whose entries only pass their calls to the test program. Tests use module_tap.h.
#pragma once

#include <tavo/types.h>

#include <cstddef>
#include <utility>

namespace tavo::test {

using AnyFunction = void (*)();

struct TappedCall {
  const char* entry;
  void* const* arguments;                                         // the address of each
  TAVO_RESULT (*invoke)(AnyFunction to, void* const* arguments);  // calls a function of the entry's type
};

struct TapListener {
  TAVO_RESULT (*receive)(void* context, const TappedCall& call);
  void* context;
};

TAVO_RESULT Deliver(const TappedCall& call);

template <typename... Args, size_t... kIndex>
TAVO_RESULT Invoke(AnyFunction to, void* const* arguments, std::index_sequence<kIndex...>) {
  return reinterpret_cast<TAVO_RESULT(TAVO_CALL*)(Args...)>(to)(*static_cast<Args*>(arguments[kIndex])...);
}

// The whole body of an entry: return Tap(__func__, its arguments).
template <typename... Args>
TAVO_RESULT Tap(const char* entry, Args... args) {
  void* const addresses[] = {&args...};
  const auto invoke = [](AnyFunction to, void* const* arguments) {
    return Invoke<Args...>(to, arguments, std::index_sequence_for<Args...>());
  };
  return Deliver({entry, addresses, invoke});
}

}  // namespace tavo::test

// Null disconnects. The listener must last until then.
extern "C" void TAVO_CALL TAP_Connect(const tavo::test::TapListener* listener);
