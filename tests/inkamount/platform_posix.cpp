/*
 * Loads the library with dlopen and keeps test programs apart with flock; either way the caller
 * gets a Holder whose deleter undoes the step.
 */
#include <dlfcn.h>
#include <sys/file.h>

#include <cstdio>
#include <stdexcept>

#include "tests/inkamount/platform.h"

namespace zukora::test {

Holder OpenLibrary(const std::string& path) {
  void* library = dlopen(path.c_str(), RTLD_NOW);
  if (library == nullptr) throw std::runtime_error(dlerror());
  return Holder(library, dlclose);
}

void* FindFunction(const Holder& library, const char* name) { return dlsym(library.get(), name); }

std::filesystem::path LogDirectoryPath() { return "/tmp/zukora_log"; }

// Locking the parent directory leaves no file behind.
Holder LockLogDirectory() {
  // flock ties the lock to the open file, so the fclose in the deleter also gives the lock back.
  std::FILE* parent = std::fopen(LogDirectoryPath().parent_path().c_str(), "r");
  if (parent == nullptr || flock(fileno(parent), LOCK_EX) != 0) throw std::runtime_error("cannot lock /tmp");
  return Holder(parent, [](std::FILE* file) { std::fclose(file); });
}

}  // namespace zukora::test
