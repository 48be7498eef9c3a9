// Values on their way out of a document.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/resources/tdff/format.h"

namespace tavo {

// A caller's room for `capacity` elements of up to `width` bytes. The elements arrive packed, in host order. The
// default buffer has no room, and serves to ask for a value's type and count.
struct TdffBuffer {
  void* data = nullptr;
  uint32_t capacity = 0;
  uint32_t width = 0;

  template <typename T, size_t N>
  static TdffBuffer Of(std::span<T, N> elements) {
    return {elements.data(), static_cast<uint32_t>(elements.size()), sizeof(T)};
  }

  // TDFF_ERR_INSUFFICENT_BUFFER when the entry has too many elements, TDFF_ERR_PARAM when they are too wide.
  TdffResult CheckRoomFor(const TdffEntry& entry) const;
  // Checks the room, and copies the entry's elements in.
  TdffResult Fill(const TdffEntry& entry, const void* elements) const;
};

// A detached copy of one entry. Its bytes are the elements in host order, a text with its terminator, or a nested
// directory as it lies in the document.
class TdffValue {
 public:
  // Makes room for a value, to be filled through Buffer(). On failure the old value stays.
  TdffResult Set(uint32_t id, TdffType type, uint32_t count);
  // A buffer without capacity succeeds and receives nothing.
  TdffResult CopyOut(TdffBuffer buffer) const;

  const TdffEntry& GetEntry() const { return entry_; }
  uint32_t GetId() const { return entry_.id; }
  TdffType GetType() const { return entry_.type; }
  uint32_t GetCount() const { return entry_.count; }
  uint32_t GetByteSize() const { return static_cast<uint32_t>(bytes_.size()); }
  const uint8_t* GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  TdffBuffer Buffer() { return {bytes_.data(), entry_.count, ElementSize(entry_.type)}; }

 private:
  TdffEntry entry_{0, TDFF_TYPE_RAW, 0};
  std::vector<uint8_t> bytes_;
};

using TdffValues = std::vector<TdffValue>;

}  // namespace tavo
