// An instance's parameters: what the host has set and what the resource file supplies, under one set of ids.
#pragma once

#include <zukora/zukora.h>

#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <variant>
#include <vector>

#include "inkamount/log.h"

namespace zukora {

using ParamValues = std::variant<std::vector<int32_t>, std::vector<uint8_t>, std::vector<char>, std::vector<float>,
                                 std::vector<double>, std::vector<int64_t>>;

class ParamDict {
 public:
  // Empty when the id is absent or holds another type; a stored array never is. Valid until the id is set or cleared.
  template <typename T>
  std::span<const T> Get(ZuParamId id) const {
    const auto entry = values_.find(id);
    const auto* array = entry == values_.end() ? nullptr : std::get_if<std::vector<T>>(&entry->second);
    return array ? *array : std::span<const T>();
  }

  template <typename T>
  std::optional<T> First(ZuParamId id) const {
    const std::span<const T> array = Get<T>(id);
    return array.empty() ? std::nullopt : std::optional(array.front());
  }

  // Replaces whatever the id holds with a copy of the values; null or none erase it. A failure changes nothing.
  template <typename T>
  void Set(ZuParamId id, const T* values, int32_t count) {
    Log(LogLevel::Trace, "id: {}, value: {}, num: {}", id, static_cast<const void*>(values), count);
    if (values == nullptr || count == 0) {
      values_.erase(id);
      return;
    }
    if (count < 0) throw std::length_error("negative number of values");
    std::vector<T> array(count);  // refuses a count whose size in bytes would wrap
    std::memcpy(array.data(), values, array.size() * sizeof(T));
    values_.insert_or_assign(id, std::move(array));
  }

  template <typename T>
  void Set(ZuParamId id, const std::vector<T>& values) {
    Set(id, values.data(), static_cast<int32_t>(values.size()));
  }

  void Clear() { values_.clear(); }

 private:
  std::map<ZuParamId, ParamValues> values_;
};

}  // namespace zukora
