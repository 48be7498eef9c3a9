/*
 * Serialises command templates into a resource file. The item functions encode what is special to
 * each type in the item's body, and Build writes the common fields in front of it. Groups,
 * commands and items are each preceded by their count, with no padding between them.
 */
#include "sample/resources/command_resource_writer.h"

#include <initializer_list>
#include <string_view>

namespace tavo::sample::commands {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::string_view kMagicAndVersion = "COMRES_110";

// These numbers are written to the file, so reordering the enumerators changes the format.
enum ItemType : uint32_t { kRawBytes, kParamField, kComputed, kRepeatedBytes };
enum ComputedKind : uint32_t { kLengthSum, kByteSum };
enum ByteOrder : uint32_t { kLittleEndian = 1, kBigEndian = 2 };

// Little-endian words, and bytes behind them.
Bytes Words(std::initializer_list<size_t> words, const Bytes& rest = {}) {
  Bytes bytes;
  for (const size_t word : words) {
    // Only the low 32 bits of each word are written, lowest byte first, whatever byte order an
    // item asks for.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  }
  for (const uint8_t byte : rest) bytes.push_back(byte);
  return bytes;
}

Item ParamField(int32_t id, Format format, bool optional, bool padded, uint32_t length = 0, uint8_t fill = 0) {
  // The body is the id and length as words, then one byte each for the padded flag and the fill,
  // ten bytes in all.
  return {kParamField, format, Words({static_cast<size_t>(id), length}, {padded, fill}), optional};
}

}  // namespace

// The size goes first: the bytes 1B 66 become 02 00 00 00 1B 66.
Item Literal(const Bytes& bytes) { return {kRawBytes, Format::Raw, Words({bytes.size()}, bytes)}; }

Item Repeated(const Bytes& bytes, uint32_t count) {
  return {kRepeatedBytes, Format::Raw, Words({bytes.size(), count}, bytes)};
}

Item Field(int32_t id, Format format) { return ParamField(id, format, false, false); }

Item OptionalField(int32_t id, Format format) { return ParamField(id, format, true, false); }

Item PaddedField(int32_t id, Format format, uint32_t length, uint8_t fill) {
  return ParamField(id, format, true, true, length, fill);
}

Item LengthOf(uint32_t first, uint32_t last, Format format) {
  return {kComputed, format, Words({kLengthSum, first, last})};
}

Item SumOf(uint32_t first, uint32_t last, Format format) { return {kComputed, format, Words({kByteSum, first, last})}; }

Bytes Build(const Groups& groups) {
  Bytes file(kMagicAndVersion.begin(), kMagicAndVersion.end());
  const auto append = [&file](const Bytes& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };

  append(Words({groups.size()}));
  // The map yields the groups in ascending order of id.
  for (const auto& [id, commands] : groups) {
    append(Words({id, commands.size()}));
    for (const Command& command : commands) {
      append(Words({command.size()}));
      for (const Item& item : command) {
        const ByteOrder order = item.order == std::endian::big ? kBigEndian : kLittleEndian;
        // No item length is written. Where the next item starts follows from the type and, for
        // literal and repeated bytes, from the size that opens the body.
        append(Words({item.type, static_cast<size_t>(item.format), item.optional, order}, item.body));
      }
    }
  }
  return file;
}

}  // namespace tavo::sample::commands
