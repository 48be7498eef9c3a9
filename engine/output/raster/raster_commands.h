// The printer's raster commands. Each is ESC, a letter, the length of its fields, a four-letter name and the fields.
// A field is a character, a colon and a number. All numbers are big-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/os/bounded_list.h"
#include "engine/output/raster/raster_band_view.h"

namespace tavo {

class RasterCommand {
 public:
  // A chunk of lines is these four, with one StripHeader in front of each strip's block.
  static RasterCommand MakeImage(const RasterBandView& chunk);
  static RasterCommand Process() { return {'p', "proc"}; }
  static RasterCommand StripHeader(int32_t blockBytes) { return SendData(false, blockBytes); }
  static RasterCommand EndOfStrips() { return SendData(true, 0); }

  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  static constexpr int32_t kLongest = 52;

  RasterCommand(char letter, std::string_view name);
  static RasterCommand SendData(bool closing, int32_t blockBytes);
  template <typename Number>
  RasterCommand& Field(char name, int32_t value);

  BoundedList<uint8_t, kLongest> bytes_;
};

}  // namespace tavo
