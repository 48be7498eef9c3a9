#pragma once

#include <cstdint>
#include <optional>

#include "engine/resources/tdff/id_path.h"
#include "engine/resources/tdff/value.h"

namespace tavo {

class TdffDirectory;
class TdffElement;
class TdffStream;

// A directory for later queries to start in; by default the root. It means something only to the container that gave
// it, and only while the directory exists.
struct TdffDirHandle {
  const TdffDirectory* directory = nullptr;  // in a loaded tree
  std::optional<uint64_t> offset;            // in a document that is read lazily
};

// The data to set with a count of 0. Numbers need a pointer to replace an earlier value; a text would be measured.
inline const void* TdffEmptyData(TdffType type) { return type == TDFF_TYPE_TEXT ? nullptr : ""; }

// The tree of a document. Nothing here throws.
//
// TDFF_ERR_NOTSUPPORT answers an id or position that is not there, and an operation that a kind of container does not
// offer. A path that leads through anything but directories is TDFF_ERR_PARAM, as is the empty path to an entry.
class TdffContainer {
 public:
  TdffContainer() = default;
  virtual ~TdffContainer() = default;
  TdffContainer(const TdffContainer&) = delete;
  TdffContainer& operator=(const TdffContainer&) = delete;

  // The directory at the stream's position.
  virtual TdffResult Read(TdffStream& stream) = 0;
  virtual TdffResult Clear() = 0;

  // Reports the entry as soon as it is found, also when the buffer then proves too small. An empty value needs none.
  virtual TdffResult GetValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer,
                              const TdffDirHandle& start = {}) const = 0;
  // The entry at a position of the directory that the path names.
  virtual TdffResult GetEntry(const TdffIdPath& path, uint32_t index, TdffEntry& entry,
                              const TdffDirHandle& start = {}) const = 0;
  virtual TdffResult GetChildCount(const TdffIdPath& path, uint32_t& count, const TdffDirHandle& start = {}) const = 0;
  virtual TdffResult GetSubdir(const TdffIdPath& path, TdffDirHandle& handle) const = 0;
  // The directory at a position of `start`; TDFF_ERR_PARAM when there is none.
  virtual TdffResult GetSubdirAt(uint32_t index, TdffDirHandle& handle, const TdffDirHandle& start = {}) const = 0;

  // Offered by the lazy reader: all values of a directory. After a failure the list holds those that came before it.
  virtual TdffResult ListChildAt(uint32_t /*index*/, TdffValues&, const TdffDirHandle& /*start*/ = {}) const {
    return TDFF_ERR_NOTSUPPORT;
  }
  virtual TdffResult ListValues(const TdffIdPath&, TdffValues&, const TdffDirHandle& /*start*/ = {}) const {
    return TDFF_ERR_NOTSUPPORT;
  }

  // Offered by the loaded tree, which describes them.
  virtual TdffResult Write(TdffStream&) const { return TDFF_ERR_NOTSUPPORT; }
  virtual TdffResult GetSerializedSize(uint32_t& /*size*/) const { return TDFF_ERR_NOTSUPPORT; }
  virtual TdffResult Find(const TdffIdPath&, TdffElement*&, const TdffDirHandle& /*start*/ = {}) const {
    return TDFF_ERR_NOTSUPPORT;
  }
  virtual TdffResult SetValue(const TdffIdPath&, TdffType, uint32_t /*count*/, const void* /*data*/) {
    return TDFF_ERR_NOTSUPPORT;
  }
  virtual TdffResult Put(const TdffIdPath&, const TdffElement&) { return TDFF_ERR_NOTSUPPORT; }
  virtual TdffResult Delete(const TdffIdPath&) { return TDFF_ERR_NOTSUPPORT; }
  virtual TdffResult Move(const TdffIdPath&, uint32_t /*from*/, uint32_t /*to*/) { return TDFF_ERR_NOTSUPPORT; }
  virtual TdffResult Sort(const TdffIdPath&, bool /*descending*/) { return TDFF_ERR_NOTSUPPORT; }
};

}  // namespace tavo
