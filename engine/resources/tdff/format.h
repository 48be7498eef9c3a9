// The layout of TDFF, the tagged binary format of the engine's resources.
//
//   header     "TDFF", byte-order mark (2 bytes), version (2), offset of the root directory (4), 16 reserved bytes
//   directory  number of entries (4), the entries, then their out-of-line values and nested directories, unpadded
//   entry      id (4), type (4), count of elements (4), value field (4)
//
// The value field holds a value of up to four bytes itself. For a longer one, and for a nested directory, it holds an
// offset from the start of the entry's own directory. Texts are stored with all but their last byte inverted.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/resources/tdff/error.h"

namespace tavo {

enum TdffType : uint32_t {
  TDFF_TYPE_U8 = 1,
  TDFF_TYPE_S8 = 2,
  TDFF_TYPE_U16 = 3,
  TDFF_TYPE_S16 = 4,
  TDFF_TYPE_U32 = 5,
  TDFF_TYPE_S32 = 6,
  TDFF_TYPE_U64 = 7,  // these three are read lazily only: they cannot be loaded or written
  TDFF_TYPE_S64 = 8,
  TDFF_TYPE_DOUBLE = 9,
  TDFF_TYPE_URATIONAL = 25,  // two 32-bit numbers
  TDFF_TYPE_SRATIONAL = 26,
  TDFF_TYPE_TEXT = 51,   // the count includes the terminator
  TDFF_TYPE_U16X6 = 61,  // six 16-bit numbers; the count must be 1
  TDFF_TYPE_DIR = 71,    // the count is the nested directory's size in bytes
  TDFF_TYPE_RAW = 99,
};

inline constexpr char kTdffExtension[] = ".tdf";

// Every mark but the big-endian one means little-endian.
inline constexpr uint16_t kTdffBigEndian = 0x1111;
inline constexpr uint16_t kTdffLittleEndian = 0;

inline constexpr uint32_t kTdffMarkOffset = 4;
inline constexpr uint32_t kTdffRootFieldOffset = 8;
inline constexpr uint32_t kTdffHeaderSize = 28;
inline constexpr uint32_t kTdffFieldSize = 4;
inline constexpr uint32_t kTdffEntrySize = 4 * kTdffFieldSize;

// An entry with this id can be read and written, but no path leads to it.
inline constexpr uint32_t kTdffNoId = 0xFFFFFFFF;

// How deep directories may be nested. The engine's resources use five levels.
inline constexpr uint32_t kTdffMaxDepth = 32;

// 0 for a code that is no type.
constexpr uint32_t ElementSize(TdffType type) {
  switch (type) {
    case TDFF_TYPE_U8:
    case TDFF_TYPE_S8:
    case TDFF_TYPE_TEXT:
    case TDFF_TYPE_DIR:
    case TDFF_TYPE_RAW:
      return 1;
    case TDFF_TYPE_U16:
    case TDFF_TYPE_S16:
      return 2;
    case TDFF_TYPE_U32:
    case TDFF_TYPE_S32:
      return 4;
    case TDFF_TYPE_U64:
    case TDFF_TYPE_S64:
    case TDFF_TYPE_DOUBLE:
    case TDFF_TYPE_URATIONAL:
    case TDFF_TYPE_SRATIONAL:
      return 8;
    case TDFF_TYPE_U16X6:
      return 12;
  }
  return 0;
}

// Sizes and offsets are worked out in 64 bits, where the format's 32-bit numbers cannot overflow.
constexpr uint64_t TdffByteSize(TdffType type, uint32_t count) { return uint64_t{ElementSize(type)} * count; }

// From the start of a directory. For the number of entries, it is where the directory's data begins.
constexpr uint64_t TdffEntryOffset(uint64_t index) { return kTdffFieldSize + index * kTdffEntrySize; }

// What an entry says about its value.
struct TdffEntry {
  uint32_t id = 0;
  TdffType type{};
  uint32_t count = 0;

  uint64_t ByteSize() const { return TdffByteSize(type, count); }
  bool HoldsOffset() const { return type == TDFF_TYPE_DIR || ByteSize() > kTdffFieldSize; }
  bool operator==(const TdffEntry&) const = default;
};

// Entries may share their data, so a small document can describe an enormous tree. Whoever copies a tree out of a
// document pays for it from a budget that allows for much sharing, but grows only with the document's own size.
class TdffBudget {
 public:
  explicit TdffBudget(uint64_t documentSize) : limit_(kAllowance + kSharing * documentSize) {}

  TdffResult Spend(uint64_t bytes) {
    spent_ = std::min(spent_ + bytes, limit_ + 1);
    return IsExhausted() ? TDFF_ERR_UNKNOWN : TDFF_OK;
  }
  bool IsExhausted() const { return spent_ > limit_; }

 private:
  static constexpr uint64_t kAllowance = 1 << 20;
  static constexpr uint64_t kSharing = 8;

  uint64_t limit_;
  uint64_t spent_ = 0;
};

}  // namespace tavo
