#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/params/param_values.h"

namespace tavo {

// A public read or write obeys the parameter's access rule; an internal one does not.
enum class Access { Internal, Public };

// What hosts may do. Any other number keeps a parameter for the engine alone.
enum class AccessRule : int32_t { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

// Any other number checks nothing.
enum class ValueCheck : int32_t { None = 0, InRanges = 1, InList = 2, ExistingFile = 3 };
enum class CountCheck : int32_t { None = 0, InRanges = 1 };

// Both ends belong to it.
struct ParamRange {
  int32_t low;
  int32_t high;
};

// One parameter: how the print-mode index describes it, and what it holds.
struct ParamItem {
  static constexpr size_t kMaxNameLength = 49;
  static constexpr int32_t kNoPublicId = -1;

  int32_t id = 0;  // 0 until the index defines the parameter
  int32_t publicId = 0;
  std::string name;  // without the maker's prefix
  ParamType type = ParamType::Undefined;
  AccessRule access = AccessRule::ReadWrite;

  ValueCheck valueCheck = ValueCheck::None;
  std::vector<ParamRange> valueRanges;
  std::vector<int32_t> valueList;
  CountCheck countCheck = CountCheck::None;
  std::vector<ParamRange> countRanges;
  bool emptyOk = false;

  ParamStorage value;
  ParamStorage defaults;

  bool MayRead(Access by) const { return Allows(by, AccessRule::ReadOnly); }
  bool MayWrite(Access by) const { return Allows(by, AccessRule::WriteOnly); }

  // Both take values of the item's own type. Store checks nothing, and a scalar keeps its value when given none.
  Result Check(const void* data, int32_t count) const;
  Result Store(const void* data, int32_t count);

 private:
  bool Allows(Access by, AccessRule oneWay) const {
    return by == Access::Internal || access == AccessRule::ReadWrite || access == oneWay;
  }
};

}  // namespace tavo
