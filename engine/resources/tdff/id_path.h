#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/resources/tdff/format.h"

namespace tavo {

// The ids that lead from a start directory to an entry: each but the last names a nested directory. The empty path
// names the start directory itself. The path knows its length, so a stray id of -1 finds nothing instead of ending it.
class TdffIdPath {
 public:
  template <typename... Ids>
  requires(sizeof...(Ids) <= kTdffMaxDepth &&
           ((std::is_integral_v<Ids> || std::is_enum_v<Ids>)&&...)) constexpr TdffIdPath(Ids... ids)
      : ids_{static_cast<uint32_t>(ids)...}, size_(sizeof...(Ids)) {}

  // This path, one id longer. Throws TdffException when that would be deeper than any document.
  TdffIdPath Then(uint32_t id) const {
    if (size_ == kTdffMaxDepth) throw TdffException(TDFF_ERR_PARAM);
    TdffIdPath longer = *this;
    longer.ids_[longer.size_++] = id;
    return longer;
  }

  bool IsEmpty() const { return size_ == 0; }
  std::span<const uint32_t> Ids() const { return {ids_.data(), size_}; }

  // For a path that is not empty: the way to the entry's directory, and the entry's id.
  std::span<const uint32_t> Parents() const { return Ids().first(size_ - 1); }
  uint32_t Last() const { return Ids().back(); }

 private:
  std::array<uint32_t, kTdffMaxDepth> ids_;
  uint32_t size_;
};

}  // namespace tavo
