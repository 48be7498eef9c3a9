// The ids under which a resource file describes its printer. Ids 0x..01.... hold int32 values, 0x..06.... doubles.
//
// A table "by A and B" has one row for each value of list A, with one column for each value of list B. A key that is
// not in its list takes the first place.
#pragma once

#include <zukora/zukora.h>

namespace zukora::id {

constexpr ZuParamId kLowestVersion = 0x01010012;   // of the module that can use this resource
constexpr ZuParamId kCalculatorType = 0x01010013;  // 0 or absent: DTF; 1: LFP

// ---- Inks ----

constexpr ZuParamId kInkIds = 0x02010002;
constexpr ZuParamId kInkDivisors = 0x02060001;  // by ink: amount = volume / 1e9 / divisor

// ---- The image's dots ----

constexpr ZuParamId kDotSizeModes = 0x02010005;  // the valid ones; the first is the fallback
constexpr ZuParamId kDotCodes = 0x02010004;      // dot-size mode * 256 + dot size (1 to 3); + 0x8000: no correction
constexpr ZuParamId kDotVolumes = 0x02060004;    // by dot code and ink
constexpr ZuParamId kInkFactors = 0x02060009;    // by ink; ones when absent
constexpr ZuParamId kSpecialModes = 0x02010016;  // the values of ZUIDS32_ZU_SPECIAL_PRINT_MODE
constexpr ZuParamId kDotSizeCorrections = 0x02060007;  // by special mode and dot size; ones when absent

// ---- Extra dots: those spent besides the image's, at intervals within a page and on three occasions in a job ----

constexpr ZuParamId kExtraDotCodes = 0x02010007;
constexpr ZuParamId kInkWeights = 0x0201001D;        // by ink: multiplies its extra dots
constexpr ZuParamId kDefaultInkWeight = 0x02010003;  // for every ink, when kInkWeights is absent
constexpr ZuParamId kPageExtraDots = 0x02010008;     // by extra dot code and ink, as are the next three; or absent
constexpr ZuParamId kJobExtraDots1 = 0x02010009;
constexpr ZuParamId kJobExtraDots2 = 0x0201000A;
constexpr ZuParamId kJobExtraDots3 = 0x0201000B;
constexpr ZuParamId kJobExtraRepeats1 = 0x0201000C;  // how often a job spends kJobExtraDots1; 0 when absent
constexpr ZuParamId kJobExtraRepeats2 = 0x0201000D;
constexpr ZuParamId kJobExtraRepeats3 = 0x0201000E;
constexpr ZuParamId kPageExtraInterval = 0x02060005;  // the work between two spendings of kPageExtraDots

// ---- Print units: the steps in which a page's length is printed. Each table is by print unit. ----

constexpr ZuParamId kPrintUnits = 0x0201000F;   // the values of ZUIDS32_ZU_PRINT_UNIT
constexpr ZuParamId kUnitLengths = 0x02010014;  // in dots of the unit's resolution
constexpr ZuParamId kUnitResolutions = 0x02010011;
constexpr ZuParamId kPreferredUnitResolutions = 0x0201001A;  // when present, in place of kUnitResolutions
constexpr ZuParamId kUnitDotSizeModes = 0x0201001B;          // when present, in place of ZUIDS32_ZU_PRINT_VSD

// ---- DTF only ----

constexpr ZuParamId kUnitAddends = 0x02010013;   // by print unit: added to a page's number of units; 2 when absent
constexpr ZuParamId kUnitModeKeys = 0x02010012;  // by print unit: one of kModeKeys
constexpr ZuParamId kModeKeys = 0x02010018;
constexpr ZuParamId kRates = 0x02010015;        // the values of ZUIDS32_ZU_CRS_RATE
constexpr ZuParamId kModeFactors = 0x02060006;  // by special mode, mode key and rate: the work of one unit

// ---- LFP only ----

constexpr ZuParamId kLengthStep = 0x02060002;  // the image is longer by (kLengthStepCount - 1) such steps
constexpr ZuParamId kLengthStepCount = 0x0201001C;
constexpr ZuParamId kWidthAddend = 0x02060003;    // added to the image's width; 0 when absent
constexpr ZuParamId kWidthDivisors = 0x02060008;  // by dot-size mode: width / divisor is the work of one unit

}  // namespace zukora::id
