/*
 * Checks the amounts that the ink module reports for a job against sums worked out in the tests. A
 * test writes a printer file, creates an instance from it, sets the host's parameters and runs a
 * job of pages, whose images are dot counts. An amount adds up the image dots, the extra dots that
 * the pages spend r times and those that the job spends once; with the full printer and
 * conditions, the extras come to r * 300 + 306 for ink 20, then halved, and r * 60 + 70 for ink
 * 10. The later tests also match results with log messages.
 */
#include <cmath>

#include "tests/inkamount/module.h"

namespace zukora::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

// The two ways to find how often a page spends its extra dots. Type 0 divides a count of units by
// the units in an interval, as in 22 / 2 = 11. Type 1 multiplies units by the page's width before
// dividing, as in 23 * 140 / 840 = 3. Both quotients are cut off, not rounded.
constexpr int32_t kDtf = 0;
constexpr int32_t kLfp = 1;

// The plain full printer gives the same amounts as type 0, as the first two cases below show.
InkResourceWriter FullPrinterOfType(int32_t type) { return FullPrinter().Ints(0x01010013, {type}); }

using InkCalculator = ModuleTest;

// Runs two jobs on one instance, so that leftovers of the first would show in the second. The
// conditions change between the pages, and each page counts with its own.
TEST_F(InkCalculator, TwoJobsWithEitherCalculatorInEitherByteOrder) {
  // The images of the first job have the volumes
  //   ink 20: (31 * 6 + 20 * 4 + 10 * 2) * 2 + (1 * 12 + 2 * 10 * 3 + 3 * 8 * 2) * 2 = 812
  //   ink 10: (3 * 5 + 2 * 3 + 1 * 1) + (100 * 11 + 10 * 9 * 3 + 1 * 7 * 2) = 1406
  // and its pages spend their extra dots 11 + 22 / 6 + 44 / 6 = 21 times (DTF) or 3 + 23 / 3 + 46 / 3 = 25 times (LFP).
  const struct {
    InkResourceWriter printer;
    // The quotients are cut off page by page: type 0 gives 11 + 3 + 7 = 21, while a single
    // division at the end would give 22.
    int firstJobRepeats, secondJobRepeats;
  } cases[] = {{FullPrinter(), 21, 11}, {FullPrinterOfType(kDtf), 21, 11}, {FullPrinterOfType(kLfp), 25, 3}};

  for (const auto& c : cases) {
    for (const std::endian order : {std::endian::little, std::endian::big}) {
      // c refers to the array element itself, so the pointer difference is the index of the case.
      SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", big-endian " << (order == std::endian::big));
      const Instance instance(zu, Write(c.printer.Build(order)));
      instance.Set(FullConditions());
      ASSERT_EQ(zu.StartJob(instance), ZU_OK);
      // Counts run from the large dot to the small one, three to an ink, in the host's ink order.
      // The second image stops after ink 20 and adds one large dot to it: 30 + 1 = 31.
      ASSERT_EQ(instance.Page({{30, 20, 10, 3, 2, 1}, {1, 0, 0}}), ZU_OK);
      // Mode 2 selects the volumes 12, 10, 8 and 11, 9, 7, and special mode 5 corrects middle dots
      // by 3 and small ones by 2. Both settings stay for the third page.
      instance.Set({{ZUIDS32_ZU_PRINT_VSD, {2}}, {ZUIDS32_ZU_SPECIAL_PRINT_MODE, {5}}});
      ASSERT_EQ(instance.Page({{1, 2, 3, 100, 10, 1}}), ZU_OK);
      instance.Set({{ZUIDS32_ZU_PRINT_BI_DIRECTION, {0}}});
      // A page without images still spends its extra dots, with type 0 44 / 6 = 7 times.
      ASSERT_EQ(instance.Page(), ZU_OK);
      ASSERT_EQ(zu.EndJob(instance), ZU_OK);
      // With type 0 this is (812 + 6300 + 306) / 2 = 3709 and 1406 + 1260 + 70 = 2736. The 306 and
      // the 70 belong to the job and come in once for the three pages.
      EXPECT_THAT(instance.Amounts(),
                  ElementsAre((812 + c.firstJobRepeats * 300 + 306) / 2, 1406 + c.firstJobRepeats * 60 + 70));

      // Settings outlive a job, so the changes made for the second and third page are undone here.
      instance.Set(FullConditions());
      ASSERT_EQ(instance.Job({{0, 0, 1, 0, 0, 1, /* a surplus ink */ 9, 9, 9}}), ZU_OK);
      EXPECT_THAT(instance.Amounts(),
                  ElementsAre((4 + c.secondJobRepeats * 300 + 306) / 2, 1 + c.secondJobRepeats * 60 + 70));
    }
  }
}

// With type 0 the units are ceil(addend + image length in units - 1), doubled for printing in one
// direction. The usual conditions give ceil(2 + 20.25 - 1) = 22 units and floor(840 / 420) = 2
// units to an interval, so 11 repeats.
TEST_F(InkCalculator, PrintConditionsDecideHowOftenAPageSpendsItsExtraDots) {
  // An erased direction doubles the units from 22 to 44, just as the value 2 does in the second
  // case.
  const Setting oneDirection = {ZUIDS32_ZU_PRINT_BI_DIRECTION, {}};
  const Setting mode2 = {ZUIDS32_ZU_PRINT_VSD, {2}};
  const struct {
    int32_t type;
    Settings settings;
    // For type 1 the usual 23 units are ceil(20.25) = 21 and 2 more that depend on the length step
    // count. The width is 13 + 127 = 140, which mode 2 divides by 0.5 to get 280. An image width
    // of -1 counts as 0 and leaves 13 / 0.5 = 26.
    int repeats;
  } cases[] = {
      {kDtf, {oneDirection}, 44 / 2},
      {kDtf, {{ZUIDS32_ZU_PRINT_BI_DIRECTION, {2}}}, 44 / 2},
      {kDtf, {{ZUIDS32_ZU_PRINT_UNIT, {8}}}, 42 / 4},  // ceil(2 + 40.5 - 1)
      {kDtf, {{ZUIDS32_ZU_CRS_RATE, {50}}}, 22 / 1},
      {kDtf, {{ZUIDS32_ZU_PRINT_UNIT, {8}}, {ZUIDS32_ZU_CRS_RATE, {50}}, {ZUIDS32_ZU_SPECIAL_PRINT_MODE, {5}}}, 42 / 7},
      {kDtf, {{0x02010013, {5, 0}}}, 25 / 2},        // unit addends: ceil(5 + 20.25 - 1)
      {kDtf, {{0x0201001A, {1080, 1080}}}, 62 / 2},  // preferred resolutions: ceil(2 + 60.75 - 1)
      {kDtf, {{id::kPageExtraInterval, {}}}, 22 / 1},
      {kDtf, {{id::kPageExtraInterval, {1259}}}, 22 / 2},  // floor(1259 / 420)
      {kDtf, {{ZUIDS32_ZU_IMAGE_SIZE_Y, {}}, oneDirection}, 2 / 2},
      {kLfp, {{ZUIDS32_ZU_PRINT_UNIT, {8}}}, 45 * 140 / 840},
      {kLfp, {{0x0201001B, {2, 1}}}, 23 * 280 / 840},  // the unit's dot-size mode overrules the host's
      {kLfp, {mode2, oneDirection, {id::kLengthStepCount, {}}}, 42 * 280 / 840},
      {kLfp, {mode2, oneDirection, {id::kWidthAddend, {}}}, 46 * 254 / 840},
      {kLfp, {mode2, oneDirection, {ZUIDS32_ZU_IMAGE_SIZE_X, {-1}}}, 46 * 26 / 840},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const Instance instance = Create(FullPrinterOfType(c.type));
    instance.Set(FullConditions());
    // Comes after the full conditions so that it overrides them. An empty list erases a value,
    // which is how a case tests an unset parameter.
    instance.Set(c.settings);
    ASSERT_EQ(instance.Job(), ZU_OK);
    // Without images just the extra dots remain. The first case has 22 repeats: (6600 + 306) / 2 =
    // 3453 and 1320 + 70 = 1390.
    EXPECT_THAT(instance.Amounts(), ElementsAre((c.repeats * 300 + 306) / 2, c.repeats * 60 + 70));
  }
}

TEST_F(InkCalculator, MarkedCodesAreNotCorrectedAndUnlistedOnesCountAsTheFirst) {
  const Instance instance = Create(FullPrinter());
  instance.Set(FullConditions());
  // 0x81 becomes the upper byte of the dot codes, and its top bit marks them. Special mode 5 is on
  // to show that its factor of 2 reaches the fallback code but not the marked one. Without page
  // extras, the job's 306 and 70 are what is added to the image.
  instance.Set({{id::kDotSizeModes, {0x81}}, {ZUIDS32_ZU_SPECIAL_PRINT_MODE, {5}}, {id::kPageExtraDots, {}}});
  ASSERT_EQ(instance.Job({{0, 0, 0, 0, 100, 1}}), ZU_OK);
  // One dot of 0x8101 (volume 20), and a hundred of 0x8102, which go to 0x101 (volume 1, corrected by 2).
  EXPECT_THAT(instance.Amounts(), ElementsAre(306 / 2, 20 + 200 + 70));
}

TEST_F(InkCalculator, TheDefaultInkWeightServesAllInks) {
  const Instance instance = Create(FullPrinter().Ints(id::kInkWeights, {}).Ints(0x02010003, {6}));
  instance.Set(FullConditions());
  ASSERT_EQ(instance.Job(), ZU_OK);
  // Dividing by 3 and by 2 takes the printer's own weights out of the sums, and 6 puts the default
  // in: 3606 / 3 * 6 / 2 = 3606 and 730 / 2 * 6 = 2190.
  EXPECT_THAT(instance.Amounts(), ElementsAre((11 * 300 + 306) / 3 * 6 / 2, (11 * 60 + 70) / 2 * 6));
}

TEST_F(InkCalculator, AmountsAreHundredthsRoundedHalfAwayFromZero) {
  const Instance instance = Create(PlainPrinter());
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {0, 1}}});
  // A small dot has volume 4, and an amount is volume / 1e9 / divisor, here with a divisor of 1.
  // The first is 12.5 hundredths and goes up to 13, the second 12.4 and goes down to 12. A double
  // holds 0.125 exactly, so the tie is a real one.
  ASSERT_EQ(instance.Job({{0, 0, 31'250'000, 0, 0, 31'000'000}}), ZU_OK);  // 0.125 and 0.124
  EXPECT_THAT(instance.Amounts(), ElementsAre(13, 12));

  instance.Set({{id::kInkDivisors, {-1, 1e9}}});
  // Rounding halves upwards would turn -12.5 into -12. The other count, 1e19, is beyond a signed
  // 64-bit integer, and 1e19 * 4 / 1e9 / 1e9 = 40.
  ASSERT_EQ(instance.Job({{0, 0, 31'250'000, 0, 0, 10'000'000'000'000'000'000u}}), ZU_OK);  // -0.125 and 40
  EXPECT_THAT(instance.Amounts(), ElementsAre(-13, 4000));
}

TEST_F(InkCalculator, AJobIsSummedInPlainDoublesAndInOneOrder) {
  // In (second + first) + third + image, a term of 4 is lost beside 2^56; with wider registers it would not be.
  const Instance instance = Create(PlainPrinter());
  // big * big = 2^54 dots of volume 4 make 2^56. Doubles lie 16 apart there, so adding 4 rounds
  // back to 2^56.
  const double big = 1 << 27;
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {0, 1}},
                {id::kInkDivisors, {1e-7, 1e-7}},
                {id::kJobExtraDots1, {big, big}},
                {id::kJobExtraRepeats1, {big}},
                {id::kJobExtraDots2, {1, 0}},
                {id::kJobExtraRepeats2, {1}},
                {id::kJobExtraDots3, {-big, -big}},
                {id::kJobExtraRepeats3, {big}}});
  ASSERT_EQ(instance.Job({{0, 0, 0, 0, 0, 1}}), ZU_OK);
  // Ink 0 computes (4 + 2^56) - 2^56 + 0 = 0; cancelling the large terms first would give 4. Ink 1
  // computes (0 + 2^56) - 2^56 + 4 = 4; adding the image before the cancelling would give 0.
  EXPECT_THAT(instance.Amounts(), ElementsAre(0, 4));
}

TEST_F(InkCalculator, AFailedPageKeepsItsDotsAndAFailedJobLosesItsPages) {
  // A divisor of 1e-7 makes the hundredths equal to the volume, so one small dot reads as 4.
  const Instance instance = Create(PlainPrinter().Doubles(id::kInkDivisors, {1e-7, 1e-7}));
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {0, 1}}, {ZUIDS32_ZU_IMAGE_SIZE_Y, {100}}});
  ASSERT_EQ(zu.StartJob(instance), ZU_OK);
  // An image length without a resolution cannot be turned into units, so the page fails, but its
  // dot has been counted by then.
  EXPECT_EQ(instance.Page({{0, 0, 1}}), ZU_ERR_ARGUMENT);
  instance.Set({{ZUIDS32_ZU_SOURCE_RESOLUTION_Y, {100}}});
  EXPECT_EQ(instance.Page({{0, 0, 10}}), ZU_OK);
  EXPECT_EQ(zu.EndJob(instance), ZU_OK);
  // (1 + 10) * 4 = 44 includes the dot of the failed page.
  EXPECT_THAT(instance.Amounts(), ElementsAre(44, 0));

  ASSERT_EQ(zu.StartJob(instance), ZU_OK);
  EXPECT_EQ(instance.Page({{0, 0, 100}}), ZU_OK);
  instance.Set({{id::kInkIds, {}}});
  // Without ink ids the job cannot be summed up. It is over all the same, since the next one can
  // start, and the amounts of the job before it stay readable.
  EXPECT_EQ(zu.EndJob(instance), ZU_ERR_RESOURCE);
  EXPECT_THAT(instance.Amounts(), ElementsAre(44, 0));

  instance.Set({{id::kInkIds, {0, 1}}});
  EXPECT_EQ(instance.Job({{0, 0, 2}}), ZU_OK);
  // 2 * 4 = 8, so the 100 dots of the failed job are gone.
  EXPECT_THAT(instance.Amounts(), ElementsAre(8, 0));
}

TEST_F(InkCalculator, AnUnknownInkWithoutCountsGetsZero) {
  const Instance instance = Create(FullPrinter());
  instance.Set(FullConditions());
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {10, 99}}});
  // The counts cover ink 10 alone, so there is nothing to add for the unknown ink 99 and the page
  // is accepted. Ink 10 gets 1 + 660 + 70 = 731.
  ASSERT_EQ(instance.Job({{0, 0, 1}}), ZU_OK);
  EXPECT_THAT(instance.Amounts(), ElementsAre(1 + 11 * 60 + 70, 0));
}

TEST_F(InkCalculator, ACallThatNamesAnUnknownInkAddsNothing) {
  const Instance instance = Create(FullPrinter());
  instance.Set(FullConditions());
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {10, 99}}});
  ASSERT_EQ(zu.StartJob(instance), ZU_OK);
  // The first call is refused as a whole: the 100 dots of ink 10 are dropped although that ink is
  // known and comes first. The second call still adds its dot, and the page still spends its extra
  // dots.
  EXPECT_EQ(instance.Page({{0, 0, 100, 5, 5, 5}, {0, 0, 1}}), ZU_ERR_RESOURCE);
  ASSERT_EQ(zu.EndJob(instance), ZU_OK);
  EXPECT_THAT(instance.Amounts(), ElementsAre(1 + 11 * 60 + 70, 0));
}

TEST_F(InkCalculator, AnInkThatTheHostLeavesOutMayHaveAnyDivisor) {
  const struct {
    std::vector<double> inkOrder;
    // Goes to ink 20, which none of the orders names, so the amounts of ink 10 must come out as
    // usual.
    double divisor;
  } cases[] = {{{10, 99}, 0}, {{10, 10}, INFINITY}, {{10, 10}, NAN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const Instance instance = Create(FullPrinter());
    instance.Set(FullConditions());
    instance.Set({{ZUIDS32_ZU_INK_ORDER, c.inkOrder}, {id::kInkDivisors, {1e-7, c.divisor}}});
    ASSERT_EQ(instance.Job({{0, 0, 1}}), ZU_OK);
    const int32_t ink10 = 1 + 11 * 60 + 70;
    // An ink named twice gets its full amount in both places, 731 and 731, although the dot was
    // counted in the first place alone.
    EXPECT_THAT(instance.Amounts(), ElementsAre(ink10, c.inkOrder[1] == 10 ? ink10 : 0));
  }
}

TEST_F(InkCalculator, AnInfiniteUnitLengthOrDivisorDividesToZero) {
  // Without dots, a job spends a page's extra dots r times: ((r * 300 + 306) / 2, r * 60 + 70).
  const auto repeated = [](int r) { return std::vector<int32_t>{(r * 300 + 306) / 2, r * 60 + 70}; };
  const struct {
    int32_t type;
    Settings settings;
    std::vector<int32_t> amounts;
  } cases[] = {
      // A unit of no resolution is infinitely long, so the image fills no unit of it: ceil(5 + 0 - 1) = 4 units, 2 to
      // an interval.
      {kDtf, {{id::kUnitResolutions, {0, 0}}, {id::kUnitAddends, {5, 0}}}, repeated(4 / 2)},
      {kLfp, {{id::kUnitResolutions, {0, 0}}}, repeated(0)},  // ceil(0) units
      // An interval holds floor(840 / inf) = 0 units, and the 22 units are then divided by 1.
      {kDtf, {{id::kModeFactors, {840, INFINITY, 280, 210, 168, 140, 120, 105}}}, repeated(22 / 1)},
      // The page is (13 + 127) / inf = 0 wide.
      {kLfp, {{id::kWidthDivisors, {INFINITY, 0.5}}}, repeated(0)},
      // Ink 20's volume is divided by infinity.
      {kDtf, {{id::kInkDivisors, {1e-7, INFINITY}}}, {0, 11 * 60 + 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const Instance instance = Create(FullPrinterOfType(c.type));
    instance.Set(FullConditions());
    instance.Set(c.settings);
    EXPECT_EQ(instance.Job(), ZU_OK);
    EXPECT_EQ(instance.Amounts(), c.amounts);
  }
}

using InkCalculatorLog = LoggingModuleTest;

TEST_F(InkCalculatorLog, UnusableDataGivesItsResultAndItsLine) {
  const Setting unit8 = {ZUIDS32_ZU_PRINT_UNIT, {8}};
  // Messages give parameter ids in decimal: 33947654 is 0x02060006, and 33619970 is 0x02010002.
  const std::string modeFactors = "size mismatch between 33947654, 33619992, 33619989 and 33619990.";
  // The overflow cases stop at different steps. An addend of INT32_MAX gives ceil(2147483647 +
  // 20.25 - 1) = 2147483667, too large at once. 1 << 30 gives 1073741844, which fits until
  // printing in one direction doubles it to 2147483688.
  const struct {
    int32_t type;
    Settings settings;
    ZuResult result;
    std::string text;  // none is logged for -1
  } cases[] = {
      {kDtf, {{id::kInkIds, {}}}, 1, "33619970 is empty."},
      {kDtf, {{id::kDotSizeModes, {}}}, 1, "33619973 is empty."},
      {kDtf, {{id::kDotVolumes, {}}}, 1, "33947652 is empty."},
      {kDtf, {{id::kExtraDotCodes, {}}}, 1, "33619975 is empty."},
      {kDtf, {{id::kInkWeights, {}}}, 1, "33619971 is empty."},
      {kDtf, {{id::kUnitResolutions, {}}}, 1, "33619985 is empty."},
      {kDtf, {{id::kModeFactors, {}}}, 1, "33947654 is empty."},
      {kLfp, {{id::kWidthDivisors, {}}}, 1, "33947656 is empty."},
      {kDtf, {{ZUIDS32_ZU_INK_ORDER, {}}}, 1, "16842755 is empty or size mismatch to 33619970."},
      {kDtf, {{id::kInkDivisors, {1, 1, 1}}}, 1, "33947649 is empty or size mismatch to 33619970."},
      {kDtf, {{ZUIDS32_ZU_INK_ORDER, {10, 99}}}, 1, ""},
      {kDtf, {{ZUIDS32_ZU_SOURCE_RESOLUTION_Y, {}}}, 2, "Source resolution y is not set."},
      {kLfp, {{ZUIDS32_ZU_SOURCE_RESOLUTION_X, {0}}}, 2, "Source resolution x is not set."},

      // Undersized tables.
      {kDtf, {{id::kPrintUnits, {1, 2, 3, 7}}}, 1, "size mismatch between 33619986 and 33619983."},
      {kDtf, {{id::kPageExtraDots, {1, 2, 10}}}, 1, "size mismatch between 33619976 and 33619975."},
      {kDtf, {{id::kJobExtraDots3, {1}}}, 1, "size mismatch between 33619979 and 33619975."},
      {kDtf, {{id::kModeFactors, {1, 1, 1, 1, 1, 1, 1}}}, 1, modeFactors},
      {kDtf, {{id::kModeFactors, {1}}, {id::kSpecialModes, {}}}, 1, modeFactors},
      {kDtf, {{id::kPrintUnits, {1, 2, 7}}}, -1},
      {kDtf, {{id::kDotCodes, {}}}, -1},
      {kDtf, {{id::kDotVolumes, {1, 2}}}, -1},
      {kDtf, {{id::kInkFactors, {1}}}, -1},
      {kDtf, {{id::kInkWeights, {1}}}, -1},
      {kDtf, {unit8, {id::kUnitAddends, {2}}}, -1},
      {kDtf, {unit8, {id::kUnitDotSizeModes, {1}}}, -1},
      {kLfp, {{ZUIDS32_ZU_PRINT_VSD, {2}}, {id::kWidthDivisors, {1}}}, -1},

      // Numbers that make no amount.
      {kDtf, {{id::kUnitLengths, {0, 0}}}, 1, "cannot divide by 0."},
      {kDtf, {{id::kModeFactors, {0, 0, 0, 0, 0, 0, 0, 0}}}, 1, "cannot divide by 0."},
      {kDtf, {{id::kInkDivisors, {1, 0}}}, 1, "cannot divide by 0."},
      {kLfp, {{id::kUnitLengths, {0, 0}}}, 1, "cannot divide by 0."},
      {kLfp, {{id::kWidthDivisors, {0}}}, 1, "cannot divide by 0."},
      {kLfp, {{id::kPageExtraInterval, {}}}, 1, "cannot divide by 0."},
      {kDtf, {{id::kInkFactors, {1, NAN}}}, 1, "nan does not fit a 32-bit integer."},
      {kDtf, {{id::kPageExtraInterval, {420 * 0x1p31}}}, 1, "2147483648 does not fit a 32-bit integer."},
      {kDtf, {{id::kUnitAddends, {INT32_MAX}}}, 1, "2147483667 does not fit a 32-bit integer."},
      {kDtf,
       {{id::kUnitAddends, {1 << 30}}, {ZUIDS32_ZU_PRINT_BI_DIRECTION, {0}}},
       1,
       "2147483688 does not fit a 32-bit integer."},
      {kLfp, {{id::kLengthStep, {-INFINITY}}}, 1, "-inf does not fit a 32-bit integer."},
      {kLfp, {{id::kPageExtraInterval, {0x1p-20}}}, 1, "3376414720 does not fit a 32-bit integer."},  // 23 * 140 * 2^20
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const Instance instance = Create(FullPrinterOfType(c.type));
    instance.Set(FullConditions());
    instance.Set(c.settings);
    // Dots of both inks in the three sizes, so that a table too short for one of them is noticed.
    EXPECT_EQ(instance.Job({{1, 1, 1, 1, 1, 1}}), c.result);
    // Read even when the messages are not compared, so that a line of this case cannot satisfy a
    // later one.
    const std::vector<std::string> messages = log.NewMessages();
    if (c.result != ZU_ERR_UNKNOWN) {
      EXPECT_THAT(messages, HasError(c.result, c.text));
    }
  }
}

TEST_F(InkCalculatorLog, AFallbackIsLoggedAndTheJobGoesOn) {
  // The first three cases keep the usual 23 * 140 / 840 = 3 repeats. Without an image width, 23 *
  // 13 / 840 = 0, and without a length, 2 * 140 / 840 = 0. The 512 in the last message is the code
  // 0x200.
  const struct {
    Setting setting;
    std::string message;
    int repeats;
  } cases[] = {
      {{ZUIDS32_ZU_PRINT_UNIT, {}}, "[warn] 16842757 is not set. consider as 0.", 3},
      {{ZUIDS32_ZU_PRINT_UNIT, {-9}}, "[warn] not support unit -9.", 3},
      {{ZUIDS32_ZU_PRINT_VSD, {3}}, "[warn] 16842761:3 is invalid. Regard as 1.", 3},
      {{ZUIDS32_ZU_IMAGE_SIZE_X, {}}, "[warn] 16842764 is not set. consider as 0.", 0},
      {{ZUIDS32_ZU_IMAGE_SIZE_Y, {-1}}, "[warn] 16842765 is not set. consider as 0.", 0},
      {{id::kDotCodes, {0x101, 0x102, 0x103, 0x200, 0x202, 0x203, 0x8101}}, "[error] Not support dotSize 512", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Instance instance = Create(FullPrinterOfType(kLfp));
    instance.Set(FullConditions());
    instance.Set({c.setting});
    EXPECT_EQ(instance.Job({{0, 0, 0, 1, 0, 0}}), ZU_OK);
    // The image is one large dot of ink 10 with volume 5, so three repeats give (900 + 306) / 2 =
    // 603 and 5 + 180 + 70 = 255.
    EXPECT_THAT(instance.Amounts(), ElementsAre((c.repeats * 300 + 306) / 2, 5 + c.repeats * 60 + 70));
    EXPECT_THAT(log.NewMessages(), Contains(c.message));
  }
}

}  // namespace
}  // namespace zukora::test
