// Arithmetic on sizes and coordinates that come from outside. The engine's size_t has 32 bits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tavo {

constexpr std::optional<int32_t> ToInt32(int64_t value) {
  if (!std::in_range<int32_t>(value)) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The product of some counts, or nothing when one is negative or the product reaches 2 GB.
constexpr std::optional<int32_t> CheckedSize(std::initializer_list<int64_t> factors) {
  int64_t product = 1;
  for (const int64_t factor : factors) {
    if (factor < 0 || __builtin_mul_overflow(product, factor, &product)) return std::nullopt;
  }
  return ToInt32(product);
}

// A length at resolution `from`, converted to resolution `to` and truncated. Nothing when that is impossible.
constexpr std::optional<int32_t> Rescale(int32_t length, int32_t to, int32_t from) {
  if (from == 0) return std::nullopt;
  return ToInt32(int64_t{length} * to / from);
}

// For a value of 0 or more and a positive divisor.
template <typename Int>
constexpr Int CeilDiv(Int value, std::type_identity_t<Int> divisor) {
  return value / divisor + (value % divisor != 0 ? 1 : 0);
}

constexpr int64_t RoundUp(int64_t value, int64_t multiple) { return CeilDiv(value, multiple) * multiple; }

}  // namespace tavo
