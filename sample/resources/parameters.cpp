/*
 * Builds the parameter definitions of the sample printer from the list in parameters.inc. Small
 * functions such as Int, Maybe and List describe a type with its default and checks, and Define
 * joins that to a name, ids and access. Parameters expands the list inside its own body, so
 * entries can use the helpers here and its inks argument.
 */
#include <tavo/tavo.h>

#include <limits>
#include <numeric>

#include "sample/resources/tables.h"

namespace tavo::sample {
namespace {

using pmi::Between;
using pmi::OneOf;
using pmi::Type;

// At 600 dpi, 3 / 25.4 * 600 is 70.9, rounded up.
constexpr int32_t kMargin = 71;  // 3 mm
constexpr int32_t kPathSize = 260;

const Ints kInkSetCodes = {TAVO_CODE_INKSET_ALL, TAVO_CODE_INKSET_COLOR, TAVO_CODE_INKSET_TINTED_WHITE};
const Ints kOtherChannelCodes = {TAVO_CODE_RGB, TAVO_CODE_CMYK,        TAVO_CODE_CMYK_PLUS,
                                 TAVO_CODE_CCC, TAVO_INK_COMPOSED_5TH, TAVO_INK_COMPOSED_6TH};
const Ints kDataTypes = {TAVO_DATA_RGB,     TAVO_DATA_RGB_16,     TAVO_DATA_CMYK,
                         TAVO_DATA_CMYK_16, TAVO_DATA_INK_DIRECT, TAVO_DATA_INK_DIRECT_16,
                         TAVO_DATA_MONO,    TAVO_DATA_MONO_16,    TAVO_HALFTONE_DIRECT};
const Ints kResolutionPairs = {600, 600, 300, 300, 200, 200, 150, 150, 600, 300, 300, 600};
const Ints kSpoolTypes = {TAVO_SPOOL_LINE_RECORDS,     TAVO_SPOOL_FIXED_LINES, TAVO_SPOOL_DIRECT_RASTER,
                          TAVO_SPOOL_INTERLEAVE,       TAVO_SPOOL_INK_PLANES,  TAVO_SPOOL_DOT_PLANES,
                          TAVO_SPOOL_INTERLEAVE_TAGGED};
// The same as kSpoolTypes but for TAVO_SPOOL_DIRECT_RASTER.
const Ints kDotSpoolTypes = {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES, TAVO_SPOOL_INTERLEAVE,
                             TAVO_SPOOL_INK_PLANES,   TAVO_SPOOL_DOT_PLANES,  TAVO_SPOOL_INTERLEAVE_TAGGED};

Ints Joined(Ints first, const Ints& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Gives 1, 2, 3, 4 for 4 and an empty list for 0. The argument sizes the vector, so it must not be
// negative.
Ints CountUpTo(int32_t last) {
  Ints numbers(last);
  std::iota(numbers.begin(), numbers.end(), 1);
  return numbers;
}

// The head has one row of nozzles for each ink.
Ints NozzleRows(const Ints& inks) { return CountUpTo(static_cast<int32_t>(inks.size())); }

// ---- The kinds of definition ----

struct Kind {
  Type type;
  pmi::Value defaults;
  pmi::ValueCheck values;
  std::vector<pmi::Range> counts;
};

pmi::ValueCheck NotNegative() { return Between(0, std::numeric_limits<int32_t>::max()); }

Kind Int(int32_t value, pmi::ValueCheck check = {}) { return {Type::Int, value, std::move(check)}; }
Kind Long() { return {Type::Long}; }
Kind Flag(bool value) { return {Type::Bool, value}; }
// A single integer that may be missing: a list whose count is held to 1, while Define allows it to
// be empty.
Kind Maybe(pmi::Value value = {}, pmi::ValueCheck check = {}) {
  return {Type::Ints, std::move(value), std::move(check), {{1, 1}}};
}
Kind List(const Ints& values = {}, pmi::ValueCheck check = {}) { return {Type::Ints, values, std::move(check)}; }
Kind Bytes() { return {Type::Bytes}; }
Kind Text(int32_t size) { return {Type::Text, {}, {}, {{1, size}}}; }
Kind Path() { return Text(kPathSize); }

pmi::Param Define(const char* name, int32_t id, int32_t publicId, pmi::Access access, const Kind& kind) {
  // Every parameter may be empty, whatever its kind says about counts.
  return {id, name, kind.type, access, kind.defaults, kind.values, kind.counts, pmi::Empty::Allowed, publicId};
}

}  // namespace

// Works on its own copy and keeps the order of the inks that remain. Cyan, white, black becomes
// cyan, black.
Ints ColorInks(Ints inks) {
  for (const int32_t other : {TAVO_INK_SPECIAL, TAVO_INK_WHITE, TAVO_INK_EXTRA, TAVO_INK_DERIVED}) {
    std::erase(inks, other);
  }
  return inks;
}

std::vector<pmi::Param> Parameters(const Ints& inks) {
  std::vector<pmi::Param> all;
// The variable arguments let a kind contain commas, even inside braces, where the preprocessor
// would split it. The entry's name also becomes the parameter's text name, so renaming an entry
// changes both.
#define PARAM(name, id, publicId, access, ...) all.push_back(Define(#name, id, publicId, pmi::access, __VA_ARGS__));
#include "sample/resources/parameters.inc"
#undef PARAM
  return all;
}

}  // namespace tavo::sample
