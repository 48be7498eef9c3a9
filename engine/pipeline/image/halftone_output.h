#pragma once

#include <tavo/halftone_module.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/os/bounded_list.h"

namespace tavo {

inline std::span<const int32_t> InksOf(const HtPlaneDesc& desc) {
  return AsSpan(desc.ink_codes, std::min<int32_t>(desc.ink_num, TAVO_INK_NUM_MAX));
}

// Bytes of one line of one ink; 0 for a descriptor without inks.
inline int32_t InkLineBytes(const HtPlaneDesc& desc) { return desc.ink_num > 0 ? desc.row_bytes / desc.ink_num : 0; }

inline uint8_t* InkLine(const HtPlaneDesc& desc, int32_t plane, int32_t line) {
  return desc.buffer + ptrdiff_t{plane} * desc.plane_bytes + ptrdiff_t{line} * InkLineBytes(desc);
}

// The page's output inks, and the code byte that the halftone module gives each of them.
struct InkOrder {
  BoundedList<int32_t, TAVO_INK_NUM_MAX> codes;
  std::array<uint8_t, TAVO_INK_NUM_MAX> bytes{};
};

// Sixteen bytes beside each group's descriptor. The engine keeps them blank; no output controller reads them.
using PlaneItem = std::array<uint8_t, 16>;

struct HalftoneLayer {
  std::vector<HtPlaneDesc> convDescs;
  std::vector<HtPlaneDesc> groupDescs;  // what is printed; a module may leave room between the groups' buffers
  std::vector<PlaneItem> planeItems;    // one for each group
};

// A halftoned band. Its buffers belong to the halftone processor and last until the next band. Each line and plane
// that a group descriptor claims lies inside them.
struct HalftoneOutput {
  int32_t firstLine = 0;  // in a banner, counted from the top of its first page
  int32_t lineCount = 0;
  std::vector<HalftoneLayer> layers;  // one, or the stacked layers followed by one that is never printed
  int32_t pageTop = 0;                // where the page begins, counted as firstLine is

  int32_t FirstLineInPage() const { return std::max(firstLine, pageTop) - pageTop; }
  int32_t LayerCount() const { return CountOf(layers); }

  void Resize(int32_t convCount, int32_t groupCount, int32_t layerCount) {
    layers.resize(std::max(layerCount, 1));
    for (HalftoneLayer& layer : layers) {
      layer.convDescs.resize(convCount);
      layer.groupDescs.resize(groupCount);
      layer.planeItems.resize(groupCount);
    }
  }
};

inline std::span<const HalftoneLayer> PrintedLayers(const HalftoneOutput& band) {
  return std::span(band.layers).first(band.layers.size() - (band.LayerCount() > 1 ? 1 : 0));
}

}  // namespace tavo
