#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/params/ink_list.h"
#include "engine/core/params/param_ids.h"

namespace tavo {

class ParamIDTable;
class ResourcePair;

// A public read or write obeys the parameter's access rule; an internal one does not.
enum class Access { Internal, Public };

enum class MakerName { NoText = 0, Found = 1, NotFound = 2 };

// What the INI file gives.
using IniPaths = std::vector<std::pair<Param, std::string>>;
using IniNumbers = std::vector<std::pair<Param, int32_t>>;

// The parameter manager: the one way in which the engine reads and writes its settings. Only the calling thread
// writes; workers may read while it waits for them.
class CPRTInfoSet : public MessageHolder {
 public:
  CPRTInfoSet(ParamIDTable& table, ResourcePair& resources) : table_(table), resources_(resources) {}

  // ---- The engine's own reads. They serve scalars and arrays of any type, and never read past what is stored. ----

  bool Has(Param id) const { return Count(id) > 0; }
  int32_t Count(Param id) const;
  std::optional<int32_t> Int(Param id) const;  // the first value
  int32_t IntOr(Param id, int32_t fallback) const { return Int(id).value_or(fallback); }
  bool IsOn(Param id) const { return IntOr(id, 0) != 0; }
  std::vector<int32_t> Ints(Param id) const;
  std::optional<std::string> Text(Param id) const;  // up to its terminator
  // An ink set as GetValue gives it, without its negative entries. Nothing when that read fails.
  std::optional<InkList> Inks(Param id, Access access = Access::Internal) const;
  // The stored bytes themselves: good until the parameter is next written.
  std::span<const uint8_t> Bytes(Param id) const;

  // ---- The engine's own writes: SetValue with internal access, for values of a known width. ----

  Result WriteInt(Param id, int64_t value);
  Result WriteInts(Param id, std::span<const int32_t> values);
  Result WriteBytes(Param id, std::span<const uint8_t> bytes);
  Result WriteText(Param id, const std::string& text);
  // Replaces the first stored values, past all checks and side effects. The count stays; without a value it does
  // nothing.
  void Overwrite(Param id, int32_t value) { Overwrite(id, {&value, 1}); }
  void Overwrite(Param id, std::span<const int32_t> values);
  void OverwriteBytes(Param id, std::span<const uint8_t> bytes);

  // ---- Values in the parameter's own type, as hosts pass them. ----

  Result GetValuePtr(Param id, const void** values, Access access) const;
  Result GetValueNum(Param id, int32_t* count, Access access) const;
  Result GetValue(Param id, void* buffer, int32_t* count, Access access) const;
  Result SetValue(Param id, const void* values, int32_t count, Access access);
  Result CheckValue(Param id, const void* values, int32_t count) const;
  Result ResetToDefault(Param id, Access access);
  int32_t ClampToRange(Param id, int32_t value) const;

  Result ConvertParamID(int32_t publicId, Param* id) const;
  Result PublicIdOf(Param id, int32_t* publicId) const;

  // ---- Print modes ----

  // Null keeps the paths of the last call, and applies no numbers.
  Result Initialize(const IniPaths* paths, const IniNumbers* numbers);
  Result SelectPrintMode(int32_t printMode);
  Result LoadSecondPmi(const char* directory);
  Result EnumPmIndex(int32_t* buffer, int32_t* count);
  Result ApplyRules();
  Result CheckColorReproduction(int32_t mode) const;
  Result SetOnePassLayerTable(int32_t groupCount);
  Result RunCalibrationCheck(Param written);
  MakerName HasMakerName() const;

  // The context for ParamGetCallback and ParamSetCallback.
  ParamIDTable& Table() const { return table_; }
  ResourcePair& Resources() const { return resources_; }

 private:
  ParamIDTable& table_;
  ResourcePair& resources_;
};

}  // namespace tavo
