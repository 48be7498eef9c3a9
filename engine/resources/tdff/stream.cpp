#include "engine/resources/tdff/stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/core/os/byte_order.h"
#include "engine/core/os/memory.h"

namespace tavo {
namespace {

// The width of the numbers that an element is made of: the unit to which the byte order applies.
uint32_t NumberSize(TdffType type) {
  if (type == TDFF_TYPE_URATIONAL || type == TDFF_TYPE_SRATIONAL) return sizeof(uint32_t);
  return type == TDFF_TYPE_U16X6 ? sizeof(uint16_t) : ElementSize(type);
}

bool CanTransfer(const void* buffer, TdffType type, uint32_t count) {
  return buffer && ElementSize(type) != 0 && (type != TDFF_TYPE_U16X6 || count == 1);
}

uint8_t Invert(uint8_t byte) { return static_cast<uint8_t>(~byte); }

template <typename Byte>
std::unique_ptr<TdffStream> MakeMemoryStream(std::span<Byte> block, uint16_t byteOrder) {
  if (!block.data()) return nullptr;
  auto stream = TryMake<TdffMemoryStream>(block);
  if (stream && stream->IsOpen()) stream->SetByteOrder(byteOrder);
  return stream;
}

}  // namespace

TdffResult TdffStream::CheckAvailable(uint64_t length) {
  const int64_t position = Tell();
  if (position < 0) return TDFF_ERR_UNKNOWN;
  return position + length > Size() ? EndOfData() : TDFF_OK;
}

TdffResult TdffStream::ReadByteOrder() {
  uint8_t mark[sizeof byteOrder_];
  TDFF_TRY(Read(mark, sizeof mark));
  byteOrder_ = LoadLittle<uint16_t>(mark);
  return TDFF_OK;
}

bool TdffStream::SwapsBytes() const {
  return (byteOrder_ == kTdffBigEndian ? std::endian::big : std::endian::little) != std::endian::native;
}

TdffResult TdffStream::ReadTyped(void* buffer, TdffType type, uint32_t count) {
  if (count == 0) return TDFF_OK;
  if (!CanTransfer(buffer, type, count)) return TDFF_ERR_PARAM;
  TDFF_TRY(Read(buffer, TdffByteSize(type, count)));

  auto* const begin = static_cast<uint8_t*>(buffer);
  auto* const end = begin + TdffByteSize(type, count);
  const uint32_t width = NumberSize(type);
  if (type == TDFF_TYPE_TEXT) {
    std::transform(begin, end - 1, begin, Invert);
  } else if (width > 1 && SwapsBytes()) {
    for (uint8_t* number = begin; number != end; number += width) std::reverse(number, number + width);
  }
  return TDFF_OK;
}

TdffResult TdffStream::WriteTyped(const void* buffer, TdffType type, uint32_t count) {
  if (count == 0) return TDFF_OK;
  if (!CanTransfer(buffer, type, count)) return TDFF_ERR_PARAM;
  const auto* const bytes = static_cast<const uint8_t*>(buffer);
  if (type == TDFF_TYPE_TEXT) return WriteScrambled(bytes, count);
  const uint32_t width = NumberSize(type);
  if (width == 1) return Write(bytes, count);

  for (uint64_t at = 0; at < TdffByteSize(type, count); at += width) {
    std::array<uint8_t, sizeof(uint64_t)> reversed;
    const uint8_t* const number = bytes + at;
    for (uint32_t i = 0; i < width; ++i) reversed.at(i) = number[width - 1 - i];
    TDFF_TRY(Write(SwapsBytes() ? reversed.data() : number, width));
  }
  return TDFF_OK;
}

TdffResult TdffStream::WriteScrambled(const uint8_t* text, uint32_t count) {
  ByteBuffer stored;
  if (!std::in_range<int32_t>(count) || !stored.Reserve(count)) return TDFF_ERR_ALLOC_MEM;
  *std::transform(text, text + count - 1, stored.Data(), Invert) = 0;
  return Write(stored.Data(), count);
}

TdffResult TdffStream::ReadEntryHeader(TdffEntry& entry) {
  std::array<uint32_t, 3> fields;
  TDFF_TRY(Read32(fields.data(), fields.size()));
  entry = {fields[0], TdffType{fields[1]}, fields[2]};
  return TDFF_OK;
}

TdffResult TdffStream::WriteEntryHeader(const TdffEntry& entry) {
  const std::array<uint32_t, 3> fields = {entry.id, entry.type, entry.count};
  return Write32(fields.data(), fields.size());
}

TdffResult TdffStream::SeekToValue(const TdffEntry& entry, uint64_t directory) {
  if (!entry.HoldsOffset()) return TDFF_OK;
  uint32_t offset = 0;
  TDFF_TRY(Read32(&offset, 1));
  return Seek(directory + offset);
}

TdffResult TdffFileStream::Open(const char* path, FileMode mode) {
  if (!path) return TDFF_ERR_PARAM;
  size_ = 0;
  if (!file_.emplace(path, mode).Open()) {
    file_.reset();
    return TDFF_ERR_FILE_OPEN;
  }
  if (file_->Seek(0, SEEK_END) == 0) size_ = std::max(file_->Tell(), 0);
  file_->Seek(0, SEEK_SET);
  return TDFF_OK;
}

TdffResult TdffFileStream::Close() {
  const bool flushed = !file_ || file_->Close();
  file_.reset();
  return flushed ? TDFF_OK : TDFF_ERR_FILE_WRITE;
}

TdffResult TdffFileStream::Read(void* buffer, uint64_t length) {
  if (!file_) return TDFF_ERR_FILE_OPEN;
  const auto wanted = static_cast<int32_t>(length);
  return std::in_range<int32_t>(length) && file_->Read(buffer, wanted) == wanted ? TDFF_OK : TDFF_ERR_FILE_READ;
}

TdffResult TdffFileStream::Write(const void* buffer, uint64_t length) {
  if (!file_) return TDFF_ERR_FILE_OPEN;
  const auto wanted = static_cast<int32_t>(length);
  return std::in_range<int32_t>(length) && file_->Write(buffer, wanted) == wanted ? TDFF_OK : TDFF_ERR_FILE_WRITE;
}

TdffResult TdffFileStream::Seek(uint64_t position) {
  if (!file_) return TDFF_ERR_FILE_OPEN;
  if (!std::in_range<int32_t>(position)) return TDFF_ERR_FILE;
  return file_->Seek(static_cast<int32_t>(position), SEEK_SET) == 0 ? TDFF_OK : TDFF_ERR_FILE;
}

TdffResult TdffMemoryStream::Attach(std::span<uint8_t> block) {
  readable_ = writable_ = block;
  return IsOpen() ? TDFF_OK : TDFF_ERR_PARAM;
}

TdffResult TdffMemoryStream::Close() {
  readable_ = writable_ = {};
  position_ = 0;
  return TDFF_OK;
}

TdffResult TdffMemoryStream::Read(void* buffer, uint64_t length) {
  if (position_ + length > readable_.size()) return TDFF_ERR_MEMORY_ACCESS;
  std::copy_n(readable_.data() + position_, length, static_cast<uint8_t*>(buffer));
  position_ += static_cast<size_t>(length);
  return TDFF_OK;
}

TdffResult TdffMemoryStream::Write(const void* buffer, uint64_t length) {
  if (position_ + length > writable_.size()) return TDFF_ERR_MEMORY_ACCESS;
  std::copy_n(static_cast<const uint8_t*>(buffer), length, writable_.data() + position_);
  position_ += static_cast<size_t>(length);
  return TDFF_OK;
}

TdffResult TdffMemoryStream::Seek(uint64_t position) {
  if (position > readable_.size()) return TDFF_ERR_MEMORY_ACCESS;
  position_ = static_cast<size_t>(position);
  return TDFF_OK;
}

std::unique_ptr<TdffStream> OpenFileStream(const char* path, FileMode mode, uint16_t byteOrder) {
  if (!path) return nullptr;
  auto stream = TryMake<TdffFileStream>();
  if (stream && stream->Open(path, mode) == TDFF_OK) stream->SetByteOrder(byteOrder);
  return stream;
}

std::unique_ptr<TdffStream> OpenMemoryStream(std::span<const uint8_t> block, uint16_t byteOrder) {
  return MakeMemoryStream(block, byteOrder);
}

std::unique_ptr<TdffStream> OpenMemoryStream(std::span<uint8_t> block, uint16_t byteOrder) {
  return MakeMemoryStream(block, byteOrder);
}

}  // namespace tavo
