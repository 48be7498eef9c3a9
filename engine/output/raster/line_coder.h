#pragma once

#include <cstdint>

#include "engine/output/raster/component_lines.h"

namespace tavo {

// The room that CodeLine needs. A line may grow to 13 bits a value before it is given up and stored raw.
constexpr int64_t LineCoderRoom(int32_t width) { return int64_t{width} * 13 / 8 + 16; }

// Writes the line, coded or raw, and returns the end of its at most width + 1 bytes.
uint8_t* CodeLine(const ComponentLine& line, uint8_t* out);

}  // namespace tavo
