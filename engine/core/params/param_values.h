// Lists of values whose type is known only at run time: a view of them, and a place to keep them.
#pragma once

#include <tavo/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/memory.h"
#include "engine/core/os/result.h"

namespace tavo {

enum class ParamType : int32_t {
  Undefined = 0,
  Sint32 = TAVO_TYPE_SINT32,
  Bool = TAVO_TYPE_BOOL,
  Sint16 = TAVO_TYPE_SINT16,
  Sint64 = TAVO_TYPE_SINT64,
  Double = TAVO_TYPE_DOUBLE,
  Sint32Array = TAVO_TYPE_SINT32_ARRAY,
  Uint08Array = TAVO_TYPE_UINT08_ARRAY,
  Str = TAVO_TYPE_STR,
  Sint16Array = TAVO_TYPE_SINT16_ARRAY,
  Sint64Array = TAVO_TYPE_SINT64_ARRAY,
  DoubleArray = TAVO_TYPE_DOUBLE_ARRAY,
};

// The bytes of one stored value; 0 for a number that is no type.
int32_t ElementSize(ParamType type);
inline bool IsKnownType(ParamType type) { return ElementSize(type) > 0; }
inline bool IsByteType(ParamType type) { return ElementSize(type) == 1; }
inline bool IsArrayType(ParamType type) { return type < ParamType::Undefined; }

// Somebody else's values, at any alignment. The pointer and count are kept as they were given, since the checks tell a
// null pointer, a count of 0 and a negative count apart.
struct ParamValues {
  ParamType type = ParamType::Undefined;
  const void* data = nullptr;
  int32_t count = 0;

  static ParamValues Of(std::span<const int32_t> values) {
    return {ParamType::Sint32Array, values.data(), CountOf(values)};
  }
  static ParamValues Of(const std::string& text) { return {ParamType::Str, text.c_str(), CountOf(text) + 1}; }
  // Raw bytes taken as values of that type. Nothing when they are not a whole number of them.
  static std::optional<ParamValues> InBytes(ParamType type, std::span<const uint8_t> bytes);

  // How many can be read.
  int32_t Size() const { return data && count > 0 && IsKnownType(type) ? count : 0; }
  bool IsEmpty() const { return Size() == 0; }
  ParamValues Slice(int32_t first, int32_t length) const;

  std::span<const uint8_t> Bytes() const;
  // The bytes up to the first zero, or all of them.
  std::string_view Text() const;
  // Exact for everything within the range of 32 bits, and in the right order outside it.
  double NumberAt(int32_t index) const;
  // Nothing past the end, for a text, and for a number that does not fit. A fraction is dropped.
  std::optional<int32_t> IntAt(int32_t index) const;
  // Empty unless IntAt has every one.
  std::vector<int32_t> Ints() const;
  bool Holds(int32_t value) const;
};

// Owns a list of values. One of up to 8 bytes, as every scalar is, takes no allocation. Nothing here throws.
class ParamStorage {
 public:
  // Good until the next change. Its pointer is null while there are no values.
  ParamValues Values() const { return {type_, count_ > 0 ? Data() : nullptr, count_}; }
  std::span<uint8_t> Bytes() { return {const_cast<uint8_t*>(Data()), Values().Bytes().size()}; }

  // A copy; the values may be this object's own. TAVO_ERR_MEMORY leaves the values as they were.
  Result Assign(const ParamValues& values);
  // The same numbers in another type, and the same for lack of memory. Refuses a number that the type cannot hold, and
  // any mix of text and numbers; a refused number leaves it empty.
  Result AssignConverted(ParamType type, const ParamValues& values);
  // Takes over a block that holds a whole number of values.
  void Attach(ParamType type, ByteBuffer block);
  void Clear() { count_ = 0; }

 private:
  bool Resize(ParamType type, int32_t count);
  const uint8_t* Data() const { return block_.Data() ? block_.Data() : small_.data(); }

  ParamType type_ = ParamType::Undefined;
  int32_t count_ = 0;
  alignas(8) std::array<uint8_t, 8> small_{};
  ByteBuffer block_;
};

}  // namespace tavo
