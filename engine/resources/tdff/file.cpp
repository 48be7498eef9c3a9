#include "engine/resources/tdff/file.h"

#include <array>

#include "engine/core/os/memory.h"
#include "engine/resources/tdff/directory.h"
#include "engine/resources/tdff/lazy_reader.h"
#include "engine/resources/tdff/stream.h"

namespace tavo {
namespace {

constexpr std::array<char, 4> kMagic = {'T', 'D', 'F', 'F'};

template <typename Source>
std::unique_ptr<TdffContainer> MakeContainer(TdffMode mode, TdffResult (TdffLazyReader::*setSource)(Source),
                                             Source source) {
  if (mode == TdffMode::Editable) return TryMake<TdffDirectory>();
  auto reader = TryMake<TdffLazyReader>();
  if (!reader || ((*reader).*setSource)(source) != TDFF_OK) return nullptr;
  return reader;
}

}  // namespace

std::unique_ptr<TdffContainer> CreateContainer(const char* path, TdffMode mode) {
  return MakeContainer(mode, &TdffLazyReader::SetSourcePath, path);
}

std::unique_ptr<TdffContainer> CreateContainer(std::span<const uint8_t> image, TdffMode mode) {
  return MakeContainer(mode, &TdffLazyReader::SetSourceMemory, image);
}

TdffResult TdffFile::Open(const char* path, TdffMode mode) {
  Close();
  return Opened([&] {
    root_ = CreateContainer(path, mode);
    if (!root_) return TDFF_ERR_ALLOC_MEM;
    // Also for a null path, and for a stream that memory could not be found for.
    const auto stream = OpenFileStream(path, FileMode::ReadBinary, kTdffLittleEndian);
    return stream ? ReadHeader(*stream) : TDFF_ERR_FILE_OPEN;
  }());
}

TdffResult TdffFile::Open(std::span<const uint8_t> image, TdffMode mode) {
  Close();
  return Opened([&] {
    root_ = CreateContainer(image, mode);
    if (!root_) return TDFF_ERR_ALLOC_MEM;
    const auto stream = OpenMemoryStream(image, kTdffLittleEndian);
    return stream ? ReadHeader(*stream) : TDFF_ERR_ALLOC_MEM;
  }());
}

TdffResult TdffFile::Opened(TdffResult opened) {
  // What was read before the failure is not to be mistaken for the document.
  if (opened != TDFF_OK) Close();
  return opened;
}

TdffResult TdffFile::Create() {
  Close();
  root_ = TryMake<TdffDirectory>();
  return root_ ? TDFF_OK : TDFF_ERR_ALLOC_MEM;
}

void TdffFile::Close() {
  header_ = {};
  sourceSize_ = 0;
  root_.reset();
}

TdffResult TdffFile::ReadHeader(TdffStream& stream) {
  if (!root_) return TDFF_ERR_NOTSUPPORT;
  sourceSize_ = stream.Size();
  std::array<char, kMagic.size()> magic;
  TDFF_TRY(stream.ReadRaw(magic.data(), magic.size()));
  header_.magicOk = magic == kMagic;
  if (!header_.magicOk) return TDFF_ERR_FILE_READ;

  TDFF_TRY(stream.ReadByteOrder());
  header_.byteOrder = stream.ByteOrder();
  TDFF_TRY(stream.Read16(&header_.version, 1));
  uint32_t rootOffset = 0;
  TDFF_TRY(stream.Read32(&rootOffset, 1));
  return stream.Seek(rootOffset) == TDFF_OK ? root_->Read(stream) : TDFF_ERR_UNKNOWN;
}

TdffResult TdffFile::WriteHeader(TdffStream& stream) const {
  if (!root_) return TDFF_ERR_NOTSUPPORT;
  TDFF_TRY(stream.WriteRaw(kMagic.data(), kMagic.size()));
  stream.SetByteOrder(kTdffLittleEndian);
  TDFF_TRY(stream.Write16(&header_.byteOrder, 1));
  stream.SetByteOrder(header_.byteOrder);
  TDFF_TRY(stream.Write16(&header_.version, 1));
  TDFF_TRY(stream.Write32(&kTdffHeaderSize, 1));
  return stream.Seek(kTdffHeaderSize) == TDFF_OK ? root_->Write(stream) : TDFF_ERR_UNKNOWN;
}

// By way of an image: the writer skips unused bytes, so written directly a file could end before its last entry does.
TdffResult TdffFile::SaveToFile(const char* path, uint16_t byteOrder) {
  std::vector<uint8_t> image;
  TDFF_TRY(SaveToImage(image, byteOrder));
  TdffFileStream stream;
  TDFF_TRY(stream.Open(path, FileMode::WriteBinary));
  TDFF_TRY(stream.Write(image.data(), image.size()));
  return stream.Close();
}

TdffResult TdffFile::SaveToMemory(std::span<uint8_t> buffer, uint32_t& size, uint16_t byteOrder) {
  if (!root_) return TDFF_ERR_NOTSUPPORT;
  uint32_t rootSize = 0;
  TDFF_TRY(root_->GetSerializedSize(rootSize));
  size = kTdffHeaderSize + rootSize;
  if (buffer.size() < size) return TDFF_ERR_INSUFFICENT_BUFFER;
  header_.byteOrder = byteOrder;
  TdffMemoryStream stream(buffer);
  return WriteHeader(stream);
}

TdffResult TdffFile::SaveToImage(std::vector<uint8_t>& image, uint16_t byteOrder) {
  return TdffCatchAll([&] {
    uint32_t size = 0;
    if (const TdffResult asked = SaveToMemory({}, size, byteOrder); asked != TDFF_ERR_INSUFFICENT_BUFFER) return asked;
    image.assign(size, 0);
    return SaveToMemory(image, size, byteOrder);
  });
}

TdffResult TdffFile::ReadValue(const TdffIdPath& path, TdffValue& value, const TdffDirHandle& start) const {
  TdffEntry entry;
  const TdffResult asked = GetValue(path, entry, {}, start);
  if (asked != TDFF_OK && asked != TDFF_ERR_INSUFFICENT_BUFFER) return asked;
  if (entry.count != 0 && ElementSize(entry.type) == 0) return TDFF_ERR_PARAM;
  TDFF_TRY(value.Set(entry.id, entry.type, entry.count));
  return GetValue(path, entry, value.Buffer(), start);
}

}  // namespace tavo
