/*
 * Checks the ink curves and the two users of them, the limiter for the total ink and the ink
 * derived from others. A curve turns a level into an amount of ink, amounts are weighted, summed
 * or scaled, and the inverse curve turns them back into levels. The expected numbers come from the
 * formula below, mostly on a fine scale of 16 steps per level.
 */
#include <gmock/gmock.h>

#include <climits>
#include <memory>
#include <vector>

#include "engine/pipeline/halftone/derived_ink.h"
#include "engine/pipeline/halftone/ink_limiter.h"

namespace tavo {
namespace {

using Bytes = std::vector<uint8_t>;

// Two equal numbers give a straight line, whatever their value.
constexpr CurvePair kIdentity{70, 70};
// f(x) = 6502500 x / (100 (255 - x)^2 + 6502501): f(64) = 40.9986, f(90) = 63.439, f(91) = 64.373, f(128) = 102.5605.
constexpr CurvePair kSagging{200, 100};

TEST(InkCurveTables, EqualNumbersGiveTheIdentity) {
  const auto tables = std::make_unique<InkCurveTables>();
  for (const int32_t top : {kMaxLevel, InkCurveTables::kFineTop}) {
    tables->Build(kIdentity, top);
    for (int32_t level = 0; level <= kMaxLevel; ++level) {
      ASSERT_EQ(tables->Forward(level), level * top / kMaxLevel);
      ASSERT_EQ(tables->Inverse(tables->Forward(level)), level);
      ASSERT_EQ(tables->FineInverse(level * 256), level);
    }
  }
}

TEST(InkCurveTables, FollowTheCurve) {
  const auto tables = std::make_unique<InkCurveTables>();
  tables->Build(kIdentity, InkCurveTables::kFineTop);
  // Built over the identity, so that anything the second Build fails to replace shows up.
  tables->Build(kSagging, InkCurveTables::kFineTop);
  // 40.9986 * 16 = 655.98, rounded.
  EXPECT_EQ(tables->Forward(64), 656);
  EXPECT_EQ(tables->Forward(128), 1641);
  EXPECT_EQ(tables->Forward(255), 4080);
  // Amounts count 256 to a level: 102.5605 * 256 = 26255.5.
  EXPECT_NEAR(tables->Amount(128), 26255.5, 0.1);
  EXPECT_EQ(tables->Inverse(656), 64);
  EXPECT_EQ(tables->Inverse(64 * 16), 91);             // 90.60
  EXPECT_EQ(tables->FineInverse(63 * 256 + 192), 90);  // 90.33
  // Input beyond the top of the curve ends at the highest level.
  EXPECT_EQ(tables->FineInverse(100000), 255);
}

TEST(InkLevelTables, FollowTheCurveAndItsChanges) {
  InkLevelTables levels;
  levels.Build(kSagging, InkLevelTables::kFineTop);
  EXPECT_EQ(levels.Forward(64), 656);
  EXPECT_EQ(levels.Inverse(64 * 16), 91);
  // The same curve with a coarser top must be built anew and not be taken for the one already
  // there.
  levels.Build(kSagging, kMaxLevel);
  EXPECT_EQ(levels.Forward(128), 103);  // 102.56
  EXPECT_EQ(levels.Inverse(64), 91);
  levels.Build(kIdentity, kMaxLevel);
  EXPECT_EQ(levels.Forward(128), 128);
  EXPECT_LT(sizeof levels, 5 * 1024u) << "an ink limit keeps these for each of up to 20 inks";
}

TEST(InkCurveTables, StayInRangeForAnyNumbers) {
  const auto tables = std::make_unique<InkCurveTables>();
  // The first has a pole at level 254, the second falls below 0.
  for (const CurvePair pair : {CurvePair{-1, 0}, {-100, -200}, {INT_MAX, INT_MIN}, {1, 0}}) {
    tables->Build(pair, InkCurveTables::kFineTop);
    for (int32_t level = 0; level <= kMaxLevel; ++level) ASSERT_LE(tables->Forward(level), InkCurveTables::kFineTop);
  }
}

TEST(InkLimiter, ScalesDownWhatIsAboveTheLimit) {
  // At 16 steps per level a full ink is 4080, so 200 percent allows 8160. A weight of 1024 counts
  // in full and 512 half, and inks without a weight count in full: 2 * 2040 + 2 * 4080 = 12240.
  const struct {
    int32_t percent;
    std::vector<int32_t> weights;
    CurvePair curve;
    Bytes in, out;
  } cases[] = {
      {200, {}, kIdentity, {255, 255, 0, 0}, {255, 255, 0, 0}},                  // just at the limit of 8160
      {200, {}, kIdentity, {255, 255, 1, 0}, {254, 254, 1, 0}},                  // 8176: factor 0.9980
      {200, {}, kIdentity, {255, 255, 255, 255}, {128, 128, 128, 128}},          // 127.5 rounds up
      {200, {512, 512}, kIdentity, {255, 255, 255, 255}, {170, 170, 170, 170}},  // 12240: factor 0.6666
      {50, {}, kSagging, {128, 128}, {90, 90}},                                  // 3282: 1641 becomes 1019
      {0, {}, kIdentity, {9, 9, 9, 9, 9}, {0, 0, 0, 0, 9}},                      // more channels than inks
      {-1, {}, kIdentity, {255, 255, 255, 255}, {255, 255, 255, 255}},
  };
  // One limiter serves all cases, so each Setup has to replace the weights and curves of the one
  // before.
  InkLimiter limiter;
  EXPECT_FALSE(limiter.IsOn());
  EXPECT_EQ(limiter.Setup(100, {}, {}), TAVO_ERR_PARAM);
  for (const auto& test : cases) {
    ASSERT_EQ(limiter.Setup(test.percent, test.weights, std::vector(4, test.curve)), TAVO_OK);
    Bytes pixel = test.in;
    // Apply tells whether it changed the pixel.
    EXPECT_EQ(limiter.Apply(pixel), test.in != test.out);
    EXPECT_EQ(pixel, test.out);
  }
}

// Cyan counts in full and magenta a quarter, and half of their sum is the derived ink's amount.
DerivedInkSettings Settings() {
  // The first ink's share is 1024 / 1024 * 2 / 2 = 1 and the second's is 512 / 1024 * 1 / 2 = 1/4.
  // Levels 100 and 40 thus give (100 + 10) * 50 percent = 55.
  return {.percent = 50,
          .curves = {kIdentity, kIdentity, kIdentity},
          .weights = {1024, 512},
          .coefficients = {2, 1, 1},
          .divisor = 2,
          .inkSet = {201, 202, TAVO_INK_DERIVED},
          .inkOrder = {201, 202, TAVO_INK_DERIVED},
          .sourceInks = {201, 202, TAVO_INK_DERIVED}};
}

int Derived(const DerivedInkSettings& settings, uint8_t first, uint8_t second) {
  // A start value that no test expects, so that a sample left unwritten is noticed.
  uint8_t derived = 77;
  uint8_t* const lines[] = {&first, &second, &derived};
  std::make_unique<DerivedInk>(settings)->Derive(lines, 1);
  return derived;
}

TEST(DerivedInk, IsAShareOfTheOtherInks) {
  DerivedInkSettings settings = Settings();
  EXPECT_EQ(Derived(settings, 100, 40), 55);
  settings.inkOrder = {202, TAVO_INK_DERIVED, 201};
  EXPECT_EQ(Derived(settings, 100, 40), 55) << "however the groups order the inks";
  // The source inks say which line holds which ink, so now 100 is the level of ink 202 and counts
  // a quarter.
  settings.sourceInks = {202, 201, TAVO_INK_DERIVED};
  EXPECT_EQ(Derived(settings, 100, 40), 33);  // (25 + 40) / 2
  settings.percent = 400;
  // The sum would be far above 255 and stops there.
  EXPECT_EQ(Derived(settings, 255, 255), 255);

  settings = Settings();
  settings.sourceInks = {202, 201};
  EXPECT_EQ(Derived(settings, 100, 40), 33) << "also when it is no source ink";

  settings = Settings();
  settings.curves[0] = kSagging;
  // f(128) = 102.56, and half of it is 51.28.
  EXPECT_EQ(Derived(settings, 128, 0), 51);
  // The third curve belongs to the derived ink and is used backwards: 82 / 2 = 41 is what f gives
  // for level 64.
  settings.curves = {kIdentity, kIdentity, kSagging};
  EXPECT_EQ(Derived(settings, 82, 0), 64);
}

TEST(DerivedInk, NeedsItsInkBehindTheFirstPosition) {
  DerivedInkSettings settings = Settings();
  EXPECT_TRUE(std::make_unique<DerivedInk>(settings)->AppliesTo(3));
  // The derived ink stands third in the order, so two channels do not reach it.
  EXPECT_FALSE(std::make_unique<DerivedInk>(settings)->AppliesTo(2));
  settings.inkOrder = {TAVO_INK_DERIVED, 201, 202};
  EXPECT_FALSE(std::make_unique<DerivedInk>(settings)->AppliesTo(3));
}

}  // namespace
}  // namespace tavo
