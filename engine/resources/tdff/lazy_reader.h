#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/resources/tdff/container.h"

namespace tavo {

// A read-only tree that holds nothing but its source, and walks it afresh for each query. Queries allocate only for
// the values that they list. A size query fails, with the stream's code, when the document lacks the bytes or
// entries that it would report.
class TdffLazyReader final : public TdffContainer {
 public:
  TdffResult SetSourcePath(const char* path);
  // Keeps a copy.
  TdffResult SetSourceMemory(std::span<const uint8_t> image);

  TdffResult Read(TdffStream&) override { return TDFF_OK; }
  // Frees the copy.
  TdffResult Clear() override;

  TdffResult GetValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer,
                      const TdffDirHandle& start = {}) const override;
  TdffResult GetEntry(const TdffIdPath& path, uint32_t index, TdffEntry& entry,
                      const TdffDirHandle& start = {}) const override;
  TdffResult GetChildCount(const TdffIdPath& path, uint32_t& count, const TdffDirHandle& start = {}) const override;
  TdffResult GetSubdir(const TdffIdPath& path, TdffDirHandle& handle) const override;
  TdffResult GetSubdirAt(uint32_t index, TdffDirHandle& handle, const TdffDirHandle& start = {}) const override;
  TdffResult ListChildAt(uint32_t index, TdffValues& values, const TdffDirHandle& start = {}) const override;
  TdffResult ListValues(const TdffIdPath& path, TdffValues& values, const TdffDirHandle& start = {}) const override;

 private:
  // Opens the source, and runs `query` with a cursor over it.
  template <typename Query>
  TdffResult WithSource(Query query) const;
  // The same, with the cursor in the start directory.
  template <typename Query>
  TdffResult StartingAt(const TdffDirHandle& start, Query query) const;

  bool fromMemory_ = false;
  std::vector<uint8_t> memoryCopy_;
  std::string sourcePath_;
};

}  // namespace tavo
