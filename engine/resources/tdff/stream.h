// Byte streams over a file or a memory image, with typed transfers in the document's byte order. Nothing here throws.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/os/file.h"
#include "engine/resources/tdff/format.h"

namespace tavo {

class TdffStream {
 public:
  TdffStream() = default;
  virtual ~TdffStream() = default;
  TdffStream(const TdffStream&) = delete;
  TdffStream& operator=(const TdffStream&) = delete;

  // Fails when what was written could not be flushed.
  virtual TdffResult Close() = 0;
  virtual bool IsOpen() const = 0;
  // A transfer of fewer than `length` bytes is a failure.
  virtual TdffResult Read(void* buffer, uint64_t length) = 0;
  virtual TdffResult Write(const void* buffer, uint64_t length) = 0;
  virtual TdffResult Seek(uint64_t position) = 0;
  // -1 when the position cannot be told.
  virtual int64_t Tell() = 0;
  // The number of bytes that there were to read when the stream was opened.
  virtual uint64_t Size() const = 0;

  // Fails as a read of `length` bytes from here would. To be asked before anything is allocated for them.
  TdffResult CheckAvailable(uint64_t length);

  void SetByteOrder(uint16_t mark) { byteOrder_ = mark; }
  uint16_t ByteOrder() const { return byteOrder_; }
  // Reads a document's mark, which is stored low byte first, and follows it from now on.
  TdffResult ReadByteOrder();

  // `count` elements of a type, converted to or from host order. A count of 0 always succeeds.
  TdffResult ReadTyped(void* buffer, TdffType type, uint32_t count);
  TdffResult WriteTyped(const void* buffer, TdffType type, uint32_t count);

  TdffResult ReadRaw(void* buffer, uint32_t length) { return ReadTyped(buffer, TDFF_TYPE_RAW, length); }
  TdffResult Read16(uint16_t* buffer, uint32_t count) { return ReadTyped(buffer, TDFF_TYPE_U16, count); }
  TdffResult Read32(uint32_t* buffer, uint32_t count) { return ReadTyped(buffer, TDFF_TYPE_U32, count); }
  TdffResult Read64(uint64_t* buffer, uint32_t count) { return ReadTyped(buffer, TDFF_TYPE_U64, count); }
  TdffResult ReadDouble(double* buffer, uint32_t count) { return ReadTyped(buffer, TDFF_TYPE_DOUBLE, count); }
  TdffResult ReadRational(uint32_t* buffer, uint32_t count) { return ReadTyped(buffer, TDFF_TYPE_URATIONAL, count); }
  TdffResult ReadU16x6(uint16_t* buffer, uint32_t count) {
    return count == 1 ? ReadTyped(buffer, TDFF_TYPE_U16X6, count) : TDFF_ERR_PARAM;
  }
  TdffResult ReadText(char* buffer, uint32_t count) { return ReadTyped(buffer, TDFF_TYPE_TEXT, count); }

  TdffResult WriteRaw(const void* buffer, uint32_t length) { return WriteTyped(buffer, TDFF_TYPE_RAW, length); }
  TdffResult Write16(const uint16_t* buffer, uint32_t count) { return WriteTyped(buffer, TDFF_TYPE_U16, count); }
  TdffResult Write32(const uint32_t* buffer, uint32_t count) { return WriteTyped(buffer, TDFF_TYPE_U32, count); }
  TdffResult Write64(const uint64_t* buffer, uint32_t count) { return WriteTyped(buffer, TDFF_TYPE_U64, count); }
  TdffResult WriteRational(const uint32_t* buffer, uint32_t count) {
    return WriteTyped(buffer, TDFF_TYPE_URATIONAL, count);
  }
  TdffResult WriteU16x6(const uint16_t* buffer, uint32_t count) {
    return count == 1 ? WriteTyped(buffer, TDFF_TYPE_U16X6, count) : TDFF_ERR_PARAM;
  }
  TdffResult WriteText(const char* buffer, uint32_t count) { return WriteTyped(buffer, TDFF_TYPE_TEXT, count); }

  // Id, type and count. The stream then stands at the entry's value field.
  TdffResult ReadEntryHeader(TdffEntry& entry);
  TdffResult WriteEntryHeader(const TdffEntry& entry);
  // From an entry's value field to the first byte of its value, for the directory that starts at `directory`.
  TdffResult SeekToValue(const TdffEntry& entry, uint64_t directory);

 private:
  // The code for reading past the end.
  virtual TdffResult EndOfData() const = 0;

  bool SwapsBytes() const;
  TdffResult WriteScrambled(const uint8_t* text, uint32_t count);

  uint16_t byteOrder_ = kTdffLittleEndian;
};

class TdffFileStream final : public TdffStream {
 public:
  TdffResult Open(const char* path, FileMode mode);

  TdffResult Close() override;
  bool IsOpen() const override { return file_.has_value(); }
  TdffResult Read(void* buffer, uint64_t length) override;
  TdffResult Write(const void* buffer, uint64_t length) override;
  // May go beyond the end of the file.
  TdffResult Seek(uint64_t position) override;
  int64_t Tell() override { return file_ ? file_->Tell() : -1; }
  uint64_t Size() const override { return size_; }

 private:
  TdffResult EndOfData() const override { return TDFF_ERR_FILE_READ; }

  std::optional<FileHandle> file_;
  uint64_t size_ = 0;
};

// Over a block that stays the caller's. A stream over constant bytes refuses to write.
class TdffMemoryStream final : public TdffStream {
 public:
  TdffMemoryStream() = default;
  explicit TdffMemoryStream(std::span<const uint8_t> block) : readable_(block) {}
  explicit TdffMemoryStream(std::span<uint8_t> block) : readable_(block), writable_(block) {}

  // Takes another block, which must not be empty. The position stays.
  TdffResult Attach(std::span<uint8_t> block);

  TdffResult Close() override;
  bool IsOpen() const override { return !readable_.empty(); }
  TdffResult Read(void* buffer, uint64_t length) override;
  TdffResult Write(const void* buffer, uint64_t length) override;
  TdffResult Seek(uint64_t position) override;
  int64_t Tell() override { return static_cast<int64_t>(position_); }
  uint64_t Size() const override { return readable_.size(); }

 private:
  TdffResult EndOfData() const override { return TDFF_ERR_MEMORY_ACCESS; }

  std::span<const uint8_t> readable_;
  std::span<uint8_t> writable_;
  size_t position_ = 0;
};

// Null for a null path or block, and when memory runs out. A file that cannot be opened, like an empty block, gives a
// stream that is not open.
std::unique_ptr<TdffStream> OpenFileStream(const char* path, FileMode mode, uint16_t byteOrder);
std::unique_ptr<TdffStream> OpenMemoryStream(std::span<const uint8_t> block, uint16_t byteOrder);
std::unique_ptr<TdffStream> OpenMemoryStream(std::span<uint8_t> block, uint16_t byteOrder);

}  // namespace tavo
