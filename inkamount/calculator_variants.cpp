/*
 * Supplies the page length, unit count and extra-dot repeats that C1Calculator leaves open, and
 * picks the variant for a resource. BiDirectionTerm starts the chain: it calls the base's
 * DirectedUnitTerm, which comes back to the variant's UnitTerm and from there to ImageLengthTerm.
 */
#include "inkamount/calculator_variants.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "inkamount/checked.h"

// Each lookup has a statement of its own: their order decides which failure is reported, and the order of the warnings.

namespace zukora {
namespace {

constexpr int32_t kDtfType = 0;
constexpr int32_t kLfpType = 1;
constexpr int32_t kDefaultUnitAddend = 2;

}  // namespace

double C1Calculator_DTF::ImageLengthTerm() const { return tables_.ImageLengthY(); }

int32_t C1Calculator_DTF::UnitTerm() const {
  const auto addends = tables_.Ints(id::kUnitAddends);
  const int32_t addend = addends.empty() ? kDefaultUnitAddend : At(addends, tables_.UnitIndex());
  const double unitLength = tables_.UnitLength();
  // With addend 2, length 250 and unit length 100 this is ceil(2 + 2.5 - 1) = 4.
  return ToInt32(std::ceil(addend + Divide(ImageLengthTerm(), unitLength) - 1));
}

int32_t C1Calculator_DTF::BiDirectionTerm() const {
  const double interval = tables_.Double(id::kPageExtraInterval).value_or(0);
  const int32_t unitsPerInterval = ToInt32(std::floor(Divide(interval, tables_.ModeFactor())));
  // The floor of 1 prevents a division by 0 and lets an unset interval spend the dots once per
  // unit. With 7 units and 2 per interval the result is 3.
  return DirectedUnitTerm() / std::max(unitsPerInterval, 1);
}

double C1Calculator_LFP::ImageLengthTerm() const {
  const double length = tables_.ImageLengthY();
  const auto step = tables_.Double(id::kLengthStep);
  const auto stepCount = tables_.Int(id::kLengthStepCount);
  // Needs both values, else the length stays plain. A length of 300 with 4 steps of 10 gives 300 +
  // 3 * 10 = 330.
  return step && stepCount ? length + (*stepCount - 1.0) * *step : length;
}

int32_t C1Calculator_LFP::UnitTerm() const {
  const double length = ImageLengthTerm();
  return ToInt32(std::ceil(Divide(length, tables_.UnitLength())));
}

int32_t C1Calculator_LFP::BiDirectionTerm() const {
  const int32_t units = DirectedUnitTerm();
  const double width = WidthTerm();
  // Truncates: 6 units of width 1.5 over an interval of 4 give 2.25, hence 2. Unlike in the DTF
  // variant, an unset interval is a divisor of 0, which Divide refuses.
  return ToInt32(Divide(units * width, tables_.Double(id::kPageExtraInterval).value_or(0)));
}

double C1Calculator_LFP::WidthTerm() const {
  const double width = tables_.Double(id::kWidthAddend).value_or(0) + tables_.ImageLengthX();
  const size_t mode = tables_.IndexOf(id::kDotSizeModes, tables_.DotSizeMode());
  return Divide(width, At(tables_.Required<double>(id::kWidthDivisors), mode));
}

std::unique_ptr<Calculator> CreateCalculator(ParamDict& dict) {
  // An unset type selects DTF, but an unknown one throws instead of falling back.
  switch (const int32_t type = dict.First<int32_t>(id::kCalculatorType).value_or(kDtfType)) {
    case kDtfType:
      return std::unique_ptr<Calculator>(new (std::nothrow) C1Calculator_DTF(dict));
    case kLfpType:
      return std::unique_ptr<Calculator>(new (std::nothrow) C1Calculator_LFP(dict));
    default:
      throw InvalidResource("{0} is not support calculator type.", type);
  }
}

}  // namespace zukora
