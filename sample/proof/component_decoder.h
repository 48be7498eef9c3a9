#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavo::sample {

// One byte of each pixel of a line, from its raw or coded form in a strip. Throws std::runtime_error unless the data
// are exactly that many values.
std::vector<uint8_t> DecodeComponentLine(std::span<const uint8_t> data, size_t width);

}  // namespace tavo::sample
