#pragma once

#include <cstdint>
#include <span>

#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"
#include "engine/output/raster/dot_cell.h"

namespace tavo {

// Weaves the layers of a stacked band, all laid out as `from`, into one set of planes with ratioX times the columns
// and ratioY times the lines. It makes room in `buffer` itself and describes the result in `to`. TAVO_ERR_PARAM unless
// the dots have two bits and there is a cell for that many layers at those ratios.
Result LayerMerge(std::span<const uint8_t* const> layers, const PlaneLayout& from, int32_t ratioX, int32_t ratioY,
                  ByteBuffer& buffer, PlaneLayout* to);

}  // namespace tavo
