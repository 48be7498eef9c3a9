#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <span>

#include "engine/core/os/result.h"

namespace tavo {

// Packed dots, one plane for each ink. A plane begins with the dot at column `pixelOffset` of the first line to copy.
struct SourcePlanes {
  const uint8_t* const* planes;
  std::span<const int32_t> inks;
  int32_t pixelOffset;
  int32_t lineStride;
};

// `repeatCount` blocks of one plane for each ink. A plane begins with column 0 of the first line to copy.
struct DestinationPlanes {
  uint8_t* data;
  std::span<const int32_t> inks;
  int32_t lineStride;
  int32_t planeStride;
  int32_t repeatCount;
};

class PlaneConverterBase {
 public:
  virtual ~PlaneConverterBase() = default;

  // Copies a rectangle, which begins at or right of the source's first column, ink by ink. A plane whose ink the source
  // lacks stays untouched. The bits beside the rectangle in the first and last byte of a line become 0.
  virtual Result Convert(const SourcePlanes& from, const DestinationPlanes& to, const TAVO_RECT& rect) const = 0;
};

// Copies runs of dots that need not begin on a byte boundary. Each worker has its own, which describes a refused copy
// in the worker's message buffer.
class PlaneConverter final : public PlaneConverterBase {
 public:
  // The buffer is not owned, and must outlast the converter's use; it may be null.
  void Init(int32_t bitsPerPixel, char* messageBuffer, int32_t messageSize) {
    bitsPerPixel_ = bitsPerPixel;
    messageBuffer_ = messageBuffer;
    messageSize_ = messageSize;
  }
  int32_t BitsPerPixel() const { return bitsPerPixel_; }

  Result Convert(const SourcePlanes& from, const DestinationPlanes& to, const TAVO_RECT& rect) const override;

 private:
  Result Refuse(const char* text) const;

  int32_t bitsPerPixel_ = 0;
  char* messageBuffer_ = nullptr;
  int32_t messageSize_ = 0;
};

}  // namespace tavo
