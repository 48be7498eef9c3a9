#include "tests/inkamount/module.h"

#include <stdexcept>

namespace zukora::test {
namespace {

ZuResult FirstFailure(ZuResult earlier, ZuResult later) { return earlier != ZU_OK ? earlier : later; }

}  // namespace

ZuResult Module::TryCreate(const std::string& path) const {
  int untouched;
  ZuHandle handle = &untouched;
  const ZuResult result = CreateInstance(&handle, path.c_str());
  EXPECT_EQ(handle == &untouched, result != ZU_OK);
  if (result == ZU_OK) DeleteInstance(handle);
  return result;
}

Instance::Instance(const Module& zu, const std::string& path) : zu_(zu) {
  const ZuResult result = zu.CreateInstance(&handle_, path.c_str());
  if (result != ZU_OK) throw std::runtime_error("ZuCreateInstance gave " + std::to_string(result));
}

void Instance::Set(const Settings& settings) const {
  for (const Setting& setting : settings) {
    const auto count = static_cast<int32_t>(setting.values.size());
    if (ZU_VALUE_TYPE(setting.id) == ZU_TYPE_DOUBLE) {
      EXPECT_EQ(zu_.SetValue(handle_, setting.id, setting.values.data(), count), ZU_OK);
    } else {
      const std::vector<int32_t> ints(setting.values.begin(), setting.values.end());
      EXPECT_EQ(zu_.SetValue(handle_, setting.id, ints.data(), count), ZU_OK);
    }
  }
}

std::vector<int32_t> Instance::Ints(ZuParamId id) const {
  int32_t count = 0;
  EXPECT_EQ(zu_.GetValue(handle_, id, nullptr, &count), ZU_OK);
  std::vector<int32_t> values(count);
  EXPECT_EQ(zu_.GetValue(handle_, id, values.data(), &count), ZU_OK);
  return values;
}

ZuResult Instance::Page(const Counts& counts) const {
  ZuResult result = zu_.StartPage(handle_);
  for (const std::vector<uint64_t>& list : counts) {
    const auto inkCount = static_cast<int32_t>(list.size() / ZU_COUNTS_PER_INK);
    result = FirstFailure(result, zu_.AddDotCount(handle_, inkCount, list.data()));
  }
  return FirstFailure(result, zu_.EndPage(handle_));
}

ZuResult Instance::Job(const Counts& counts) const {
  ZuResult result = zu_.StartJob(handle_);
  result = FirstFailure(result, Page(counts));
  return FirstFailure(result, zu_.EndJob(handle_));
}

InkResourceWriter PlainPrinter() {
  return InkResourceWriter()
      .Ints(id::kInkIds, {0, 1})
      .Doubles(id::kInkDivisors, {1, 1})
      .Ints(id::kDotSizeModes, {1})
      .Ints(id::kDotCodes, {0x101, 0x102, 0x103})
      .Doubles(id::kDotVolumes, {4, 4, 8, 8, 12, 12})
      .Ints(id::kExtraDotCodes, {0x101})
      .Ints(id::kDefaultInkWeight, {1})
      .Ints(id::kPrintUnits, {0})
      .Ints(id::kUnitLengths, {360})
      .Ints(id::kUnitResolutions, {360})
      .Ints(id::kUnitModeKeys, {0})
      .Doubles(id::kModeFactors, {1});
}

// With bare ids, so that these tests also hold the named ones to their numbers.
InkResourceWriter FullPrinter() {
  return InkResourceWriter()
      .Ints(0x02010002, {10, 20})
      .Doubles(0x02060001, {1e-7, 2e-7})  // the results are ink 10's volume and half of ink 20's
      .Doubles(0x02060009, {1, 2})        // ink 20's image dots count twice
      .Ints(0x02010005, {1, 2})
      .Ints(0x02010004, {0x101, 0x102, 0x103, 0x201, 0x202, 0x203, 0x8101})
      .Doubles(0x02060004, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 30})
      .Ints(0x02010016, {0, 5})
      .Doubles(0x02060007, {1, 1, 1, 2, 3})  // special mode 5 corrects sizes 1 to 3 by 2, 3 and (past the end) 1

      // Extra dots of the volumes (20, 30) and (1, 2), weighted (2, 3).
      .Ints(0x02010007, {0x8101, 0x101})
      .Ints(0x0201001D, {2, 3})
      // Each time in a page: (1 * 20 + 10 * 1) * 2 = 60 and (2 * 30 + 20 * 2) * 3 = 300.
      .Ints(0x02010008, {1, 2, 10, 20})
      .Doubles(0x02060005, {840})
      // In a job: (1 * 20 * 1 + 5 * 1 * 3) * 2 = 70 and (1 * 30 * 2 + 7 * 2 * 3) * 3 = 306.
      .Ints(0x02010009, {1, 0, 0, 0})
      .Ints(0x0201000A, {0, 1, 0, 0})
      .Ints(0x0201000B, {0, 0, 5, 7})
      .Ints(0x0201000C, {1})
      .Ints(0x0201000D, {2})
      .Ints(0x0201000E, {3})

      // Unit 7 is an inch long, unit 8 half an inch.
      .Ints(0x0201000F, {7, 8})
      .Ints(0x02010014, {360, 360})
      .Ints(0x02010011, {360, 720})

      // DTF: an interval of 840 holds 1, 2, ... 8 units.
      .Ints(0x02010012, {40, 41})
      .Ints(0x02010018, {40, 41})
      .Ints(0x02010015, {50, 100})
      .Doubles(0x02060006, {840, 420, 280, 210, 168, 140, 120, 105})

      // LFP: two inches longer and 13 mm wider; in dot-size mode 2 the width counts twice.
      .Doubles(0x02060002, {25.4})
      .Ints(0x0201001C, {3})
      .Doubles(0x02060003, {13})
      .Doubles(0x02060008, {1, 0.5});
}

// An image 127 mm wide and 20.25 inches long. A page spends its extra dots
//   DTF: ceil(2 + 20.25 - 1) = 22 units, 2 to an interval: 11 times;
//   LFP: ceil(20.25 + 2) = 23 units, 23 * (13 + 127) / 840: 3 times.
Settings FullConditions() {
  return {{ZUIDS32_ZU_INK_ORDER, {20, 10}},
          {ZUIDS32_ZU_PRINT_UNIT, {7}},
          {ZUIDS32_ZU_PRINT_VSD, {1}},
          {ZUIDS32_ZU_SPECIAL_PRINT_MODE, {}},
          {ZUIDS32_ZU_PRINT_BI_DIRECTION, {1}},
          {ZUIDS32_ZU_IMAGE_SIZE_X, {1000}},
          {ZUIDS32_ZU_SOURCE_RESOLUTION_X, {200}},
          {ZUIDS32_ZU_IMAGE_SIZE_Y, {2025}},
          {ZUIDS32_ZU_SOURCE_RESOLUTION_Y, {100}}};
}

testing::Matcher<std::vector<std::string>> HasError(ZuResult code, const std::string& text) {
  return testing::Contains("[error] Error Code:" + std::to_string(static_cast<uint32_t>(code)) + ", What:" + text);
}

}  // namespace zukora::test
