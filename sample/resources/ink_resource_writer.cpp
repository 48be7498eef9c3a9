/*
 * Collects typed entries and lays them out as an ink resource file in either byte order. Build
 * fills the id table and the entry table side by side, because each id needs the offset of its
 * entry. The header can be written only when both are complete, and the digest comes last, over
 * all the bytes before it.
 */
#include "sample/resources/ink_resource_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "inkamount/md5.h"

namespace tavo::sample {
namespace {

// The explicit length keeps the zero bytes at the end, which a plain C string would lose.
constexpr std::string_view kSignature{"\x89ZTZURSC\r\n\x1a\n\0\0\0\0", 16};
// The size of the header that WriteHeaderAndDirectory writes; its fields must go on adding up to
// 48.
constexpr size_t kDirectoryOffset = 48;
constexpr size_t kIdTableOffset = kDirectoryOffset + 16;
constexpr size_t kIdPairSize = 8;

struct Output {
  void Text(std::string_view text) {
    for (const char c : text) Byte(c);
  }
  void Byte(size_t value) { bytes.push_back(static_cast<uint8_t>(value)); }
  void Unused(size_t size) {
    for (size_t i = 0; i < size; ++i) Byte(0);
  }

  void Number(std::span<const std::byte> native) {
    for (const std::byte byte : native) Byte(std::to_integer<uint8_t>(byte));
    // Turns round only the value just appended, so a call must pass exactly one value.
    if (order != std::endian::native) std::reverse(bytes.end() - native.size(), bytes.end());
  }

  void Word(size_t value) {
    const auto word = static_cast<uint32_t>(value);
    Number(std::as_bytes(std::span(&word, 1)));
  }

  void Append(std::span<const uint8_t> more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

  std::endian order;
  std::vector<uint8_t> bytes;
};

void WriteHeaderAndDirectory(Output& file, size_t entryTableOffset, size_t fileLength) {
  file.Text(kSignature);
  file.Text(file.order == std::endian::big ? "MM" : "II");
  file.Unused(2);
  file.Word(fileLength);
  file.Unused(4);
  file.Word(kDirectoryOffset);
  file.Unused(16);

  file.Unused(4);
  file.Word(kIdTableOffset);
  file.Word(entryTableOffset);
  file.Unused(4);
}

}  // namespace

InkResourceWriter& InkResourceWriter::AddEntry(ZuParamId id, Type type, size_t valueSize,
                                               std::span<const std::byte> values) {
  // The count is stored in a single byte.
  if (values.size() / valueSize > UINT8_MAX) throw std::length_error("an ink resource entry holds at most 255 values");
  entries_.push_back({id, type, valueSize, {values.begin(), values.end()}});
  return *this;
}

std::vector<uint8_t> InkResourceWriter::Build(std::endian order) const {
  // The extra pair is the head of the id table, a count and four unused bytes. With two entries
  // the entry table starts at 64 + 8 * 3 = 88.
  const size_t entryTableOffset = kIdTableOffset + kIdPairSize * (1 + entries_.size());
  Output idTable{order};
  Output entryTable{order};
  idTable.Word(entries_.size());
  idTable.Unused(4);
  for (const Entry& entry : entries_) {
    idTable.Word(entry.id);
    // Must be taken before the entry is appended, while the size is still the entry's start.
    idTable.Word(entryTableOffset + entryTable.bytes.size());

    entryTable.Word(entry.id);
    entryTable.Byte(static_cast<uint8_t>(entry.type));
    entryTable.Byte(entry.values.size() / entry.valueSize);
    entryTable.Unused(2);
    for (size_t at = 0; at < entry.values.size(); at += entry.valueSize) {
      entryTable.Number(std::span(entry.values).subspan(at, entry.valueSize));
    }
  }

  Output file{order};
  // Counts the digest too, although it is not there yet, because the digest covers the header that
  // holds this length.
  const size_t fileLength = entryTableOffset + entryTable.bytes.size() + sizeof(zukora::Md5::Digest);
  WriteHeaderAndDirectory(file, entryTableOffset, fileLength);
  file.Append(idTable.bytes);
  file.Append(entryTable.bytes);

  zukora::Md5 md5;
  md5.Update(file.bytes);
  file.Append(md5.Finish());
  return std::move(file.bytes);
}

}  // namespace tavo::sample
