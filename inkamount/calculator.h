// Turns a job's dot counts into ink amounts.
//
// Every build must give the same amounts, so the order of the floating-point operations is part of the contract.
#pragma once

#include <cstdint>
#include <vector>

#include "inkamount/param_dict.h"
#include "inkamount/tables.h"

namespace zukora {

// The operations throw when they fail.
class Calculator {
 public:
  virtual ~Calculator() = default;

  virtual void AddDotCount(int32_t inkCount, const uint64_t* counts) = 0;

  // A failure keeps the page's dots, which then count towards the next page.
  virtual void EndPage() = 0;

  // Stores ZUIDS32_ZU_INK_AMOUNT. A failure keeps the earlier amounts, but forgets the job's pages.
  virtual void EndJob() = 0;
};

// A job's volume is that of its images' dots, plus extra dots for each page and for the job. The variants differ in how
// often a page spends its extra dots.
class C1Calculator : public Calculator {
 public:
  // The dictionary must outlive the calculator.
  explicit C1Calculator(ParamDict& dict) : tables_(dict), dict_(dict) {}

  void AddDotCount(int32_t inkCount, const uint64_t* counts) override;
  void EndPage() override;
  void EndJob() override;

 protected:
  // The length of the page, in millimetres.
  virtual double ImageLengthTerm() const = 0;
  // The number of print units that this length takes.
  virtual int32_t UnitTerm() const = 0;
  // How often the page spends its extra dots.
  virtual int32_t BiDirectionTerm() const = 0;

  // UnitTerm, doubled when printing in one direction only.
  int32_t DirectedUnitTerm() const;

  const Tables tables_;

 private:
  PerInk ImageVolume() const;
  PerInk PageExtraVolume() const;
  PerInk JobExtraVolume(ZuParamId dotsTable, ZuParamId repeatsId) const;
  void StoreAmounts(const PerInk& jobVolume);

  ParamDict& dict_;
  std::vector<double> dotCounts_;  // of the open page, by dot code and ink
  std::vector<PerInk> pageVolumes_;
};

}  // namespace zukora
