// Writes resource files for the ink-amount module. inkamount/resource_ids.h says what each table holds.
//
// The least that works, for two inks whose dots of sizes 1, 2 and 3 have the volumes 4, 8 and 12:
//
//   namespace id = zukora::id;
//   const std::vector<uint8_t> file = InkResourceWriter()
//       .Ints(id::kInkIds, {0, 1})  // the host's ZUIDS32_ZU_INK_ORDER must list exactly these, in any order
//       .Doubles(id::kInkDivisors, {1, 1})
//       .Ints(id::kDotSizeModes, {1})
//       .Ints(id::kDotCodes, {0x101, 0x102, 0x103})
//       .Doubles(id::kDotVolumes, {4, 4, 8, 8, 12, 12})
//       // Required even of a printer that spends no extra dots:
//       .Ints(id::kExtraDotCodes, {0x101})
//       .Ints(id::kDefaultInkWeight, {1})
//       .Ints(id::kPrintUnits, {0})
//       .Ints(id::kUnitLengths, {360})
//       .Ints(id::kUnitResolutions, {360})
//       .Ints(id::kUnitModeKeys, {0})
//       .Doubles(id::kModeFactors, {1})
//       .Build();
//
// With it, an ink's ZUIDS32_ZU_INK_AMOUNT is round(the sum of its dots' volumes / 1e9 / its divisor * 100): volumes in
// picolitres and divisors of 1 give hundredths of a millilitre, divisors of 0.001 hundredths of a microlitre. The first
// of an ink's three counts in ZuAddDotCount is that of dot size 3.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "inkamount/resource_ids.h"

namespace tavo::sample {

class InkResourceWriter {
 public:
  enum class Type : uint8_t { Int32, Int32Too, Byte, Char, Float, Double };

  // Each adds one entry, of at most 255 values (else std::length_error). In the module a later entry replaces an
  // earlier one of the same id, and one without values erases it.
  InkResourceWriter& Ints(ZuParamId id, const std::vector<int32_t>& values) { return Add(id, Type::Int32, values); }
  InkResourceWriter& Doubles(ZuParamId id, const std::vector<double>& values) { return Add(id, Type::Double, values); }

  template <typename T>
  InkResourceWriter& Add(ZuParamId id, Type type, const std::vector<T>& values) {
    return AddEntry(id, type, sizeof(T), std::as_bytes(std::span(values)));
  }

  // The whole file: header, directory, id table, entries and digest, in this order and without gaps.
  std::vector<uint8_t> Build(std::endian order = std::endian::little) const;

 private:
  struct Entry {
    ZuParamId id;
    Type type;
    size_t valueSize;
    std::vector<std::byte> values;  // in this machine's byte order
  };

  InkResourceWriter& AddEntry(ZuParamId id, Type type, size_t valueSize, std::span<const std::byte> values);

  std::vector<Entry> entries_;
};

}  // namespace tavo::sample
