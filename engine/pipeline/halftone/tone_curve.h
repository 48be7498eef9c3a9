#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tavo {

inline constexpr int32_t kMaxLevel = 255;
inline constexpr int32_t kLevelCount = 256;
// The weight of an ink that counts in full.
inline constexpr int32_t kFullWeight = 1024;

// The two numbers that the halftone module gives for an ink's curve.
struct CurvePair {
  int32_t a = 0;
  int32_t b = 0;

  bool operator==(const CurvePair&) const = default;
};

// The whole part of a value, kept within 0 to max. A module's numbers may give a curve any value, or none.
constexpr int32_t TruncateWithin(double value, int32_t max) {
  return value > 0 ? static_cast<int32_t>(std::min<double>(value, max)) : 0;
}

// How much ink an 8-bit level stands for. Equal numbers give the identity.
class ToneCurve {
 public:
  void Set(double a, double b);

  double Evaluate(double level) const;
  // The level at which the curve has a value: rounded, for a value up to 255, and as it is, for one up to 256.
  int32_t InverseAt(double value) const;
  double FineInverseAt(double value) const;

 private:
  double gammaA_ = 0;
  double gammaB_ = 0;
  std::array<double, kLevelCount + 1> inverse_{};
};

// An ink's curve as the tables from its 8-bit levels to amounts and back, which are all that an ink limit needs.
class InkLevelTables {
 public:
  // The top of Forward's range: this, or kMaxLevel.
  static constexpr int32_t kFineTop = 4080;

  // Does nothing when the tables have been built from these values already.
  void Build(CurvePair pair, int32_t top);
  bool IsBuiltFrom(CurvePair pair, int32_t top) const { return pair == pair_ && ScaleOf(top) == scale_; }

  int32_t Forward(int32_t level) const { return forward_[level & kMaxLevel]; }
  // For a value within Forward's range.
  uint8_t Inverse(int32_t value) const { return inverse_[value]; }

 private:
  static constexpr int32_t ScaleOf(int32_t top) { return top == kMaxLevel ? 1 : kFineTop / kMaxLevel; }

  std::optional<CurvePair> pair_;
  int32_t scale_ = 0;
  std::array<uint16_t, kLevelCount> forward_{};
  std::array<uint8_t, kFineTop + 1> inverse_{};
};

// All tables of an ink's curve; the finer ones take some 70 KB.
class InkCurveTables {
 public:
  static constexpr int32_t kFineTop = InkLevelTables::kFineTop;
  static constexpr int32_t kMaxAmount = 65535;

  // Does nothing when the tables have been built from these values already.
  void Build(CurvePair pair, int32_t top);

  int32_t Forward(int32_t level) const { return levels_.Forward(level); }
  uint8_t Inverse(int32_t value) const { return levels_.Inverse(value); }
  // The same pair, with 256 steps for each level.
  double Amount(int32_t level) const { return amount_[level & kMaxLevel]; }
  uint8_t FineInverse(uint64_t amount) const { return fineInverse_[std::min<uint64_t>(amount, kMaxAmount)]; }

 private:
  InkLevelTables levels_;
  std::array<double, kLevelCount> amount_{};
  std::array<uint8_t, kMaxAmount + 1> fineInverse_{};
};

}  // namespace tavo
