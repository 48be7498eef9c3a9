// Part of every DLL. MinGW's run-time libraries, which each DLL carries, take a thread-local storage slot and a block
// of memory and never give them back. A process has 1088 such slots, and the run time aborts when it gets none: a host
// would end after loading a library about a thousand times, which for a module is once for each engine instance.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace __gnu_cxx {
void __freeres() noexcept;  // frees the memory set aside for exceptions
}

namespace {

constinit std::array<DWORD, 8> slots{};
constinit std::atomic<size_t> slotCount = 0;

DWORD WINAPI RecordingTlsAlloc() {
  const auto systemTlsAlloc = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "TlsAlloc"));
  const DWORD slot = reinterpret_cast<decltype(&TlsAlloc)>(systemTlsAlloc)();
  if (slot == TLS_OUT_OF_INDEXES) return slot;
  if (const size_t index = slotCount++; index < slots.size()) slots[index] = slot;
  return slot;
}

void ReleaseRuntime() {
  __gnu_cxx::__freeres();
  for (size_t i = 0; i < slotCount && i < slots.size(); ++i) TlsFree(slots[i]);
}

// Registered before the DLL's static destructors, and so run after them.
[[gnu::constructor(101)]] void ReleaseRuntimeAtUnload() { std::atexit(ReleaseRuntime); }

}  // namespace

// Takes the place of the import through which the run time calls TlsAlloc.
#ifdef _WIN64
decltype(&TlsAlloc) importedTlsAlloc asm("__imp_TlsAlloc") = RecordingTlsAlloc;
#else
decltype(&TlsAlloc) importedTlsAlloc asm("__imp__TlsAlloc@0") = RecordingTlsAlloc;
#endif
