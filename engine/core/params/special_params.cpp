// The parameters whose writing has a side effect.
#include <algorithm>

#include "engine/core/params/ink_densities.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/resources/calibration_check.h"

namespace tavo {
namespace {

constexpr std::string_view kMakerName = TAVO_MAKER_NAME;
static_assert(kMakerName.size() == 5, "TAVO_MAKER_NAME must have five letters");

bool IsSameLetter(uint8_t a, uint8_t b) {
  const auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return lower(a) == lower(b);
}

bool IsJobText(Param id) { return id >= Param::FirstJobText && id <= Param::LastJobText; }

// The command may come wrapped in a second header of the same form, whose length is greater by its own two bytes.
ParamValues WithoutOuterHeader(const ParamValues& command) {
  constexpr int32_t kHeaderSize = 2;
  constexpr uint8_t kHeaderMark = 0x20;
  constexpr uint8_t kFirstContent = 0x01;
  constexpr int32_t kShortestWrapped = 6;
  if (!IsByteType(command.type) || command.Size() < kShortestWrapped) return command;
  const std::span<const uint8_t> bytes = command.Bytes();
  const bool wrapped = bytes[0] == kHeaderMark && bytes[2] == kHeaderMark && bytes[4] == kFirstContent &&
                       bytes[1] - bytes[3] == kHeaderSize;
  return wrapped ? command.Slice(kHeaderSize, command.count - kHeaderSize) : command;
}

}  // namespace

Result CPRTInfoSet::Write(Param id, const ParamValues& values, Access access) {
  ClearMessage();
  if (id == Param::Reinitialize) return WriteReinitialize(values);

  // Asked first, so that a write that is not allowed has no side effects either.
  const ParamItem* item = table_.GetItem(id);
  TAVO_REQUIRE(item && item->MayWrite(access), TAVO_ERR_PARAM_OUTRANGE);
  TAVO_REQUIRE(IsKnownType(item->type), TAVO_ERR_UNKNOWN);

  if (IsJobText(id)) return SetText(id, values);
  if (IsInkDensity(id)) return WriteInkDensity(*this, id, values);
  switch (id) {
    case Param::PrintMode:
      return WritePrintMode(values);
    case Param::SecondPmiDirectory:
      return WriteSecondPmiDirectory(values);
    case Param::GeometricEdgeOn:
      TAVO_REQUIRE(values.IntAt(0).value_or(0) == 0 || IsOn(Param::GeometricEdgeSupported), TAVO_ERR_PARAM_OUTRANGE);
      return Store(id, values);
    case Param::InkAmountMode:
      return WriteInkAmountMode(values);
    case Param::JobName:
      return WriteJobName(values);
    case Param::PrefixedCommand:
      return Store(id, WithoutOuterHeader(values));
    case Param::CalibrationResource:
    case Param::MediaProfile:
      TAVO_TRY(Store(id, values));
      return RunCalibrationCheck(id);
    default:
      return Store(id, values);
  }
}

Result CPRTInfoSet::Store(Param id, const ParamValues& values) {
  return table_.SetValue(id, values.data, values.count, Access::Internal);
}

// A trigger that is never stored, and so works also where the index does not define it.
Result CPRTInfoSet::WriteReinitialize(ParamValues values) {
  TAVO_REQUIRE(values.data && values.count != 0, TAVO_ERR_PARAM_NOT_SUPPORT);
  TAVO_REQUIRE(values.count == 1, TAVO_ERR_PARAM_OUTRANGE);
  if (!IsKnownType(values.type)) values.type = ParamType::Sint32;
  return values.NumberAt(0) != 0 ? Reinitialize() : TAVO_OK;
}

Result CPRTInfoSet::WritePrintMode(const ParamValues& values) {
  TAVO_REQUIRE(values.data && values.count != 0, TAVO_ERR_PARAM_NOT_SUPPORT);
  const auto mode = values.IntAt(0);
  TAVO_REQUIRE(mode, TAVO_ERR_PARAM_OUTRANGE);
  const auto previous = Int(Param::PrintMode);
  TAVO_TRY(SelectPrintMode(*mode));
  const Result stored = Store(Param::PrintMode, values);
  // Otherwise the parameter would name one mode, and the values be those of another.
  if (stored != TAVO_OK) ReturnToMode(previous, *mode);
  return stored;
}

// Stored first, so that a directory which the parameter refuses loads nothing; when the load fails in any way, the
// directory and the count before are put back, and the resources keep the second index that they had.
Result CPRTInfoSet::WriteSecondPmiDirectory(const ParamValues& values) {
  const bool closing = !values.data || values.count == 0;
  TAVO_REQUIRE(closing || Contains(values.Bytes(), 0), TAVO_ERR_PARAM_OUTRANGE);
  ParamSnapshot before;
  TAVO_TRY(before.Take(table_, {Param::SecondPmiDirectory, Param::PrintModeCount}));
  const Result loaded = CatchAll([&] {
    TAVO_TRY(Store(Param::SecondPmiDirectory, values));
    return LoadSecondPmi(closing ? nullptr : values.Text().data());
  });
  if (loaded != TAVO_OK) before.Restore(table_);
  return loaded;
}

Result CPRTInfoSet::WriteInkAmountMode(const ParamValues& values) {
  TAVO_TRY(table_.SetConverted(Param::OutputSelection, values));
  const Result stored = Store(Param::InkAmountMode, values);
  if (stored != TAVO_OK) table_.SetInt(Param::OutputSelection, 0);
  return stored;
}

// The length is that of the name as stored, which may have been cut.
Result CPRTInfoSet::WriteJobName(const ParamValues& values) {
  TAVO_TRY(SetText(Param::JobName, values));
  if (Has(Param::JobName)) table_.SetInt(Param::JobNameLength, Count(Param::JobName) - 1);
  return TAVO_OK;
}

// Cuts a text that is too long, where a plain store would refuse it.
Result CPRTInfoSet::SetText(Param id, const ParamValues& text) {
  int32_t maxCount = 0;
  const bool limited = IsByteType(text.type) && table_.GetMaxCount(id, &maxCount) == TAVO_OK && maxCount > 0;
  if (!limited || text.Size() < maxCount) return Store(id, text);

  ParamStorage cut;
  TAVO_TRY(cut.Assign(text.Slice(0, maxCount)));
  cut.Bytes().back() = 0;
  return Store(id, cut.Values());
}

// Only the value that was just written can fail the call; the other one merely leaves the pair unmatched.
Result CPRTInfoSet::RunCalibrationCheck(Param written) {
  table_.SetInt(Param::CalibrationMatches, ZT_FALSE);
  const auto isAtFault = [&](Param id, bool passed) { return !passed && id == written && Has(id); };
  CalibrationCheck check;

  check.SetResource(Bytes(Param::CalibrationResource));
  const bool resourceOk = check.IsValidResource();
  TAVO_REQUIRE(!isAtFault(Param::CalibrationResource, resourceOk), TAVO_ERR_PARAM_OUTRANGE, "%s", check.TakeMessage());

  const std::span<const uint8_t> profile = Bytes(Param::MediaProfile);
  const ParamValues dataTypes = Values(Param::SupportedDataTypes);
  const bool cmykAllowed = dataTypes.Holds(TAVO_DATA_CMYK) || dataTypes.Holds(TAVO_DATA_CMYK_16);
  const bool rgbAllowed = dataTypes.Holds(TAVO_DATA_RGB) || dataTypes.Holds(TAVO_DATA_RGB_16);
  const bool profileOk = check.CheckProfile(profile, cmykAllowed, rgbAllowed);
  TAVO_REQUIRE(!isAtFault(Param::MediaProfile, profileOk), TAVO_ERR_PARAM_OUTRANGE, "%s", check.TakeMessage());
  if (!resourceOk || !profileOk) return TAVO_OK;

  // A mismatch leaves its reason as the message, but is no failure.
  if (!check.CompareProfile(profile)) return Fail(TAVO_OK, "%s", check.TakeMessage());
  table_.SetInt(Param::CalibrationMatches, ZT_TRUE);
  return TAVO_OK;
}

// The scan never steps back, so it misses a name that begins at or before the byte that ended a false start.
MakerName CPRTInfoSet::HasMakerName(std::string_view* text) const {
  if (!Has(Param::MakerText)) return MakerName::NoText;
  const std::span<const uint8_t> bytes = Bytes(Param::MakerText);
  if (text) *text = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  size_t matched = 0;
  for (const uint8_t byte : bytes) {
    matched = IsSameLetter(byte, kMakerName[matched]) ? matched + 1 : 0;
    if (matched == kMakerName.size()) return MakerName::Found;
  }
  return MakerName::NotFound;
}

}  // namespace tavo
