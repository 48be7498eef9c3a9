// Writes command resource files: the templates from which the engine builds a printer's commands.
//
//   using namespace tavo::sample::commands;
//   const Command feed = {Literal({0x1B, 'f'}), LengthOf(2, 2, Format::Byte), Field(param::MarginTop)};
//   const std::vector<uint8_t> file = Build({{4, {feed}}});
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <vector>

namespace tavo::sample::commands {

// How a value is written. Raw is a parameter's bytes as they are stored.
enum class Format : uint32_t { Byte = 0, Short = 2, Int = 4, Raw = 6, Long = 7, Double = 9 };

struct Item {
  uint32_t type;
  Format format;
  std::vector<uint8_t> body;
  bool optional = false;  // when it comes out empty, the command is still sent
  std::endian order = std::endian::little;
};

Item Literal(const std::vector<uint8_t>& bytes);
Item Repeated(const std::vector<uint8_t>& bytes, uint32_t count);

// A parameter's value at the moment of sending. Without a value, a Field drops its command, an OptionalField is left
// out, and a PaddedField is 0 or, when Raw, `length` fill bytes.
Item Field(int32_t id, Format format = Format::Int);
Item OptionalField(int32_t id, Format format = Format::Raw);
Item PaddedField(int32_t id, Format format = Format::Int, uint32_t length = 0, uint8_t fill = 0);

// Over the items `first` to `last` of the same command.
Item LengthOf(uint32_t first, uint32_t last, Format format = Format::Int);
Item SumOf(uint32_t first, uint32_t last, Format format = Format::Byte);

using Command = std::vector<Item>;
using Groups = std::map<uint32_t, std::vector<Command>>;

std::vector<uint8_t> Build(const Groups& groups);

}  // namespace tavo::sample::commands
