#include "engine/core/params/param_values.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

// Calls `visit` with a zero of the C++ type that holds one value. A number that is no type gives a zero result.
template <typename Visit>
auto WithElement(ParamType type, Visit visit) -> decltype(visit(int32_t{})) {
  switch (type) {
    case ParamType::Sint32:
    case ParamType::Sint32Array:
    case ParamType::Bool:
      return visit(int32_t{});
    case ParamType::Sint16:
    case ParamType::Sint16Array:
      return visit(int16_t{});
    case ParamType::Sint64:
    case ParamType::Sint64Array:
      return visit(int64_t{});
    case ParamType::Double:
    case ParamType::DoubleArray:
      return visit(double{});
    case ParamType::Uint08Array:
      return visit(uint8_t{});
    case ParamType::Str:
      return visit(int8_t{});
    default:
      return {};
  }
}

template <typename To, typename From>
std::optional<To> Narrow(From value) {
  if constexpr (std::is_integral_v<To> && std::is_integral_v<From>) {
    if (!std::in_range<To>(value)) return std::nullopt;
  } else if constexpr (std::is_integral_v<To>) {
    using Limits = std::numeric_limits<To>;
    if (!(value >= static_cast<double>(Limits::min()) && value < static_cast<double>(Limits::max()) + 1)) {
      return std::nullopt;
    }
  }
  return static_cast<To>(value);
}

template <typename To>
std::optional<To> ElementAs(const ParamValues& values, int32_t index) {
  return WithElement(values.type, [&]<typename From>(From) {
    return Narrow<To>(Load<From>(values.Slice(index, 1).Bytes().data(), std::endian::native));
  });
}

}  // namespace

int32_t ElementSize(ParamType type) {
  return WithElement(type, [](auto element) { return static_cast<int32_t>(sizeof element); });
}

std::optional<ParamValues> ParamValues::InBytes(ParamType type, std::span<const uint8_t> bytes) {
  if (!IsKnownType(type) || CountOf(bytes) % ElementSize(type) != 0) return std::nullopt;
  return ParamValues{type, bytes.data(), CountOf(bytes) / ElementSize(type)};
}

ParamValues ParamValues::Slice(int32_t first, int32_t length) const {
  return {type, static_cast<const uint8_t*>(data) + static_cast<size_t>(first) * ElementSize(type), length};
}

std::span<const uint8_t> ParamValues::Bytes() const {
  return AsSpan(static_cast<const uint8_t*>(data), CheckedSize({Size(), ElementSize(type)}).value_or(0));
}

std::string_view ParamValues::Text() const {
  const std::string_view all(static_cast<const char*>(data), Bytes().size());
  return all.substr(0, all.find('\0'));
}

double ParamValues::NumberAt(int32_t index) const { return ElementAs<double>(*this, index).value_or(0); }

std::optional<int32_t> ParamValues::IntAt(int32_t index) const {
  if (index < 0 || index >= Size() || type == ParamType::Str) return std::nullopt;
  return ElementAs<int32_t>(*this, index);
}

std::vector<int32_t> ParamValues::Ints() const {
  std::vector<int32_t> ints;
  for (int32_t i = 0; i < Size(); ++i) {
    const auto value = IntAt(i);
    if (!value) return {};
    ints.push_back(*value);
  }
  return ints;
}

bool ParamValues::Holds(int32_t value) const {
  for (int32_t i = 0; i < Size(); ++i) {
    if (IntAt(i) == value) return true;
  }
  return false;
}

// Once there is a block it stays in use, so values that fit where they are never move. A larger block is taken before
// the old one goes, so that a write which fails for lack of memory leaves the value that the parameter had.
bool ParamStorage::Resize(ParamType type, int32_t count) {
  const auto size = CheckedSize({count, ElementSize(type)});
  if (!size) return false;
  const bool fits = block_.Data() ? *size <= block_.Capacity() : *size <= CountOf(small_);
  if (!fits) {
    ByteBuffer larger;
    if (!larger.Reserve(size)) return false;
    block_ = std::move(larger);
  }
  type_ = type;
  count_ = count;
  return true;
}

Result ParamStorage::Assign(const ParamValues& values) {
  if (!Resize(values.type, values.Size())) return TAVO_ERR_MEMORY;
  if (!values.IsEmpty()) std::memmove(Bytes().data(), values.data, Bytes().size());
  return TAVO_OK;
}

Result ParamStorage::AssignConverted(ParamType type, const ParamValues& values) {
  if (!IsKnownType(type)) return TAVO_ERR_UNKNOWN;
  if (values.IsEmpty() || (IsByteType(type) && IsByteType(values.type))) {
    return Assign({type, values.data, values.Size()});
  }
  if (type == ParamType::Str || values.type == ParamType::Str) return TAVO_ERR_PARAM_NOT_SUPPORT;
  if (!Resize(type, values.Size())) return TAVO_ERR_MEMORY;

  return WithElement(type, [&]<typename To>(To) -> Result {
    uint8_t* next = Bytes().data();
    for (int32_t i = 0; i < count_; ++i) {
      const auto value = ElementAs<To>(values, i);
      if (!value) {
        Clear();
        return TAVO_ERR_PARAM_OUTRANGE;
      }
      next = Store(next, *value, std::endian::native);
    }
    return TAVO_OK;
  });
}

void ParamStorage::Attach(ParamType type, ByteBuffer block) {
  type_ = type;
  count_ = block.Size() / ElementSize(type);
  block_ = std::move(block);
}

}  // namespace tavo
