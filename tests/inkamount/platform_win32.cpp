/*
 * Loads the library with LoadLibraryA and keeps test programs apart with a named mutex; the
 * Holder's deleter undoes either.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/inkamount/platform.h"

namespace zukora::test {

Holder OpenLibrary(const std::string& path) {
  const HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) throw std::runtime_error("cannot load " + path);
  return Holder(library, [](HMODULE loaded) { FreeLibrary(loaded); });
}

void* FindFunction(const Holder& library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library.get()), name));
}

std::filesystem::path LogDirectoryPath() { return "C:/tmp/zukora_log"; }

Holder LockLogDirectory() {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "zukora_log_tests");
  // After a program died holding the mutex this gives WAIT_ABANDONED, which still passes ownership
  // on.
  if (WaitForSingleObject(mutex, INFINITE) == WAIT_FAILED) throw std::runtime_error("cannot lock the log directory");
  return Holder(mutex, [](HANDLE held) {
    // Windows lets just the owning thread release a mutex, so the last Holder must go on the
    // thread that locked.
    ReleaseMutex(held);
    CloseHandle(held);
  });
}

}  // namespace zukora::test
