// Plain memory. Nothing here throws.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>

namespace tavo {

// Null for a size of 0 or less, or when there is no room. The contents are undefined.
void* OsAlloc(int32_t size);
// True when there was something to free.
bool OsFree(void* block);

// These return `to`, or null when a pointer is null or the length is not positive and so nothing was done.
void* OsMemCopy(void* to, const void* from, int32_t length);
void* OsMemZero(void* to, int32_t length);

void OsMemFill(void* to, int32_t value, int32_t length);
// Returns the end of what it wrote.
void* OsMemOr(void* to, const void* from, int32_t length);
// -1, 0 or 1, comparing unsigned bytes.
int OsMemCompare(const void* a, const void* b, int32_t length);

// Like std::make_unique, but null when memory runs out: for callers that have a message of their own for that.
template <typename T, typename... Args>
std::unique_ptr<T> TryMake(Args&&... args) {
  try {
    return std::make_unique<T>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Work space that is kept from band to band. It only grows, and never spends time on clearing or copying.
class ByteBuffer {
 public:
  // Makes room for `size` bytes, as CheckedSize gives it. When the buffer has to grow, its contents are lost; when it
  // cannot, or the size is missing or negative, it is left empty.
  [[nodiscard]] bool Reserve(std::optional<int32_t> size);
  // The same, and the first `size` bytes are 0.
  [[nodiscard]] bool ReserveZeroed(std::optional<int32_t> size);
  void Release();

  uint8_t* Data() const { return block_.get(); }
  // The size last asked for, and what the block can hold.
  int32_t Size() const { return size_; }
  int32_t Capacity() const { return capacity_; }
  std::span<uint8_t> Bytes() const { return {Data(), static_cast<size_t>(size_)}; }

 private:
  struct Free {
    void operator()(uint8_t* block) const { OsFree(block); }
  };

  std::unique_ptr<uint8_t, Free> block_;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
};

}  // namespace tavo
