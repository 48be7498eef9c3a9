#pragma once

#include <string>
#include <utility>

#include "engine/core/os/platform.h"

namespace tavo {

enum class LoadResult { Loaded = 0, NoLibrary = -1, MissingEntry = -2 };

// A library that is loaded by path, and unloaded with the object. It may be used only after Load gave Loaded.
class LoadableModule {
 public:
  explicit LoadableModule(std::string path) : path_(std::move(path)) {}
  virtual ~LoadableModule();
  LoadableModule(const LoadableModule&) = delete;
  LoadableModule& operator=(const LoadableModule&) = delete;

  // Loads the library and looks up its entries, all of which are required.
  LoadResult Load();

  // The platform's handle, or null. A library is loaded only once.
  void* LoadLibrary();
  platform::Function Lookup(const char* name) const;

 protected:
  // Calls Bind for each entry.
  virtual void BindEntries() = 0;

  template <typename Entry>
  void Bind(Entry& entry, const char* name) {
    entry = reinterpret_cast<Entry>(Lookup(name));
    if (!entry) entryMissing_ = true;
  }

 private:
  std::string path_;
  void* moduleHandle_ = nullptr;
  bool entryMissing_ = false;
};

}  // namespace tavo
