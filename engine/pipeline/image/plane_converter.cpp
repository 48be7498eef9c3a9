#include "engine/pipeline/image/plane_converter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/os/bounded_list.h"
#include "engine/core/params/ink_list.h"

namespace tavo {
namespace {

constexpr int kByteBits = 8;
constexpr int kAllBits = 0xFF;

// The copy of one line, worked out once for all lines. Dots are packed from the top bit of each byte.
class BitCopy {
 public:
  // The destination bits [begin, end) take the source bits that lie `offset` further left.
  BitCopy(int64_t begin, int64_t end, int64_t offset)
      : first_(begin / kByteBits),
        last_((end - 1) / kByteBits),
        sourceFirst_((begin - offset) / kByteBits),
        sourceLast_((end - 1 - offset) / kByteBits),
        byteOffset_(offset / kByteBits),
        shift_(offset % kByteBits),
        headMask_(kAllBits >> (begin % kByteBits)),
        tailMask_(kAllBits << (kByteBits - 1 - (end - 1) % kByteBits)) {}

  void operator()(const uint8_t* from, uint8_t* to) const {
    to[last_] = EdgeByte(from, last_);
    to[first_] = EdgeByte(from, first_) & headMask_;
    to[last_] &= tailMask_;
    if (last_ - first_ > 1) CopyWholeBytes(from + (first_ + 1 - byteOffset_), to + first_ + 1, last_ - first_ - 1);
  }

 private:
  // Of the two source bytes behind a first or last byte, one may lie outside the source line.
  uint8_t EdgeByte(const uint8_t* from, ptrdiff_t at) const {
    const auto source = [&](ptrdiff_t i) { return i >= sourceFirst_ && i <= sourceLast_ ? from[i] : 0; };
    return Join(source(at - byteOffset_ - 1), source(at - byteOffset_), shift_);
  }

  void CopyWholeBytes(const uint8_t* from, uint8_t* to, ptrdiff_t count) const {
    const int shift = shift_;
    if (shift == 0) {
      std::memcpy(to, from, count);
      return;
    }
    for (ptrdiff_t i = 0; i < count; ++i) to[i] = Join(from[i - 1], from[i], shift);
  }

  static uint8_t Join(int previous, int current, int shift) { return (previous << kByteBits | current) >> shift; }

  ptrdiff_t first_;
  ptrdiff_t last_;
  ptrdiff_t sourceFirst_;
  ptrdiff_t sourceLast_;
  ptrdiff_t byteOffset_;
  int shift_;
  uint8_t headMask_;
  uint8_t tailMask_;
};

}  // namespace

Result PlaneConverter::Refuse(const char* text) const {
  if (messageBuffer_ && messageSize_ > 0) std::snprintf(messageBuffer_, messageSize_, "%s", text);
  return TAVO_ERR_PARAM;
}

Result PlaneConverter::Convert(const SourcePlanes& from, const DestinationPlanes& to, const TAVO_RECT& rect) const {
  if (!from.planes || !to.data || !from.inks.data() || !to.inks.data())
    return Refuse("PlaneConverter planes or inks = ZT_NULL\n");
  if (bitsPerPixel_ < 1 || bitsPerPixel_ > kByteBits) return Refuse("PlaneConverter bitsPerPixel wrong\n");
  if (from.pixelOffset < 0 || rect.left < from.pixelOffset) return Refuse("PlaneConverter rect.left < pixelOffset\n");
  if (rect.right <= rect.left) return TAVO_OK;

  const int64_t bits = bitsPerPixel_;
  const BitCopy copy(rect.left * bits, rect.right * bits, from.pixelOffset * bits);
  const ptrdiff_t inkCount = std::ssize(to.inks);
  for (ptrdiff_t ink = 0; ink < inkCount; ++ink) {
    const int32_t source = FindInkIndex(from.inks, to.inks[ink]);
    if (source < 0 || !from.planes[source]) continue;
    for (ptrdiff_t block = 0; block < to.repeatCount; ++block) {
      uint8_t* const plane = to.data + (block * inkCount + ink) * to.planeStride;
      for (ptrdiff_t line = 0; line < rect.bottom - rect.top; ++line) {
        copy(from.planes[source] + line * from.lineStride, plane + line * to.lineStride);
      }
    }
  }
  return TAVO_OK;
}

}  // namespace tavo
