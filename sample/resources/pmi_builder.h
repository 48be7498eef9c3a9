// Makes print-mode index files, and the other small TDFF resources, from descriptions that read like tables:
//
//   using namespace tavo::sample::pmi;
//   WriteFile("printer.tdf", Build({
//       .params = {
//           // id   name         type        access       default     values              counts
//           {258,  "PM_INDEX",  Type::Ints, kReadWrite,  {},         AnyValue(),         {{1, 1}}},
//           {770,  "PRT_RES_X", Type::Int,  kReadOnly,   360,        OneOf({360, 720})},
//           {1555, "DENSITY",   Type::Ints, kReadWrite,  {512, 512}, Between(0, 2048),   {{1, 20}}},
//           {1282, "MODEL",     Type::Text, kReadWrite,  "Demo"},
//       },
//       .modes = {
//           {.index = 1, .own = {{770, 360}}, .colorReproductions = {1, 2}},
//           {.index = 2, .own = {{770, 720}}, .shared = {{1555, {600, 700}}}, .colorReproductions = {1}},
//       },
//       .infoIds = {770},
//       .rules = {{{.when = {{770, 720}}, .then = {{1555, {800, 800}}}}}},
//   }));
//
// A description that cannot be written throws std::runtime_error.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavo::sample::pmi {

using Image = std::vector<uint8_t>;

// The id of a parameter or an entry, given as a number or an enumerator.
struct Id {
  template <typename T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>) constexpr Id(T id) : value(static_cast<uint32_t>(id)) {}

  bool operator==(const Id&) const = default;

  uint32_t value;
};

// Elements of a TDFF type in host order, to be written just as they are, whatever the parameter's type.
struct Stored {
  uint32_t tdffType = 0;
  uint32_t count = 0;
  std::vector<uint8_t> bytes;

  bool operator==(const Stored&) const = default;
};

// Nothing, a number, a list of numbers or a text. Numbers take the width of the parameter that they are given for.
struct Value {
  using Integers = std::vector<int64_t>;
  using Reals = std::vector<double>;

  Value() = default;
  template <typename T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>) Value(T number) : integers{static_cast<int64_t>(number)} {}
  Value(std::initializer_list<int64_t> numbers) : integers(numbers) {}
  template <typename T>
  requires(std::is_integral_v<T>) Value(const std::vector<T>& numbers) : integers(numbers.begin(), numbers.end()) {}
  Value(double number) : reals{number} {}
  Value(Reals numbers) : reals(std::move(numbers)) {}
  Value(const char* text) : Value(std::string(text)) {}
  Value(const std::string& text);
  Value(Stored elements) : stored(std::move(elements)) {}

  bool operator==(const Value&) const = default;

  // At most one of them is in use.
  Integers integers;
  Reals reals;
  Stored stored;
};

// Bytes, for an entry that belongs to no parameter.
Stored StoredBytes(std::vector<uint8_t> bytes);

struct Setting {
  Id id;
  Value value;

  bool operator==(const Setting&) const = default;
};
using Settings = std::vector<Setting>;

enum class Type : int32_t {
  Int = 1,
  Bool = 2,
  Short = 5,
  Long = 6,
  Double = 7,
  Ints = -1,
  Bytes = -3,
  Text = -4,
  Shorts = -5,
  Longs = -6,
  Doubles = -7,
};

// What a host may do with a parameter.
enum Access : int32_t { kReadWrite = 0, kReadOnly = 1, kWriteOnly = 2, kInternal = 3 };

// Both ends are included.
struct Range {
  int32_t low;
  int32_t high;
};

struct ValueCheck {
  int32_t kind = 0;
  std::vector<Range> ranges;
  std::vector<int32_t> list;
};
inline ValueCheck AnyValue() { return {}; }
inline ValueCheck InRanges(std::vector<Range> ranges) { return {1, std::move(ranges), {}}; }
inline ValueCheck Between(int32_t low, int32_t high) { return InRanges({{low, high}}); }
inline ValueCheck OneOf(std::vector<int32_t> values) { return {2, {}, std::move(values)}; }
inline ValueCheck ExistingFile() { return {3, {}, {}}; }

enum class Empty { Allowed, Refused };

inline constexpr int32_t kNoPublicId = -1;

struct Param {
  Id id;
  std::string name;
  Type type = Type::Int;
  Access access = kReadWrite;
  Value defaults;  // when there is none, a scalar is 0 and an array is empty
  ValueCheck values;
  std::vector<Range> counts;  // how many values an array may have; any number when there are no ranges
  Empty empty = Empty::Allowed;
  std::optional<int32_t> publicId;  // the engine's built-in one when not given
};

// What a mode changes in a parameter's description. The engine heeds only a check that restricts something and a
// default that is not empty.
struct CustomParam {
  Id id;
  std::optional<Value> defaults;
  std::optional<ValueCheck> values;
  std::vector<Range> counts;
  Empty empty = Empty::Allowed;  // goes with `counts`
};

struct Mode {
  int32_t index = 0;                // 100000000 or more in a second index
  std::optional<int32_t> baseMode;  // in a second index: the main index's mode that supplies the other values
  std::optional<uint32_t> flags;    // when given, the mode is listed only if they have a bit of the mask

  // Modes with equal shared or extension values share one table. A mode cannot set 64-bit parameters.
  Settings own;
  Settings shared;
  Settings extension;
  std::vector<int32_t> colorReproductions;
  std::vector<CustomParam> custom;
};

struct Rule {
  Settings when;
  Settings then;
};
// The first rule of a group that matches is applied.
using RuleGroup = std::vector<Rule>;

// Any entry, by its path from the root.
struct Entry {
  std::vector<Id> path;
  Value value;
};

enum class Kind { Main, Second };

struct Index {
  Kind kind = Kind::Main;
  int32_t setId = 1;  // a second index must have the main index's
  std::optional<uint32_t> modeMask;

  // A later row for an id replaces an earlier one. A second index needs them only for the width of byte and 16-bit
  // values.
  std::vector<Param> params;
  std::vector<Mode> modes;

  // The parameters that a host may ask a mode for. Each needs a public id.
  std::vector<Id> infoIds;
  // The parameters that selecting a mode sets. When not given, they are those of `params` that any mode has a value
  // for, and the other modes of a main index get the parameter's default.
  std::optional<std::vector<Id>> valueIds;

  std::vector<RuleGroup> rules;
  // Written last, so they can replace an entry of the same type.
  std::vector<Entry> extra;
};

Image Build(const Index& index, std::endian order = std::endian::little);

// The halftone resource's tables for printing in one pass: for one output group, and the two for a split head. Numbers
// are written in 32 bits.
struct OnePassLayerTables {
  std::optional<Value> oneGroup;
  std::optional<Value> split0;
  std::optional<Value> split1;
};

Image BuildHalftoneResource(const OnePassLayerTables& tables = {});
Image BuildInterleaveResource();
// A document with any kind tag and any entries.
Image BuildResource(const std::string& kindTag, const std::vector<Entry>& entries = {},
                    std::endian order = std::endian::little);

// The name under which the engine looks for a second index.
inline constexpr char kSecondIndexFileName[] = "ztmc_pmi.tdf";

void WriteFile(const std::string& path, const Image& image);

}  // namespace tavo::sample::pmi
