// The calculators that a resource can choose from.
#pragma once

#include <memory>

#include "inkamount/calculator.h"

namespace zukora {

// Spends a page's extra dots once in a whole number of units, which depends on the print mode.
class C1Calculator_DTF final : public C1Calculator {
 public:
  using C1Calculator::C1Calculator;

 private:
  double ImageLengthTerm() const override;
  int32_t UnitTerm() const override;
  int32_t BiDirectionTerm() const override;
};

// Spends a page's extra dots in proportion to its units and its width.
class C1Calculator_LFP final : public C1Calculator {
 public:
  using C1Calculator::C1Calculator;

 private:
  double ImageLengthTerm() const override;
  int32_t UnitTerm() const override;
  int32_t BiDirectionTerm() const override;

  double WidthTerm() const;
};

// The calculator that id::kCalculatorType names, or null when there is no memory for it. It keeps the dictionary.
std::unique_ptr<Calculator> CreateCalculator(ParamDict& dict);

}  // namespace zukora
