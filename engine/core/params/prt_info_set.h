#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/params/ink_list.h"
#include "engine/core/params/param_id_table.h"
#include "engine/core/params/param_ids.h"
#include "engine/resources/pmi_records.h"

namespace tavo {

class ResourcePair;

enum class MakerName { NoText = 0, Found = 1, NotFound = 2 };

// What the INI file gives.
using IniPaths = std::vector<std::pair<Param, std::string>>;
using IniNumbers = std::vector<std::pair<Param, int32_t>>;

// Print modes pad these lists with negative entries, which readers do not see.
constexpr bool IsInkSet(Param id) {
  return id == Param::SourceInkSetAll || id == Param::SourceInkSetColor || id == Param::InkSetAll ||
         id == Param::InkSetColor;
}

// The parameter manager: the one way in which the engine reads and writes its settings. Only the calling thread
// writes; workers may read while it waits for them.
class CPRTInfoSet : public MessageHolder {
 public:
  CPRTInfoSet(ParamIDTable& table, ResourcePair& resources) : table_(table), resources_(resources) {}

  // ---- The engine's own reads. They serve scalars and arrays of any type, and never read past what is stored. ----

  // What is stored, and its bytes: good until the parameter is next written.
  ParamValues Values(Param id) const;
  std::span<const uint8_t> Bytes(Param id) const { return Values(id).Bytes(); }

  // Whether the index defines it. The page checks take one that it does not as unreadable, as they take an id without
  // an item.
  bool Defines(Param id) const { return IsKnownType(TypeOf(id)); }
  bool Has(Param id) const { return Count(id) > 0; }
  int32_t Count(Param id) const { return Values(id).Size(); }
  // A text has no numbers, and neither has a value that does not fit 32 bits.
  std::optional<int32_t> Int(Param id) const { return Values(id).IntAt(0); }  // the first value
  int32_t IntOr(Param id, int32_t fallback) const { return Int(id).value_or(fallback); }
  bool IsOn(Param id) const { return IntOr(id, 0) != 0; }
  std::vector<int32_t> Ints(Param id) const { return Values(id).Ints(); }
  std::optional<std::string> Text(Param id) const;  // up to its terminator
  // An ink set as GetValue gives it, without its negative entries. Nothing when that read fails.
  std::optional<InkList> Inks(Param id, Access access = Access::Internal) const;
  Result ReadInks(Param id, InkList* inks, Access access) const;

  // ---- The engine's own writes: SetValue with internal access, for values of a known width. ----

  // Numbers are converted to the parameter's type, and refused when it cannot hold them.
  Result WriteInt(Param id, int64_t value) { return WriteConverted(id, {ParamType::Sint64, &value, 1}); }
  Result WriteInts(Param id, std::span<const int32_t> values) { return WriteConverted(id, ParamValues::Of(values)); }
  Result WriteText(Param id, const std::string& text) { return WriteConverted(id, ParamValues::Of(text)); }
  // The bytes are stored as they are, and must make up whole values.
  Result WriteBytes(Param id, std::span<const uint8_t> bytes);
  // Replaces the first stored values, past all checks and side effects. The count stays; without a value it does
  // nothing.
  void Overwrite(Param id, int32_t value) { Overwrite(id, {&value, 1}); }
  void Overwrite(Param id, std::span<const int32_t> values);
  void OverwriteBytes(Param id, std::span<const uint8_t> bytes);

  // ---- Values in the parameter's own type, as hosts pass them. ----

  Result GetValuePtr(Param id, const void** values, Access access) const {
    return table_.GetValuePtr(id, values, access);
  }
  Result GetValueNum(Param id, int32_t* count, Access access) const;
  Result GetValue(Param id, void* buffer, int32_t* count, Access access) const;
  Result SetValue(Param id, const void* values, int32_t count, Access access);
  Result CheckValue(Param id, const void* values, int32_t count) const { return table_.CheckValue(id, values, count); }
  Result ResetToDefault(Param id, Access access);
  int32_t ClampToRange(Param id, int32_t value) const;

  Result ConvertParamID(int32_t publicId, Param* id) const;
  Result PublicIdOf(Param id, int32_t* publicId) const;
  ParamType TypeOf(Param id) const;

  // ---- Print modes ----

  // Null keeps the paths of the last call, and applies no numbers.
  Result Initialize(const IniPaths* paths, const IniNumbers* numbers);
  // From now on, a write of Param::Reinitialize gives the parameter back the value that it has at this moment.
  Result KeepOnReinitialize(Param id);
  Result InitParam(Param id, const PmiParamInfoRecord& record);
  Result SelectPrintMode(int32_t printMode);
  Result LoadSecondPmi(const char* directory);
  Result EnumPmIndex(int32_t* buffer, int32_t* count);
  Result ApplyRules();
  Result CheckColorReproduction(int32_t mode) const;
  // The full ink set as the index has it for the selected mode; failing that, the halftone side's. It keeps its
  // padding, since the table of droplet sizes goes by the positions in it.
  Result ReadModeInkSet(InkList* inks) const;
  Result SetOnePassLayerTable(int32_t groupCount);
  Result RunCalibrationCheck(Param written);
  // Where there is a text, `text` (when given) receives all of its bytes, good until the parameter is next written.
  MakerName HasMakerName(std::string_view* text = nullptr) const;

  // The context for ParamGetCallback and ParamSetCallback.
  ParamIDTable& Table() const { return table_; }
  ResourcePair& Resources() const { return resources_; }

 private:
  Result WriteConverted(Param id, const ParamValues& values);

  // initialization.cpp
  Result Reinitialize();
  Result DefineParams();
  Result ApplyIniSettings(const IniNumbers* numbers);
  Result StoreNumber(Param id, int32_t value);

  // print_modes.cpp
  void ReturnToMode(std::optional<int32_t> previous, int32_t refused);
  Result ApplyCustomParams(int32_t printMode);
  Result ApplyCustomParam(const PmiCustomParamRecord& record);
  Result RestoreIndexSettings();
  Result RestoreIndexSetting(Param id, bool replacedDefault);
  Result LoadModeValues(int32_t printMode);
  Result LoadModeValue(const PmiValueEntry& entry);
  Result ListModesFor(int32_t spoolType, std::vector<int32_t>& modes);

  // rules.cpp
  Result ApplyFirstMatch(const std::vector<PmiRule>& group);
  Result TestCondition(const PmiRuleTerm& condition, bool& holds) const;
  Result ApplyActions(const PmiRule& rule);
  Result SuggestPaperLength(const PmiRuleTerm& action, Param resolution);
  Result LoadTable(Param target, Param given, Param pathId);
  Result LoadParamFromFile(Param target, Param pathId);

  // special_params.cpp. The values are of the parameter's own type.
  Result Write(Param id, const ParamValues& values, Access access);
  Result Store(Param id, const ParamValues& values);
  Result WriteReinitialize(ParamValues values);
  Result WritePrintMode(const ParamValues& values);
  Result WriteSecondPmiDirectory(const ParamValues& values);
  Result WriteInkAmountMode(const ParamValues& values);
  Result WriteJobName(const ParamValues& values);
  Result SetText(Param id, const ParamValues& text);

  ParamIDTable& table_;
  ResourcePair& resources_;
  IniPaths iniPaths_;
  std::vector<std::pair<Param, ParamStorage>> keptValues_;
  std::vector<std::pair<int32_t, Param>> publicIds_;
  // What the index says of each parameter, and which of them a print mode's custom records have changed since: true
  // where they replaced the default.
  using DescribedParam = std::pair<Param, PmiParamSettings>;
  std::vector<DescribedParam> described_;
  std::vector<std::pair<Param, bool>> customized_;
};

}  // namespace tavo
