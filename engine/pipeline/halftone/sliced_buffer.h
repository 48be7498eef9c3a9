#pragma once

#include <cstdint>
#include <span>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/memory.h"

namespace tavo {

// Buffers of one size that lie back to back: one for each layer, group or worker. The memory only grows.
class SlicedBuffer {
 public:
  // The contents are undefined afterwards.
  [[nodiscard]] bool Reserve(int32_t count, int32_t bytesEach) {
    const bool reserved = memory_.Reserve(CheckedSize({count, bytesEach}));
    bytesEach_ = reserved ? bytesEach : 0;
    return reserved;
  }
  void Clear() { OsMemZero(memory_.Data(), memory_.Size()); }

  std::span<uint8_t> operator[](int32_t index) const { return memory_.Bytes().subspan(index * bytesEach_, bytesEach_); }

 private:
  ByteBuffer memory_;
  int32_t bytesEach_ = 0;
};

}  // namespace tavo
