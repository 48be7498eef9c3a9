// Steps of the calculation that bad data could turn into undefined behaviour or a made-up amount.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

#include "inkamount/except.h"

namespace zukora {

// An index past the end is a standard failure, not one of the module's: a host sees ZU_ERR_UNKNOWN.
template <typename T>
T At(std::span<const T> array, size_t index) {
  if (index >= array.size()) throw std::out_of_range("index past the end of a table");
  return array[index];
}

// The quotient as doubles give it, so an infinite divisor gives 0. Only a division that makes a number into none is
// refused; a dividend that is none already goes on to the step that needs a number.
inline double Divide(double dividend, double divisor) {
  static_assert(std::numeric_limits<double>::is_iec559, "a division by 0 must give infinity or NaN");
  const double quotient = dividend / divisor;
  if (std::isfinite(dividend) && !std::isfinite(quotient)) throw InvalidResource("cannot divide by {0}.", divisor);
  return quotient;
}

// Truncates towards zero.
inline int32_t ToInt32(double value) {
  const bool fits = value > INT32_MIN - 1.0 && value < INT32_MAX + 1.0;
  if (!fits) throw InvalidResource("{0} does not fit a 32-bit integer.", value);
  return static_cast<int32_t>(value);
}

}  // namespace zukora
