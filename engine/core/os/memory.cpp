/*
 * Handles plain memory with signed sizes, where a length of 0 or less means that there is nothing
 * to do. ByteBuffer takes its block from OsAlloc and returns it through OsFree, so a failed growth
 * shows up as a null block and not as an exception. Its size stays within its capacity.
 */
#include "engine/core/os/memory.h"

#include <cstring>

namespace tavo {

void* OsAlloc(int32_t size) { return size > 0 ? ::operator new(static_cast<size_t>(size), std::nothrow) : nullptr; }

bool OsFree(void* block) {
  if (!block) return false;
  ::operator delete(block);
  return true;
}

void* OsMemCopy(void* to, const void* from, int32_t length) {
  return to && from && length > 0 ? std::memcpy(to, from, length) : nullptr;
}

void* OsMemZero(void* to, int32_t length) { return to && length > 0 ? std::memset(to, 0, length) : nullptr; }

void OsMemFill(void* to, int32_t value, int32_t length) {
  if (to && length > 0) std::memset(to, value, length);
}

void* OsMemOr(void* to, const void* from, int32_t length) {
  if (!to || !from) return to;
  auto* out = static_cast<uint8_t*>(to);
  const auto* in = static_cast<const uint8_t*>(from);
  for (int32_t i = 0; i < length; ++i) *out++ |= in[i];
  return out;
}

int OsMemCompare(const void* a, const void* b, int32_t length) {
  const int order = length > 0 ? std::memcmp(a, b, length) : 0;
  return (order > 0) - (order < 0);
}

bool ByteBuffer::Reserve(std::optional<int32_t> size) {
  if (!size || *size < 0) {
    Release();
    return false;
  }
  // A request that fits keeps the block: after 100 bytes, asking for 40 leaves Size at 40 and
  // Capacity at 100, and 80 then needs no allocation.
  if (*size > capacity_ || !block_) {
    Release();  // first, so that the old and the new block never have to fit side by side
    block_.reset(static_cast<uint8_t*>(OsAlloc(*size)));
    // A size of 0 on an empty buffer succeeds without a block, and Data stays null.
    if (!block_) return *size == 0;
    capacity_ = *size;
  }
  size_ = *size;
  return true;
}

bool ByteBuffer::ReserveZeroed(std::optional<int32_t> size) {
  if (!Reserve(size)) return false;
  OsMemZero(Data(), size_);
  return true;
}

void ByteBuffer::Release() {
  block_.reset();
  size_ = capacity_ = 0;
}

}  // namespace tavo
