#include "engine/pipeline/halftone/tone_curve.h"

#include <cmath>

namespace tavo {
namespace {

constexpr double kMaxLevelSquared = kMaxLevel * kMaxLevel;
constexpr double kPercent = 100;
constexpr double kFourDecimals = 10000;

}  // namespace

void ToneCurve::Set(double a, double b) {
  gammaA_ = a;
  gammaB_ = b;
  int32_t level = 0;
  double below = 0;  // the curve at level - 1
  double at = 0;     // and at level
  for (int32_t value = 1; value <= kLevelCount; ++value) {
    while (at < value && level < kMaxLevel) {
      below = at;
      at = Evaluate(++level);
    }
    inverse_[value] =
        level == kMaxLevel ? kMaxLevel : ((at - value) * (level - 1) + (value - below) * level) / (at - below);
  }
}

double ToneCurve::Evaluate(double level) const {
  if (gammaA_ == gammaB_) return level;
  const double rest = kMaxLevel - level;
  return kMaxLevelSquared * kPercent * level / ((gammaA_ - gammaB_) * rest * rest + kMaxLevelSquared * gammaB_ + 1);
}

int32_t ToneCurve::InverseAt(double value) const {
  const double cut = std::trunc(std::clamp<double>(value, 0, kMaxLevel) * kFourDecimals) / kFourDecimals;
  return TruncateWithin(FineInverseAt(cut) + 0.5, kMaxLevel);
}

double ToneCurve::FineInverseAt(double value) const {
  const int32_t whole = TruncateWithin(value, kLevelCount);
  if (whole == kLevelCount) return inverse_[whole];
  return (value - whole) * inverse_[whole + 1] + (whole + 1 - value) * inverse_[whole];
}

void InkLevelTables::Build(CurvePair pair, int32_t top) {
  if (IsBuiltFrom(pair, top)) return;
  pair_ = pair;
  scale_ = ScaleOf(top);

  ToneCurve curve;
  curve.Set(pair.a, pair.b);
  for (int32_t level = 0; level < kLevelCount; ++level) {
    forward_[level] = TruncateWithin(scale_ * curve.Evaluate(level) + 0.5, kMaxLevel * scale_);
  }
  for (int32_t i = 0; i <= kMaxLevel * scale_; ++i) inverse_[i] = curve.InverseAt(static_cast<double>(i) / scale_);
}

void InkCurveTables::Build(CurvePair pair, int32_t top) {
  if (levels_.IsBuiltFrom(pair, top)) return;
  levels_.Build(pair, top);

  ToneCurve curve;
  curve.Set(pair.a, pair.b);
  for (int32_t level = 0; level < kLevelCount; ++level) {
    amount_[level] = std::min<double>(kMaxAmount, kLevelCount * curve.Evaluate(level));
  }
  for (int32_t i = 0; i <= kMaxAmount; ++i) {
    fineInverse_[i] = TruncateWithin(curve.FineInverseAt(static_cast<double>(i) / kLevelCount) + 0.5, kMaxLevel);
  }
}

}  // namespace tavo
