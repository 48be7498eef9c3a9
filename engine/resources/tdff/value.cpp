/*
 * Checks that a caller's buffer fits an entry before copying packed elements into it, and
 * allocates the storage of a detached TdffValue. CopyOut runs through Fill, so both share one
 * check.
 */
#include "engine/resources/tdff/value.h"

#include <cstring>

#include "engine/core/os/arithmetic.h"

namespace tavo {

TdffResult TdffBuffer::CheckRoomFor(const TdffEntry& entry) const {
  if (entry.count == 0) return TDFF_OK;
  if (!data || capacity < entry.count) return TDFF_ERR_INSUFFICENT_BUFFER;
  // Narrower elements pass, and lie packed at their own size, not at `width`.
  return ElementSize(entry.type) > width ? TDFF_ERR_PARAM : TDFF_OK;
}

TdffResult TdffBuffer::Fill(const TdffEntry& entry, const void* elements) const {
  TDFF_TRY(CheckRoomFor(entry));
  if (entry.ByteSize() > 0) std::memcpy(data, elements, static_cast<size_t>(entry.ByteSize()));
  return TDFF_OK;
}

TdffResult TdffValue::Set(uint32_t id, TdffType type, uint32_t count) {
  const auto size = CheckedSize({ElementSize(type), count});
  if (!size) return TDFF_ERR_ALLOC_MEM;
  return TdffCatchAll([&] {
    // The new vector is complete before either member changes, so a throwing allocation leaves the
    // old bytes with their matching entry.
    bytes_ = std::vector<uint8_t>(*size);
    entry_ = {id, type, count};
    return TDFF_OK;
  });
}

TdffResult TdffValue::CopyOut(TdffBuffer buffer) const {
  return buffer.capacity == 0 ? TDFF_OK : buffer.Fill(entry_, bytes_.data());
}

}  // namespace tavo
