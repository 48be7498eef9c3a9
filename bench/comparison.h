// Every figure is the ratio of two times taken in the same run. A new one takes a few lines in any file here:
//
//   const Comparison kCopy("copy, by words / by bytes", AtMost(0.5), {"copy/words", WordCopy}, {"copy/bytes",
//   ByteCopy});
//
// where WordCopy and ByteCopy prepare whatever they need and return the work to be timed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavo::bench {

// One round of work. Returns the bytes that it put out, and throws when it fails.
using Work = std::function<uint64_t()>;

// Comparisons that name the same contender share its measurement.
struct Contender {
  std::string name;
  std::function<Work()> prepare;  // not timed
};

struct Target {
  double ratio;
  bool isUpperLimit;

  bool IsMetBy(double measured) const { return isUpperLimit ? measured <= ratio : measured >= ratio; }
};

constexpr Target AtMost(double ratio) { return {ratio, true}; }
constexpr Target AtLeast(double ratio) { return {ratio, false}; }

// The first contender's time divided by the second's. Constructing one adds its row to the table.
struct Comparison {
  Comparison(std::string rowTitle, Target rowTarget, Contender dividend, Contender divisor)
      : title(std::move(rowTitle)), target(rowTarget), first(std::move(dividend)), second(std::move(divisor)) {
    All().push_back(*this);
  }

  static std::vector<Comparison>& All() {
    static std::vector<Comparison> all;
    return all;
  }

  std::string title;
  Target target;
  Contender first;
  Contender second;
};

}  // namespace tavo::bench
