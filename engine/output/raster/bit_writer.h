#pragma once

#include <cstdint>

#include "engine/core/os/byte_order.h"

namespace tavo {

// The first bit to be written is the lowest.
struct Code {
  uint32_t bits = 0;
  uint32_t length = 0;

  constexpr Code operator+(Code next) const { return {bits | next.bits << length, length + next.length}; }
  // Without a branch.
  constexpr Code OnlyIf(bool wanted) const { return {bits & -uint32_t{wanted}, length & -uint32_t{wanted}}; }
};

// Packs codes into bytes from the lowest bit up. It tests no bound, and stores whole words: up to kOverrun bytes
// behind End() are overwritten.
class BitWriter {
 public:
  static constexpr int32_t kOverrun = sizeof(uint64_t);

  explicit BitWriter(uint8_t* out) : out_(out) {}

  // At most 56 bits may be put between two flushes.
  void Put(Code code) {
    pending_ |= uint64_t{code.bits} << count_;
    count_ += code.length;
  }

  void Flush() {
    StoreLittle(out_, pending_);
    out_ += count_ / 8;
    pending_ >>= count_ & ~7u;
    count_ %= 8;
  }

  // After a flush: the end of the last byte, whose unused bits are 0.
  uint8_t* End() const { return out_ + (count_ != 0); }

 private:
  uint8_t* out_;
  uint64_t pending_ = 0;
  uint32_t count_ = 0;
};

}  // namespace tavo
