// The loaded, editable form of a document's tree.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/resources/tdff/container.h"
#include "engine/resources/tdff/element.h"

namespace tavo {

// An ordered list of elements, one for each id. Elements and handles stay valid until their entry is deleted.
class TdffDirectory final : public TdffContainer {
 public:
  // Adds to what is there: an id that is held already takes the new value, and must keep its type. A tree that is
  // nested too deeply, or far larger than its document, is TDFF_ERR_UNKNOWN. The stream ends behind the last entry,
  // or at the end of the document where that comes first.
  TdffResult Read(TdffStream& stream) override;
  // As Read, from a directory's image, for a directory `depth` levels below the root of its tree. An image that would
  // nest deeper than a document may is TDFF_ERR_PARAM.
  TdffResult ReadImage(std::span<const uint8_t> image, uint32_t depth);
  // The stream ends behind the directory's data.
  TdffResult Write(TdffStream& stream) const override;
  TdffResult GetSerializedSize(uint32_t& size) const override;
  TdffResult Clear() override;

  // The value of a nested directory is its little-endian image, in both directions.
  TdffResult GetValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer,
                      const TdffDirHandle& start = {}) const override;
  // Makes the entry, and the directories on the way, unless it fails. An entry that exists must have this type.
  TdffResult SetValue(const TdffIdPath& path, TdffType type, uint32_t count, const void* data) override;

  TdffResult Find(const TdffIdPath& path, TdffElement*& element, const TdffDirHandle& start = {}) const override;
  TdffResult GetChildAt(uint32_t index, TdffElement*& element) const;
  TdffResult GetEntry(const TdffIdPath& path, uint32_t index, TdffEntry& entry,
                      const TdffDirHandle& start = {}) const override;
  TdffResult GetChildCount(const TdffIdPath& path, uint32_t& count, const TdffDirHandle& start = {}) const override;
  TdffResult GetSubdir(const TdffIdPath& path, TdffDirHandle& handle) const override;
  TdffResult GetSubdirAt(uint32_t index, TdffDirHandle& handle, const TdffDirHandle& start = {}) const override;

  // Sets a copy of the element's value in the directory that the path names.
  TdffResult Put(const TdffIdPath& path, const TdffElement& element) override;
  TdffResult Delete(const TdffIdPath& path) override;
  // `to` is the position that the element has afterwards.
  TdffResult Move(const TdffIdPath& path, uint32_t from, uint32_t to) override;
  // By id as a signed number. Nested directories keep their order.
  TdffResult Sort(const TdffIdPath& path, bool descending) override;

 private:
  using Ids = std::span<const uint32_t>;

  // Moves `directory`, constant or not, along the ids.
  template <typename Directory>
  static TdffResult Descend(Directory*& directory, Ids ids);

  const TdffDirectory* Start(const TdffDirHandle& start) const { return start.directory ? start.directory : this; }
  TdffElement* FindChild(uint32_t id) const;
  // Applies `change` to the element with this id and type. When there is none, a new one is kept if that succeeds.
  template <typename Change>
  TdffResult ChangeChild(uint32_t id, TdffType type, TdffResult cannotCreate, Change change);
  // `depth` is this directory's own, below the one that the public operation was asked of.
  TdffResult Store(Ids directories, const TdffEntry& entry, const void* data, uint32_t depth = 0);
  TdffResult ReadTree(TdffStream& stream, uint32_t depth, TdffBudget& budget, TdffResult tooDeep);

  std::vector<std::unique_ptr<TdffElement>> elements_;
  // Keeps the loading of a huge directory from taking quadratic time.
  std::map<uint32_t, TdffElement*> byId_;
};

class TdffDirElement final : public TdffElement {
 public:
  explicit TdffDirElement(uint32_t id) : TdffElement(id, TDFF_TYPE_DIR) {}

  // The value is the directory's little-endian image, counted in bytes. Setting it adds to what is there.
  uint32_t GetCount() const override;
  TdffResult GetValue(TdffBuffer buffer) const override;
  TdffResult SetValue(const void* data, uint32_t count) override { return SetValue(data, count, 0); }
  // For the element of a directory at `depth`, whose own directory lies one level deeper.
  TdffResult SetValue(const void* data, uint32_t count, uint32_t depth);
  const void* GetDataPtr() const override { return &directory_; }

  TdffDirectory& Directory() { return directory_; }

 private:
  TdffDirectory directory_;
};

// An element without a value. Null when the type has no element class, or memory runs out.
std::unique_ptr<TdffElement> CreateElement(uint32_t id, TdffType type);

}  // namespace tavo
