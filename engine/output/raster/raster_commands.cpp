/*
 * Builds the byte strings of the raster commands. The constructor lays down an eight-byte front
 * with an empty length, and Field appends one number at a time and brings the length up to date,
 * so that a command is complete after each call. MakeImage and SendData chain these calls.
 */
#include "engine/output/raster/raster_commands.h"

#include <array>

#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

constexpr char kEsc = 0x1B;
constexpr int32_t kLengthOffset = 2;
constexpr int32_t kFieldsOffset = 8;

}  // namespace

RasterCommand::RasterCommand(char letter, std::string_view name) {
  for (const char byte : {kEsc, letter, '\0', '\0'}) bytes_.Add(byte);
  for (const char byte : name) bytes_.Add(byte);
}

template <typename Number>
RasterCommand& RasterCommand::Field(char name, int32_t value) {
  std::array<uint8_t, 2 + sizeof(Number)> field = {static_cast<uint8_t>(name), ':'};
  StoreBig(&field[2], static_cast<Number>(value));
  for (const uint8_t byte : field) bytes_.Add(byte);
  // Counts only what follows the name: 44 bytes for the image command, 14 for those of SendData.
  StoreBig(&bytes_[kLengthOffset], static_cast<uint16_t>(bytes_.Count() - kFieldsOffset));
  return *this;
}

// Its 8 + 44 bytes fill kLongest exactly, so another field here needs a larger kLongest.
RasterCommand RasterCommand::MakeImage(const RasterBandView& chunk) {
  const RasterPosition& position = chunk.Position();
  return RasterCommand('o', "mkim")
      .Field<uint16_t>('#', position.number)
      .Field<uint16_t>('D', position.resolution)
      .Field<uint32_t>('X', position.left)
      .Field<uint32_t>('Y', position.top)
      .Field<uint32_t>('W', chunk.Width())
      .Field<uint32_t>('H', chunk.Height())
      .Field<uint8_t>('L', position.lValue)
      .Field<uint8_t>('I', position.iValue)
      .Field<uint32_t>('J', position.startLine);
}

RasterCommand RasterCommand::SendData(bool closing, int32_t blockBytes) {
  return RasterCommand('d', "dsnd")
      .Field<uint16_t>('#', 0)
      .Field<uint16_t>('S', closing)
      .Field<uint32_t>('+', blockBytes);
}

}  // namespace tavo
