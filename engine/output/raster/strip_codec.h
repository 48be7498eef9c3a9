#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"
#include "engine/output/raster/component_lines.h"
#include "engine/pipeline/image/image_view.h"

namespace tavo {

// Compresses a strip of a few lines without loss, into one block: an 8-byte header, the byte count of every component
// line, and then those lines. Both lists go by group, within a group by line, and within a line by component.
// A codec keeps its work space from strip to strip, so each thread needs its own.
class StripCodec {
 public:
  // Marks ink pixels as composed from several images.
  void SetComposite(bool composite) { composite_ = composite; }

  // The room that Encode needs, whatever the pixels are. Nothing when that is too much to allocate.
  static std::optional<int32_t> MaxSize(const ImageView& strip);

  Result Encode(const ImageView& strip, uint8_t* block, int32_t* size);

 private:
  const uint8_t* GroupOfLine(const ImageView& strip, int32_t group, int32_t y);

  bool composite_ = false;
  ByteBuffer groupLine_;
  ComponentLines components_;
};

}  // namespace tavo
