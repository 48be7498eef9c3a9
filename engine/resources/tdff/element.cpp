#include "engine/resources/tdff/element.h"

#include <algorithm>
#include <cstring>

#include "engine/core/os/arithmetic.h"

namespace tavo {

TdffResult TdffElement::GetLayout(uint32_t& elementSize, uint32_t& count) const {
  if (IsDir()) return TDFF_ERR_NOTSUPPORT;
  elementSize = ElementSize(type_);
  count = GetCount();
  return TDFF_OK;
}

uint64_t ElementByteSize(const TdffElement* element, uint32_t count) {
  if (!element || element->IsDir()) return 0;
  return TdffByteSize(element->GetType(), count != 0 ? count : element->GetCount());
}

TdffResult TdffDataElement::GetValue(TdffBuffer buffer) const {
  if (!buffer.data && buffer.capacity != 0) return TDFF_ERR_PARAM;
  return buffer.Fill(GetEntry(), GetDataPtr());
}

TdffResult TdffDataElement::SetValue(const void* data, uint32_t count) {
  const bool isText = GetType() == TDFF_TYPE_TEXT;
  // A document cannot hold more than one record, so such a value could never be saved.
  if ((!data && count != 0) || (GetType() == TDFF_TYPE_U16X6 && count > 1)) return TDFF_ERR_PARAM;
  if (!data && (isText || ElementSize(GetType()) > 1)) return TDFF_OK;
  if (isText && count == 0) count = static_cast<uint32_t>(std::strlen(static_cast<const char*>(data)) + 1);

  const auto size = CheckedSize({ElementSize(GetType()), count});
  if (!size) return TDFF_ERR_ALLOC_MEM;
  return TdffCatchAll([&] {
    const auto* const bytes = static_cast<const uint8_t*>(data);
    decltype(inline_) small{};
    std::vector<uint8_t> large;
    if (IsOutOfLine(count)) {
      large.assign(bytes, bytes + *size);
    } else {
      std::copy_n(bytes, *size, small.begin());
    }
    inline_ = small;
    block_ = std::move(large);
    count_ = count;
    return TDFF_OK;
  });
}

}  // namespace tavo
