// The entries of a loaded document. The one that holds a nested directory, and the factory, are in directory.h.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/resources/tdff/value.h"

namespace tavo {

// Nothing here throws.
class TdffElement {
 public:
  virtual ~TdffElement() = default;
  TdffElement(const TdffElement&) = delete;
  TdffElement& operator=(const TdffElement&) = delete;

  virtual uint32_t GetCount() const = 0;
  virtual TdffResult GetValue(TdffBuffer buffer) const = 0;
  // `count` elements in host order.
  virtual TdffResult SetValue(const void* data, uint32_t count) = 0;
  // The elements in host order, or the nested TdffDirectory.
  virtual const void* GetDataPtr() const = 0;

  uint32_t GetId() const { return id_; }
  TdffType GetType() const { return type_; }
  TdffEntry GetEntry() const { return {id_, type_, GetCount()}; }
  bool IsDir() const { return type_ == TDFF_TYPE_DIR; }
  bool IsOutOfLine(uint32_t count) const { return TdffByteSize(type_, count) > kTdffFieldSize; }
  // TDFF_ERR_NOTSUPPORT for a directory.
  TdffResult GetLayout(uint32_t& elementSize, uint32_t& count) const;

 protected:
  TdffElement(uint32_t id, TdffType type) : id_(id), type_(type) {}

 private:
  uint32_t id_;
  TdffType type_;
};

// The bytes of `count` elements, or of the element's own when that is 0. 0 without an element, and for a directory.
uint64_t ElementByteSize(const TdffElement* element, uint32_t count);

// Numbers, bytes or a text. A value of up to four bytes needs no allocation.
class TdffDataElement : public TdffElement {
 public:
  uint32_t GetCount() const override { return count_; }
  // A capacity without a buffer is TDFF_ERR_PARAM.
  TdffResult GetValue(TdffBuffer buffer) const override;
  // A count of 0 measures a text. With null data it empties plain bytes, and leaves any other type alone. Records take
  // a count of at most 1. On failure the old value stays.
  TdffResult SetValue(const void* data, uint32_t count) override;
  const void* GetDataPtr() const override { return IsOutOfLine(count_) ? block_.data() : inline_.data(); }

 protected:
  using TdffElement::TdffElement;

 private:
  uint32_t count_ = 0;
  alignas(uint32_t) std::array<uint8_t, kTdffFieldSize> inline_{};
  std::vector<uint8_t> block_;
};

template <TdffType kType>
class TdffTypedElement final : public TdffDataElement {
 public:
  explicit TdffTypedElement(uint32_t id) : TdffDataElement(id, kType) {}
};

using TdffU8Element = TdffTypedElement<TDFF_TYPE_U8>;
using TdffS8Element = TdffTypedElement<TDFF_TYPE_S8>;
using TdffTextElement = TdffTypedElement<TDFF_TYPE_TEXT>;
using TdffRawElement = TdffTypedElement<TDFF_TYPE_RAW>;
using TdffU16Element = TdffTypedElement<TDFF_TYPE_U16>;
using TdffS16Element = TdffTypedElement<TDFF_TYPE_S16>;
using TdffU32Element = TdffTypedElement<TDFF_TYPE_U32>;
using TdffS32Element = TdffTypedElement<TDFF_TYPE_S32>;
using TdffURationalElement = TdffTypedElement<TDFF_TYPE_URATIONAL>;
using TdffSRationalElement = TdffTypedElement<TDFF_TYPE_SRATIONAL>;
using TdffU16x6Element = TdffTypedElement<TDFF_TYPE_U16X6>;

}  // namespace tavo
