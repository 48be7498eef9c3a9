#pragma once

#include <bit>
#include <cstdint>

#include "engine/core/os/byte_order.h"
#include "engine/core/os/memory.h"

namespace tavo {

// Pixels are coded in groups of this many bytes, and each byte of a group is a component.
inline constexpr int32_t kGroupBytes = 4;

// One component along one line, in the form that the line coder works on.
struct ComponentLine {
  int32_t width;
  const uint8_t* samples;  // kGroupBytes apart
  const uint8_t* steps;    // each value minus the one before it; before the first stands 0
  const uint8_t* changes;  // a bit for each step that is not 0, lowest bit first; all bits from `width` on are set

  uint8_t Value(int32_t x) const { return samples[x * kGroupBytes]; }

  // The first position from x on whose value differs from the one before it, or the end of the line.
  int32_t NextChange(uint32_t x) const {
    for (;; x += kWindow) {
      if (const uint64_t found = ChangesFrom(x) & kWindowMask) return x + std::countr_zero(found);
    }
  }

  // The first position from x on whose value equals both its neighbours, or the end of the line.
  int32_t NextPlateau(int32_t x) const {
    for (; x < width; x += kWindow) {
      const uint64_t same = ~ChangesFrom(x);
      if (const uint64_t found = same & same >> 1 & kWindowMask) return x + std::countr_zero(found);
    }
    return width;
  }

 private:
  // A word read at any byte has one valid bit more than this.
  static constexpr int32_t kWindow = 56;
  static constexpr uint64_t kWindowMask = (uint64_t{1} << kWindow) - 1;

  uint64_t ChangesFrom(uint32_t x) const { return LoadLittle<uint64_t>(changes + x / 8) >> x % 8; }
};

// Takes lines of four-byte pixels apart into their components.
class ComponentLines {
 public:
  [[nodiscard]] bool Reserve(int32_t width);

  // The pixels must stay in place for as long as the components are used.
  void Split(const uint8_t* pixels);

  ComponentLine operator[](int32_t component) const {
    return {width_, pixels_ + component, Steps(component), Changes(component)};
  }

 private:
  uint8_t* Steps(int32_t component) const { return buffer_.Data() + component * (stepBytes_ + changeBytes_); }
  uint8_t* Changes(int32_t component) const { return Steps(component) + stepBytes_; }
  int32_t SplitBlocks();
  void SplitRest(int32_t from);

  ByteBuffer buffer_;
  const uint8_t* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t stepBytes_ = 0;
  int32_t changeBytes_ = 0;
};

}  // namespace tavo
