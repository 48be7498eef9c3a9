#include "engine/pipeline/modules/loadable_module.h"

namespace tavo {

LoadableModule::~LoadableModule() {
  if (moduleHandle_) platform::CloseLibrary(moduleHandle_);
}

LoadResult LoadableModule::Load() {
  if (!LoadLibrary()) return LoadResult::NoLibrary;
  BindEntries();
  return entryMissing_ ? LoadResult::MissingEntry : LoadResult::Loaded;
}

void* LoadableModule::LoadLibrary() {
  if (!moduleHandle_) moduleHandle_ = platform::OpenLibrary(path_.c_str());
  return moduleHandle_;
}

platform::Function LoadableModule::Lookup(const char* name) const {
  return moduleHandle_ && name ? platform::FindFunction(moduleHandle_, name) : nullptr;
}

}  // namespace tavo
