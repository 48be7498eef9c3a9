/*
 * Turns a resource file into parameters in two phases: the stream is parsed and checked into an
 * image, and only then are the image's entries stored in a dictionary. One reader carries the
 * position and byte order through the checks, so their order matters: the layout sets the byte
 * order and supplies the offsets for the entries, and the digest is read where the last entry
 * ended. Since the digest can be verified only after counts and offsets have been followed, these
 * are checked against the stream's size on the way.
 */
#include "inkamount/resource_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <string_view>

#include "inkamount/except.h"
#include "inkamount/md5.h"
#include "inkamount/platform.h"
#include "inkamount/resource_ids.h"

namespace zukora {
namespace {

constexpr uint8_t kSignature[16] =
    "\x89"
    "ZTZURSC"
    "\r\n\x1A\n";  // and zeros
constexpr std::string_view kBigEndianMark = "MM";
constexpr uint64_t kIdPairSize = 8;
constexpr uint64_t kEntryHeadSize = 8;
constexpr size_t kChecksumChunkSize = 4096;

// The order is part of the file format: an enumerator's number is the type byte of an entry.
enum class EntryType : uint8_t { Int32, Int32Too, Byte, Char, Float, Double };

// Also the failure of a file that is cut short, or whose numbers point beyond its end: no digest can vouch for it.
[[noreturn]] void FailChecksum() { throw InvalidResource("Resource checksum is mismuch."); }

// Reads a stream field by field, and never past its end.
class FieldReader {
 public:
  explicit FieldReader(std::istream& stream) : stream_(stream) {
    // From here on a failed seek or read throws, so no step continues with bytes it did not get. A
    // stream that has already failed throws at once.
    stream_.exceptions(std::ios::badbit | std::ios::failbit);
    size_ = stream_.seekg(0, std::ios::end).tellg();
    Seek(0);
  }

  void SetByteOrder(std::endian order) { order_ = order; }

  // Cannot wrap, because Seek and Read never let the position pass the size.
  uint64_t Remaining() const { return size_ - position_; }

  void Require(uint64_t size) const {
    if (size > Remaining()) FailChecksum();
  }

  void Seek(uint64_t position) {
    if (position > size_) FailChecksum();
    stream_.seekg(static_cast<std::streamoff>(position));
    position_ = position;
  }

  void Skip(uint64_t size) { Seek(position_ + size); }

  void Read(std::span<uint8_t> field) {
    // Checked before the stream is touched, so a file that is cut short is reported as a checksum
    // failure and not as a read error.
    Require(field.size());
    try {
      stream_.read(reinterpret_cast<char*>(field.data()), std::ssize(field));
    } catch (const std::exception& error) {
      throw InvalidResource("Caught std::exception({0}) at read ptr:{1} and size:{2}.", error.what(),
                            fmt::ptr(field.data()), field.size());
    } catch (...) {
      throw InvalidResource("Caught unknown exception at read ptr:{0} and size:{1}.", fmt::ptr(field.data()),
                            field.size());
    }
    position_ += field.size();
  }

  template <typename T>
  T Number() {
    std::array<uint8_t, sizeof(T)> bytes;
    Read(bytes);
    // On a little-endian machine the big-endian bytes 00 00 01 02 are reversed to 02 01 00 00 and
    // give 258. Single bytes pass through unchanged.
    if (order_ != std::endian::native) std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<T>(bytes);
  }

  template <typename T>
  std::vector<T> Numbers(uint8_t count) {
    std::vector<T> numbers(count);
    for (T& number : numbers) number = Number<T>();
    return numbers;
  }

 private:
  std::istream& stream_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  std::endian order_ = std::endian::little;
};

struct Layout {
  uint32_t length;
  uint32_t entryTableOffset;
  uint32_t entryCount;
};

void CheckSignature(FieldReader& reader) {
  std::array<uint8_t, sizeof kSignature> signature{};
  // Reads no more than there is and leaves the rest zero, so an empty file is reported as a
  // signature mismatch, not as a checksum failure.
  reader.Read(std::span(signature).first(std::min<uint64_t>(signature.size(), reader.Remaining())));
  if (!std::ranges::equal(signature, kSignature)) throw InvalidResource("File signature mismatch.");
}

// The rest of the header, the directory and the id table.
Layout ReadLayout(FieldReader& reader) {
  std::array<uint8_t, kBigEndianMark.size()> mark;
  reader.Read(mark);
  // Must precede the first number, since Number depends on the byte order.
  reader.SetByteOrder(std::ranges::equal(mark, kBigEndianMark) ? std::endian::big : std::endian::little);

  Layout layout;
  reader.Skip(2);
  layout.length = reader.Number<uint32_t>();
  reader.Skip(4);
  const auto directoryOffset = reader.Number<uint32_t>();
  reader.Skip(16);

  reader.Seek(directoryOffset);
  reader.Skip(4);
  const auto idTableOffset = reader.Number<uint32_t>();
  layout.entryTableOffset = reader.Number<uint32_t>();
  reader.Skip(4);

  reader.Seek(idTableOffset);
  layout.entryCount = reader.Number<uint32_t>();
  // The id table is not used, but skipping it proves that it lies within the file. The 64-bit
  // entry size keeps the product from wrapping, however large the stored count is.
  reader.Skip(4 + layout.entryCount * kIdPairSize);

  // Require measures from the current position, so the length is compared with the whole file only
  // from offset 0.
  reader.Seek(0);
  reader.Require(layout.length);
  return layout;
}

ParamValues ReadValues(FieldReader& reader, EntryType type, uint8_t count) {
  switch (type) {
    case EntryType::Int32:
    case EntryType::Int32Too:
      return reader.Numbers<int32_t>(count);
    case EntryType::Byte:
      return reader.Numbers<uint8_t>(count);
    case EntryType::Char:
      return reader.Numbers<char>(count);
    case EntryType::Float:
      return reader.Numbers<float>(count);
    case EntryType::Double:
      return reader.Numbers<double>(count);
  }
  // The enum's underlying type can hold any byte, so types 6 to 255 end up here.
  throw InvalidResource("resource conteins uknown data type.");
}

std::vector<ResourceEntry> ReadEntries(FieldReader& reader, const Layout& layout) {
  reader.Seek(layout.entryTableOffset);
  // An entry takes at least its 8-byte head, so 1000 entries need 8000 bytes. An absurd count
  // fails here, before the vector grows.
  reader.Require(layout.entryCount * kEntryHeadSize);

  std::vector<ResourceEntry> entries;
  while (entries.size() < layout.entryCount) {
    const auto id = reader.Number<ZuParamId>();
    const auto type = reader.Number<EntryType>();
    const auto count = reader.Number<uint8_t>();
    reader.Number<uint16_t>();  // unused; a seek over it would throw the stream's buffer away
    entries.push_back({id, ReadValues(reader, type, count)});
  }
  return entries;
}

// The reader stands at the digest.
void CheckDigest(FieldReader& reader, uint32_t length) {
  Md5::Digest stored;
  reader.Read(stored);

  // The stored digest had to be read first, because going back to the start gives up the position
  // that ReadEntries left.
  reader.Seek(0);
  Md5 md5;
  std::array<uint8_t, kChecksumChunkSize> buffer;
  // The length includes the digest: 5016 leaves 5000 bytes, taken as 4096 and 904. A length below
  // 16 counts as nothing to sum instead of wrapping.
  for (size_t left = length > stored.size() ? length - stored.size() : 0; left > 0;) {
    const auto chunk = std::span(buffer).first(std::min(left, buffer.size()));
    reader.Read(chunk);
    md5.Update(chunk);
    left -= chunk.size();
  }
  if (md5.Finish() != stored) FailChecksum();
}

void CheckLowestVersion(const std::vector<ResourceEntry>& entries) {
  const auto entry =
      std::find_if(entries.begin(), entries.end(), [](const auto& each) { return each.id == id::kLowestVersion; });
  // An absent or empty entry sets no minimum.
  if (entry == entries.end() || std::visit([](const auto& array) { return array.empty(); }, entry->values)) return;

  // Values of another type throw here, which a host sees as ZU_ERR_UNKNOWN.
  const int32_t lowest = std::get<std::vector<int32_t>>(entry->values).front();
  if (lowest > ZU_MODULE_VERSION) {
    throw InvalidResource("Resource lowest versionn is {0}, but SDK vesion is {1}.", lowest, ZU_MODULE_VERSION);
  }
}

}  // namespace

ResourceImage ReadResource(std::istream& stream) {
  FieldReader reader(stream);
  CheckSignature(reader);
  const Layout layout = ReadLayout(reader);
  ResourceImage image{ReadEntries(reader, layout)};
  CheckDigest(reader, layout.length);
  // Comes after the digest, so that a damaged version number is reported as a checksum failure and
  // not as a version conflict.
  CheckLowestVersion(image.entries);
  return image;
}

ResourceImage ReadResourceFile(const std::string& path) {
  const std::filesystem::path nativePath = NativePath(path);
  if (!std::filesystem::is_regular_file(nativePath)) throw InvalidArgument("Not exists resource file({0}).", path);
  // On Windows, text mode would convert line ends and stop at 0x1A, and the signature contains
  // both.
  std::ifstream file(nativePath, std::ios::binary);
  if (!file) throw InvalidResource("Cannot read resource file({0}).", path);
  return ReadResource(file);
}

void StoreEntries(const ResourceImage& image, ParamDict& dict) {
  // In file order, so when two entries share an id, the later one decides.
  for (const ResourceEntry& entry : image.entries) {
    std::visit([&](const auto& array) { dict.Set(entry.id, array); }, entry.values);
  }
}

ZuResult ResourceLoader::Load(const std::string& path, ParamDict& dict) {
  StoreEntries(ReadResourceFile(path), dict);
  return ZU_OK;
}

}  // namespace zukora
