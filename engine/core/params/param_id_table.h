#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/params/param_ids.h"
#include "engine/core/params/param_item.h"

namespace tavo {

class ApiTraceLogger;

// The store of all parameters, by internal id. It knows no id in particular, writes no messages and never throws. An
// id without an item gives TAVO_ERR_PARAM_OUTRANGE.
class ParamIDTable {
 public:
  // Every id lies below this.
  static constexpr int32_t kIdLimit = 2366;

  // Gives every id an item that is not yet defined.
  Result Build();
  void Clear() { groups_ = {}; }

  // Null for an id without an item. Good until the table is built again.
  const ParamItem* GetItem(Param id) const;
  ParamItem* GetItem(Param id) { return const_cast<ParamItem*>(std::as_const(*this).GetItem(id)); }

  // ---- Reading. Pointers and views are good until the parameter is next written. ----

  Result GetValues(Param id, ParamValues* values, Access access) const;
  Result GetValuePtr(Param id, const void** values, Access access) const;
  Result GetValueNum(Param id, int32_t* count, Access access) const;
  Result GetValue(Param id, void* buffer, int32_t* count, Access access) const;

  Result GetType(Param id, ParamType* type) const;
  // From the lowest low to the highest high of a numeric parameter's ranges.
  Result GetValueRange(Param id, int32_t* low, int32_t* high) const;
  Result GetMaxCount(Param id, int32_t* max) const;

  // ---- Writing values of the parameter's own type ----

  Result SetValue(Param id, const void* values, int32_t count, Access access);
  Result CheckValue(Param id, const void* values, int32_t count) const;
  Result SetDefault(Param id, const void* values, int32_t count);
  Result ResetToDefault(Param id, Access access);
  // Makes the block an array parameter's value, unchecked.
  Result AttachValue(Param id, ByteBuffer block);

  // An internal SetValue for values of any type.
  Result SetConverted(Param id, const ParamValues& values);
  Result SetInt(Param id, int32_t value) { return SetConverted(id, {ParamType::Sint32, &value, 1}); }

  // Appends every defined parameter to TableInfo.log.
  Result Dump(const ApiTraceLogger& logger, bool withNames) const;

 private:
  static constexpr size_t kGroupCount = 10;

  std::array<std::vector<ParamItem>, kGroupCount> groups_;
};

// The values of a few parameters, taken before a write that changes several of them, so that a failure can put them
// back. Putting them back takes no memory.
class ParamSnapshot {
 public:
  // TAVO_ERR_MEMORY when they cannot all be copied. Ids without an item are left out.
  Result Take(const ParamIDTable& table, std::initializer_list<Param> ids);
  void Restore(ParamIDTable& table);

 private:
  std::vector<std::pair<Param, ParamStorage>> values_;
};

}  // namespace tavo
