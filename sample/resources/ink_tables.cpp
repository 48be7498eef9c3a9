#include "sample/resources/tables.h"

namespace tavo::sample {
namespace {

constexpr int32_t kSmall = kDotPicolitres[0];
constexpr int32_t kMedium = kDotPicolitres[1];
constexpr int32_t kLarge = kDotPicolitres[2];

// These two make either way of calculating end in hundredths of a microlitre.
constexpr double kModuleDivisor = 0.001;
constexpr int32_t kDropletUnitsPerPicolitre = 10000;

constexpr int32_t DotCode(int32_t mode, int32_t size) { return mode << 8 | size; }

// Sizes count from the largest dot down, and the only count of a one-bit page arrives as size 3.
constexpr struct {
  int32_t code;
  int32_t picolitres;
} kDots[] = {
    {DotCode(kThreeDotSizes, 1), kLarge}, {DotCode(kThreeDotSizes, 2), kMedium}, {DotCode(kThreeDotSizes, 3), kSmall},
    {DotCode(kOneDotSize, 1), 0},         {DotCode(kOneDotSize, 2), 0},          {DotCode(kOneDotSize, 3), kLarge},
};

}  // namespace

InkResourceWriter InkTables(const Ints& inks) {
  Ints codes;
  std::vector<double> volumes;
  for (const auto& dot : kDots) {
    codes.push_back(dot.code);
    volumes.insert(volumes.end(), inks.size(), dot.picolitres);
  }

  namespace id = zukora::id;
  return InkResourceWriter()
      .Ints(id::kInkIds, inks)
      .Doubles(id::kInkDivisors, std::vector<double>(inks.size(), kModuleDivisor))
      .Ints(id::kDotSizeModes, {kThreeDotSizes, kOneDotSize})
      .Ints(id::kDotCodes, codes)
      .Doubles(id::kDotVolumes, volumes)
      // The printer spends no ink besides the picture's, but the module wants these all the same.
      .Ints(id::kExtraDotCodes, {codes.front()})
      .Ints(id::kDefaultInkWeight, {1})
      .Ints(id::kPrintUnits, {0})
      .Ints(id::kUnitLengths, {kResolution})
      .Ints(id::kUnitResolutions, {kResolution})
      .Ints(id::kUnitModeKeys, {0})
      .Doubles(id::kModeFactors, {1});
}

Ints DropletVolumes(const Ints& inks, int32_t bitsPerDot) {
  const Ints volumes = bitsPerDot == 1 ? Ints{kLarge} : Ints{kLarge, kMedium, kSmall};
  Ints sizes;
  for (size_t i = 0; i < inks.size(); ++i) {
    for (const int32_t picolitres : volumes) sizes.push_back(picolitres * kDropletUnitsPerPicolitre);
  }
  return sizes;
}

}  // namespace tavo::sample
