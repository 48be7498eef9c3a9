#include "engine/resources/pmi_fields.h"

#include <algorithm>
#include <string_view>

#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

// With its terminator. A longer name is written as an empty one.
constexpr size_t kLongestName = 128;

TdffResult DecodeScalar(const TdffValue& field, int32_t& number) {
  uint8_t element[sizeof number];
  TDFF_TRY(field.CopyOut({element, 1, sizeof element}));
  if (field.GetCount() > 0) number = DecodeInt(field.GetType(), element);
  return TDFF_OK;
}

TdffResult DecodeRanges(const TdffValue& field, std::vector<PmiRange>& ranges) {
  std::vector<int32_t> ends;
  TDFF_TRY(DecodeInts(field, ends));
  ranges.clear();
  for (size_t i = 0; i + 1 < ends.size(); i += 2) ranges.push_back({ends[i], ends[i + 1]});
  return TDFF_OK;
}

TdffResult ApplyField(const TdffValue& field, PmiParamSettings& settings) {
  switch (field.GetId()) {
    case PMIID_PI_VALUE_CHECK:
      return DecodeScalar(field, settings.valueCheck);
    case PMIID_PI_VALUE_RANGES:
      return DecodeRanges(field, settings.valueRanges);
    case PMIID_PI_VALUE_LIST:
      return DecodeInts(field, settings.valueList);
    case PMIID_PI_COUNT_CHECK:
      return DecodeScalar(field, settings.countCheck);
    case PMIID_PI_COUNT_RANGES:
      return DecodeRanges(field, settings.countRanges);
    case PMIID_PI_EMPTY_OK:
      return DecodeScalar(field, settings.emptyOk);
    case PMIID_PI_DEFAULT:
      settings.defaults.assign(field.Bytes().begin(), field.Bytes().end());
      settings.defaultCount = static_cast<int32_t>(field.GetCount());
      return TDFF_OK;
    default:
      return TDFF_OK;
  }
}

TdffResult ApplyField(const TdffValue& field, PmiParamInfoRecord& record) {
  switch (field.GetId()) {
    case PMIID_PI_TYPE:
      return DecodeScalar(field, record.type);
    case PMIID_PI_ACCESS:
      return DecodeScalar(field, record.access);
    case PMIID_PI_PUBLIC_ID:
      return DecodeScalar(field, record.publicId);
    case PMIID_PI_NAME:
      if (ElementSize(field.GetType()) > 1) return TDFF_ERR_PARAM;
      record.name.assign(field.Bytes().begin(), std::ranges::find(field.Bytes(), 0));
      return TDFF_OK;
    default:
      return ApplyField(field, static_cast<PmiParamSettings&>(record));
  }
}

template <typename Record>
TdffResult ApplyFields(int32_t paramId, const TdffValues& fields, Record& record) {
  record = {};
  record.paramId = paramId;
  for (const TdffValue& field : fields) {
    if (field.GetCount() > 0) TDFF_TRY(ApplyField(field, record));
  }
  return TDFF_OK;
}

// Writes the fields of one parameter directory.
class FieldWriter {
 public:
  FieldWriter(TdffFile& file, const TdffIdPath& directory) : file_(file), directory_(directory) {}

  TdffResult Int(PmiId id, int32_t number) { return Ints(id, &number, 1); }

  TdffResult Name(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    const std::string text(name.size() < kLongestName ? name : "");
    return file_.SetValue(directory_.Then(PMIID_PI_NAME), TDFF_TYPE_TEXT, 0, text.c_str());
  }

  TdffResult ValueCheck(const PmiParamSettings& settings) {
    TDFF_TRY(Int(PMIID_PI_VALUE_CHECK, settings.valueCheck));
    TDFF_TRY(Ints(PMIID_PI_VALUE_RANGES, settings.valueRanges.data(), 2 * settings.valueRanges.size()));
    return Ints(PMIID_PI_VALUE_LIST, settings.valueList.data(), settings.valueList.size());
  }

  TdffResult CountCheck(const PmiParamSettings& settings) {
    TDFF_TRY(Int(PMIID_PI_COUNT_CHECK, settings.countCheck));
    TDFF_TRY(Ints(PMIID_PI_COUNT_RANGES, settings.countRanges.data(), 2 * settings.countRanges.size()));
    return Int(PMIID_PI_EMPTY_OK, settings.emptyOk);
  }

  TdffResult Default(const PmiParamSettings& settings, TdffType type) {
    const auto count = static_cast<uint32_t>(settings.defaultCount);
    if (TdffByteSize(type, count) > settings.defaults.size()) return TDFF_ERR_PARAM;
    return Set(PMIID_PI_DEFAULT, type, settings.defaults.data(), count);
  }

 private:
  TdffResult Ints(PmiId id, const void* numbers, size_t count) { return Set(id, TDFF_TYPE_S32, numbers, count); }

  TdffResult Set(PmiId id, TdffType type, const void* data, size_t count) {
    if (count == 0) data = TdffEmptyData(type);
    return file_.SetValue(directory_.Then(id), type, static_cast<uint32_t>(count), data);
  }

  TdffFile& file_;
  const TdffIdPath& directory_;
};

}  // namespace

int32_t DecodeInt(TdffType type, const uint8_t* element) {
  switch (type) {
    case TDFF_TYPE_U32:
    case TDFF_TYPE_S32:
      return Load<int32_t>(element, std::endian::native);
    case TDFF_TYPE_U16:
      return Load<uint16_t>(element, std::endian::native);
    case TDFF_TYPE_S16:
      return Load<int16_t>(element, std::endian::native);
    case TDFF_TYPE_S8:
      return static_cast<int8_t>(*element);
    default:
      return *element;
  }
}

TdffResult DecodeInts(const TdffValue& value, std::vector<int32_t>& numbers) {
  const size_t width = ElementSize(value.GetType());
  if (value.GetCount() > 0 && (width > sizeof(int32_t) || value.GetType() == TDFF_TYPE_DIR)) return TDFF_ERR_PARAM;
  numbers.resize(value.GetCount());
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = DecodeInt(value.GetType(), value.GetData() + i * width);
  return TDFF_OK;
}

TdffResult DecodeRuleTerm(const TdffValue& value, std::vector<PmiRuleTerm>& terms) {
  PmiRuleTerm term{static_cast<int32_t>(value.GetId())};
  TDFF_TRY(DecodeInts(value, term.values));
  terms.push_back(std::move(term));
  return TDFF_OK;
}

const TdffValue* FindField(const TdffValues& fields, PmiId id) {
  const auto found = std::ranges::find(fields, id, &TdffValue::GetId);
  return found != fields.end() ? &*found : nullptr;
}

TdffResult DecodeRecord(int32_t paramId, const TdffValues& fields, PmiParamInfoRecord& record) {
  const TdffResult applied = ApplyFields(paramId, fields, record);
  if (!FindField(fields, PMIID_PI_COUNT_CHECK)) record.emptyOk = record.type < 0 ? 1 : 0;
  return applied;
}

TdffResult DecodeRecord(int32_t paramId, const TdffValues& fields, PmiCustomParamRecord& record) {
  const TdffResult applied = ApplyFields(paramId, fields, record);
  record.hasValueCheck = record.valueCheck != 0;
  record.hasCountCheck = record.countCheck != 0;
  record.hasDefault = record.defaultCount != 0;
  return applied;
}

TdffResult WriteRecord(TdffFile& file, const TdffIdPath& directory, const PmiParamInfoRecord& record,
                       TdffType defaultType) {
  FieldWriter write(file, directory);
  TDFF_TRY(write.Int(PMIID_PI_TYPE, record.type));
  TDFF_TRY(write.Int(PMIID_PI_ACCESS, record.access));
  TDFF_TRY(write.ValueCheck(record));
  TDFF_TRY(write.CountCheck(record));
  TDFF_TRY(write.Name(record.name));
  TDFF_TRY(write.Default(record, defaultType));
  return write.Int(PMIID_PI_PUBLIC_ID, record.publicId);
}

TdffResult WriteRecord(TdffFile& file, const TdffIdPath& directory, const PmiCustomParamRecord& record,
                       TdffType defaultType) {
  FieldWriter write(file, directory);
  if (record.hasValueCheck) TDFF_TRY(write.ValueCheck(record));
  if (record.hasCountCheck) TDFF_TRY(write.CountCheck(record));
  return record.hasDefault ? write.Default(record, defaultType) : TDFF_OK;
}

}  // namespace tavo
