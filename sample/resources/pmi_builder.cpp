/*
 * Turns descriptions of parameters, modes and rules into TDFF images in memory, and writes images
 * to disk. A value is first encoded as a type, a count and bytes in host order, then stored by
 * Document, which wraps the TDFF file and turns a failed result into an exception. IndexWriter
 * walks one Index in order: the general entries, the modes, the parameter descriptions, the rules
 * and last the extra entries. The smaller resources use Document directly. The byte order of the
 * result matters only when Document saves the image.
 */
#include "sample/resources/pmi_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "engine/core/os/byte_order.h"
#include "engine/core/os/text.h"
#include "engine/resources/pmi_ids.h"
#include "engine/resources/tdff/file.h"

namespace tavo::sample::pmi {
namespace {

void Check(TdffResult result, uint32_t id) {
  if (result != TDFF_OK) throw std::runtime_error(Format("cannot write entry %u: %s", id, TdffErrorName(result)));
}

template <typename Element, typename Numbers>
Stored Pack(TdffType type, const Numbers& numbers) {
  // The count is in elements and the buffer in bytes: three numbers packed as int16_t give a count
  // of 3 and 6 bytes.
  Stored stored{type, static_cast<uint32_t>(numbers.size()), Image(numbers.size() * sizeof(Element))};
  uint8_t* to = stored.bytes.data();
  // Store returns the position after what it wrote. For integers the cast keeps the low bits, so
  // 40000 packed as int16_t is stored as -25536.
  for (const auto number : numbers) to = Store(to, static_cast<Element>(number), std::endian::native);
  return stored;
}

// The writer has no 64-bit types, but a rational carries any eight bytes to the reader unchanged.
template <typename Numbers>
Stored PackAs(Type type, const Numbers& numbers) {
  // Int, Bool and Ints have no case of their own and take the 32-bit default.
  switch (type) {
    case Type::Bytes:
      return Pack<uint8_t>(TDFF_TYPE_U8, numbers);
    case Type::Text:
      return Pack<uint8_t>(TDFF_TYPE_TEXT, numbers);
    case Type::Short:
    case Type::Shorts:
      return Pack<int16_t>(TDFF_TYPE_S16, numbers);
    case Type::Long:
    case Type::Longs:
      return Pack<int64_t>(TDFF_TYPE_SRATIONAL, numbers);
    case Type::Double:
    case Type::Doubles:
      return Pack<double>(TDFF_TYPE_SRATIONAL, numbers);
    default:
      return Pack<int32_t>(TDFF_TYPE_S32, numbers);
  }
}

// Type 0 marks a value that holds numbers or nothing. A text counts as stored, because its
// constructor encodes it at once.
bool IsStored(const Value& value) { return value.stored.tdffType != 0; }

// For a parameter of the given type, or for none.
Stored Encode(const Value& value, std::optional<Type> type = std::nullopt) {
  // Elements that are already encoded ignore the requested type. A value with nothing in it
  // reaches the last line and becomes zero elements of the parameter's type, or of 32 bits when
  // there is none.
  if (IsStored(value)) return value.stored;
  if (!value.reals.empty()) return PackAs(type.value_or(Type::Doubles), value.reals);
  return PackAs(type.value_or(Type::Ints), value.integers);
}

// The engine takes a mode's value only from words or a text, and hands the parameter as many elements as there are
// words. So narrower elements travel packed at the start of as many words.
Stored EncodeForMode(const Setting& setting, std::optional<Type> type) {
  Stored stored = Encode(setting.value, type);
  if (IsStored(setting.value) || stored.tdffType == TDFF_TYPE_TEXT) return stored;
  const size_t size = stored.count * sizeof(int32_t);
  // Three 16-bit numbers take 6 bytes and are padded with zeros to 12, with the count still 3. One
  // 64-bit number needs 8 bytes where its single word has 4, so it is refused; an empty list
  // passes for any width.
  if (stored.bytes.size() > size) Check(TDFF_ERR_NOTSUPPORT, setting.id.value);
  stored.tdffType = TDFF_TYPE_S32;
  stored.bytes.resize(size);
  return stored;
}

// Flattens the ranges into pairs: {1, 4} and {8, 9} become 1, 4, 8, 9.
std::vector<int32_t> Ends(const std::vector<Range>& ranges) {
  std::vector<int32_t> ends;
  for (const Range& range : ranges) ends.insert(ends.end(), {range.low, range.high});
  return ends;
}

std::vector<uint32_t> Numbers(const std::vector<Id>& ids) {
  std::vector<uint32_t> numbers;
  for (const Id id : ids) numbers.push_back(id.value);
  return numbers;
}

Value DefaultOf(const Param& param) {
  // The enumerators of scalar types are positive and those of lists and text are negative, so the
  // sign tells whether a missing default becomes 0 or stays empty.
  const bool isScalar = static_cast<int32_t>(param.type) > 0;
  return isScalar && param.defaults == Value() ? Value(0) : param.defaults;
}

// Looks only at the three settings tables. The mode's colorReproductions do not count, since
// WriteMode makes a setting of them later.
bool Holds(const Mode& mode, Id id) {
  const auto isIn = [&](const Settings& table) { return std::ranges::find(table, id, &Setting::id) != table.end(); };
  return isIn(mode.own) || isIn(mode.shared) || isIn(mode.extension);
}

class Document {
 public:
  explicit Document(std::string_view kindTag) {
    // The file must be created before the first entry, the kind tag, can be set.
    Check(file_.Create(), PMIID_KIND);
    Set({PMIID_KIND}, std::string(kindTag));
  }

  void Set(const TdffIdPath& path, const Value& value) {
    const Stored stored = Encode(value);
    const TdffType type{stored.tdffType};
    // A caller can supply a Stored whose count promises more than its bytes hold. Four 32-bit
    // elements with only 8 bytes are refused here, before SetValue could read past the buffer.
    const bool isComplete = TdffByteSize(type, stored.count) <= stored.bytes.size();
    // An empty vector's data() may be null, so an entry without elements gets its pointer from the
    // library.
    const void* const data = stored.count > 0 ? stored.bytes.data() : TdffEmptyData(type);
    Check(isComplete ? file_.SetValue(path, type, stored.count, data) : TDFF_ERR_PARAM, path.Last());
  }

  void Set(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
      TdffIdPath path;
      for (const Id id : entry.path) path = path.Then(id.value);
      // Without any id there is no entry to set and no last id to name in an error.
      if (path.IsEmpty()) throw std::runtime_error("an entry needs a path");
      Set(path, entry.value);
    }
  }

  // Writes the directory as a zero-filled field, so that it is present even if nothing is put into
  // it afterwards.
  void MakeDirectory(const TdffIdPath& path) {
    Set(path, Stored{TDFF_TYPE_DIR, kTdffFieldSize, Image(kTdffFieldSize)});
  }

  Image Save(std::endian order) {
    Image image;
    Check(file_.SaveToImage(image, order == std::endian::big ? kTdffBigEndian : kTdffLittleEndian), PMIID_KIND);
    return image;
  }

 private:
  TdffFile file_;
};

// Good for one Write, because the document and the lists of written tables fill up as it runs. It
// refers to the caller's Index, which must stay alive and unchanged meanwhile: rows are told apart
// by their addresses.
class IndexWriter {
 public:
  explicit IndexWriter(const Index& index)
      : index_(index),
        document_(KindTag(index.kind == Kind::Main ? ResourceKind::MainIndex : ResourceKind::SecondIndex)) {}

  Image Write(std::endian order) {
    document_.Set({PMIID_SET_ID}, index_.setId);
    if (index_.modeMask) document_.Set({PMIID_MODE_MASK}, *index_.modeMask);

    const std::vector<Id> valueIds = index_.valueIds ? *index_.valueIds : IdsThatModesSet();
    document_.Set({PMIID_MODES, PMIID_INFO_IDS}, Numbers(index_.infoIds));
    document_.Set({PMIID_MODES, PMIID_VALUE_IDS}, Numbers(valueIds));
    document_.MakeDirectory({PMIID_MODES, PMIID_MODE_TABLE});
    // Gaps are filled only with the list computed here. For ids that the caller listed, or in a
    // second index, a mode is written with just its own values.
    const bool fillsGaps = index_.kind == Kind::Main && !index_.valueIds;
    for (const Mode& mode : index_.modes) WriteMode(fillsGaps ? WithDefaults(mode, valueIds) : mode);

    document_.MakeDirectory({PMIID_PARAM_INFO, PMIID_PARAM_INFO_TABLE});
    for (const Param& param : index_.params) WriteParam(param);

    document_.MakeDirectory({PMIID_PARAM_RULES});
    // A group's position is its id, counting from 0, so reordering the groups renumbers them.
    for (size_t id = 0; id < index_.rules.size(); ++id) WriteRuleGroup({PMIID_PARAM_RULES, id}, index_.rules[id]);

    document_.Set(index_.extra);
    return document_.Save(order);
  }

 private:
  // A later description of a parameter replaces an earlier one.
  const Param* FindParam(Id id) const {
    // Searching from the back finds the last row for an id. The result points into index_.params,
    // so callers can compare it with a row's address to see whether that row was replaced.
    const auto found =
        std::find_if(index_.params.rbegin(), index_.params.rend(), [&](const Param& param) { return param.id == id; });
    return found != index_.params.rend() ? &*found : nullptr;
  }

  std::optional<Type> TypeOf(Id id) const {
    const Param* const param = FindParam(id);
    return param ? std::optional(param->type) : std::nullopt;
  }

  std::vector<Id> IdsThatModesSet() const {
    std::vector<Id> ids;
    for (const Param& param : index_.params) {
      const bool isSet = std::ranges::any_of(index_.modes, [&](const Mode& mode) { return Holds(mode, param.id); });
      // Only the row in force is taken, so an id with two rows is listed once, at the later row's
      // place.
      if (isSet && FindParam(param.id) == &param) ids.push_back(param.id);
    }
    return ids;
  }

  Mode WithDefaults(Mode mode, const std::vector<Id>& ids) const {
    for (const Id id : ids) {
      // Each id must have a row in params, as those from IdsThatModesSet do. If one mode sets 770
      // and 1555 and another only 770, the second gets the default of 1555 among its own values.
      if (!Holds(mode, id)) mode.own.push_back({id, DefaultOf(*FindParam(id))});
    }
    return mode;
  }

  void WriteValues(const TdffIdPath& table, const Settings& settings) {
    for (const Setting& setting : settings) {
      document_.Set(table.Then(setting.id.value), EncodeForMode(setting, TypeOf(setting.id)));
    }
  }

  // The number of the table with these values, counting from 1; 0 when there are none.
  int32_t TableFor(PmiId kind, std::vector<Settings>& written, const Settings& settings) {
    if (settings.empty()) return 0;
    // An unknown table is found at the end, which yields one more than the number written: with
    // two tables, a match with the second gives 2 and no match gives 3. The comparison heeds
    // order, so the same settings in another order make a new table.
    const auto number = static_cast<int32_t>(std::ranges::find(written, settings) - written.begin()) + 1;
    if (number > std::ssize(written)) {
      written.push_back(settings);
      WriteValues({PMIID_MODES, kind, number}, settings);
    }
    return number;
  }

  void WriteMode(Mode mode) {
    // This has to come before TableFor, so that modes share a table only if their color
    // reproductions are equal too.
    if (!mode.colorReproductions.empty()) mode.shared.push_back({kPmiColorReproductions, mode.colorReproductions});
    const TdffIdPath own{PMIID_MODES, PMIID_MODE_TABLE, mode.index};
    if (mode.baseMode) document_.Set(own.Then(PMIID_BASE_MODE), *mode.baseMode);
    if (mode.flags) document_.Set(own.Then(PMIID_MODE_FLAGS), *mode.flags);
    document_.Set(own.Then(PMIID_MODE_SHARED_REF), TableFor(PMIID_SHARED_TABLES, sharedTables_, mode.shared));
    // No step tables are written, so the reference is 0, as for any empty table.
    document_.Set(own.Then(PMIID_MODE_STEP_REF), 0);
    document_.Set(own.Then(PMIID_MODE_EXT_REF), TableFor(PMIID_EXT_TABLES, extensionTables_, mode.extension));
    WriteValues(own, mode.own);
    for (const CustomParam& custom : mode.custom) WriteCustomParam(mode.index, custom);
  }

  void WriteValueCheck(const TdffIdPath& param, const ValueCheck& check) {
    document_.Set(param.Then(PMIID_PI_VALUE_CHECK), check.kind);
    document_.Set(param.Then(PMIID_PI_VALUE_RANGES), Ends(check.ranges));
    document_.Set(param.Then(PMIID_PI_VALUE_LIST), check.list);
  }

  void WriteCountCheck(const TdffIdPath& param, const std::vector<Range>& counts, Empty empty) {
    // The range {1, 20} is written as a check of 1 with the ends 1 and 20; no ranges give a check
    // of 0 and an empty list.
    document_.Set(param.Then(PMIID_PI_COUNT_CHECK), !counts.empty());
    document_.Set(param.Then(PMIID_PI_COUNT_RANGES), Ends(counts));
    document_.Set(param.Then(PMIID_PI_EMPTY_OK), empty == Empty::Allowed);
  }

  void WriteParam(const Param& param) {
    // A replaced row is skipped whole, so nothing of it mixes with the later one.
    if (FindParam(param.id) != &param) return;
    const TdffIdPath path{PMIID_PARAM_INFO, PMIID_PARAM_INFO_TABLE, param.id.value};
    document_.Set(path.Then(PMIID_PI_TYPE), param.type);
    document_.Set(path.Then(PMIID_PI_ACCESS), param.access);
    WriteValueCheck(path, param.values);
    WriteCountCheck(path, param.counts, param.empty);
    document_.Set(path.Then(PMIID_PI_NAME), param.name);
    document_.Set(path.Then(PMIID_PI_DEFAULT), Encode(DefaultOf(param), param.type));
    document_.Set(path.Then(PMIID_PI_PUBLIC_ID), param.publicId.value_or(kPmiBuiltInPublicId));
  }

  void WriteCustomParam(int32_t modeIndex, const CustomParam& custom) {
    const TdffIdPath path{PMIID_PARAM_INFO, PMIID_CUSTOM_PARAM_TABLE, modeIndex, custom.id.value};
    document_.MakeDirectory(path);
    if (custom.values) WriteValueCheck(path, *custom.values);
    // Without counts, the custom `empty` has no effect, since it is written only along with them.
    if (!custom.counts.empty()) WriteCountCheck(path, custom.counts, custom.empty);
    if (custom.defaults) document_.Set(path.Then(PMIID_PI_DEFAULT), Encode(*custom.defaults, TypeOf(custom.id)));
  }

  void WriteTerms(const TdffIdPath& side, const Settings& terms) {
    document_.MakeDirectory(side);
    // Terms are encoded without the parameter's type, so integers take 32 bits here even for a
    // 16-bit parameter.
    for (const Setting& term : terms) document_.Set(side.Then(term.id.value), term.value);
  }

  void WriteRuleGroup(const TdffIdPath& group, const RuleGroup& rules) {
    document_.MakeDirectory(group);
    for (uint32_t id = 0; id < rules.size(); ++id) {
      WriteTerms(group.Then(id).Then(PMIID_RULE_CONDITIONS), rules[id].when);
      WriteTerms(group.Then(id).Then(PMIID_RULE_ACTIONS), rules[id].then);
    }
  }

  const Index& index_;
  Document document_;
  // A table's number is its position plus one and is already written into modes, so tables may
  // only be appended.
  std::vector<Settings> sharedTables_;
  std::vector<Settings> extensionTables_;
};

}  // namespace

// The terminating zero is part of the elements: "Demo" is stored with a count of 5.
Value::Value(const std::string& text) : stored(PackAs(Type::Text, text + '\0')) {}

Stored StoredBytes(std::vector<uint8_t> bytes) { return PackAs(Type::Bytes, bytes); }

Image Build(const Index& index, std::endian order) { return IndexWriter(index).Write(order); }

Image BuildResource(const std::string& kindTag, const std::vector<Entry>& entries, std::endian order) {
  Document document(kindTag);
  document.Set(entries);
  return document.Save(order);
}

Image BuildHalftoneResource(const OnePassLayerTables& tables) {
  Document document(KindTag(ResourceKind::Halftone));
  // A table that is not given leaves no entry; with none at all, the resource holds just its kind
  // tag.
  if (tables.oneGroup) document.Set({kOnePassLayerTables, kOnePassTableOneGroup}, *tables.oneGroup);
  if (tables.split0) document.Set({kOnePassLayerTables, kOnePassTableSplit0}, *tables.split0);
  if (tables.split1) document.Set({kOnePassLayerTables, kOnePassTableSplit1}, *tables.split1);
  return document.Save(std::endian::little);
}

Image BuildInterleaveResource() { return BuildResource(std::string(KindTag(ResourceKind::Interleave))); }

void WriteFile(const std::string& path, const Image& image) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(image.data()), std::ssize(image));
  // Closing flushes the last bytes, so the stream is tested only afterwards. A failed open or
  // write also leaves the stream in a failed state, so the one test covers them all.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace tavo::sample::pmi
