// The pieces that a printer command is made of.
#pragma once

#include <tavo/types.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tavo {

class CommandDraft;

// How an item writes its value. The file may hold any other number too; such an item has no size.
enum class ItemFormat : int32_t { Int8, Uint8, Int16, Uint16, Int32, Uint32, Bytes, Int64, Uint64, Double };

// What every item of the file begins with.
struct ItemStyle {
  ItemFormat format = ItemFormat::Bytes;
  int32_t optional = 0;
  std::endian byteOrder = std::endian::little;
};

// Where parameter fields get their values.
struct ParamSource {
  void* context = nullptr;
  TAVO_PARAM_GET_FUNC get = nullptr;
};

class CommandItem {
 public:
  explicit CommandItem(const ItemStyle& style) : style_(style) {}
  virtual ~CommandItem() = default;

  virtual uint64_t Size() const = 0;
  // Fills `out`, which has the item's size. False when the item has nothing to write.
  virtual bool Write(std::span<uint8_t> out, CommandDraft& draft) const = 0;

  // Whether its command is still sent when the item has no size.
  bool MayBeEmpty() const { return style_.optional == 1; }

 protected:
  const ItemStyle& Style() const { return style_; }
  uint64_t NumberSize() const;
  // Writes `real` in the format Double, `integer` in the others.
  void WriteNumber(std::span<uint8_t> out, int64_t integer, double real) const;

 private:
  ItemStyle style_;
};

// A list that owns what it points to.
template <typename T>
using OwnedPtrList = std::vector<std::unique_ptr<T>>;

using CommandRecord = OwnedPtrList<const CommandItem>;

class RepeatedBytesItem : public CommandItem {
 public:
  RepeatedBytesItem(const ItemStyle& style, std::span<const uint8_t> bytes, uint32_t repeat)
      : CommandItem(style), bytes_(bytes.begin(), bytes.end()), repeat_(repeat) {}

  uint64_t Size() const override { return uint64_t{bytes_.size()} * repeat_; }
  bool Write(std::span<uint8_t> out, CommandDraft& draft) const override;

 private:
  std::vector<uint8_t> bytes_;
  uint32_t repeat_;
};

class RawBytesItem final : public RepeatedBytesItem {
 public:
  RawBytesItem(const ItemStyle& style, std::span<const uint8_t> bytes) : RepeatedBytesItem(style, bytes, 1) {}
};

// The value that a parameter has when the command is sent.
class ParamFieldItem final : public CommandItem {
 public:
  struct Field {
    int32_t id;
    int32_t fixedLength;  // in the format Bytes: cuts a longer value...
    uint8_t padded;  // ...and with this, pads a shorter one; an optional field then also stands in for a missing one
    uint8_t fill;
  };

  ParamFieldItem(const ItemStyle& style, const Field& field, const ParamSource& source)
      : CommandItem(style), field_(field), source_(source) {}

  uint64_t Size() const override;
  bool Write(std::span<uint8_t> out, CommandDraft& draft) const override;

 private:
  struct Value {
    int32_t type = 0;
    bool exists = false;
    std::span<const uint8_t> bytes;  // a text's come without its terminator
  };
  Value Fetch() const;

  Field field_;
  ParamSource source_;
};

// A sum over other items of the same command.
class ComputedItem : public CommandItem {
 public:
  // Positions in the command. `last` is included, `self` never.
  struct Range {
    int32_t first;
    int32_t last;
    int32_t self;
  };

  ComputedItem(const ItemStyle& style, const Range& range) : CommandItem(style), range_(range) {}

  uint64_t Size() const override { return NumberSize(); }
  bool Write(std::span<uint8_t> out, CommandDraft& draft) const override;
  std::optional<int32_t> Value(CommandDraft& draft) const;

 private:
  // What the item at that position adds to the sum.
  virtual std::optional<uint32_t> Term(CommandDraft& draft, int32_t position) const = 0;

  Range range_;
};

class LengthSumItem final : public ComputedItem {
 public:
  using ComputedItem::ComputedItem;

 private:
  std::optional<uint32_t> Term(CommandDraft& draft, int32_t position) const override;
};

class ByteSumItem final : public ComputedItem {
 public:
  using ComputedItem::ComputedItem;

 private:
  std::optional<uint32_t> Term(CommandDraft& draft, int32_t position) const override;
};

// One command while it is built. Each item is written once, in its place: in its turn, or earlier when a byte sum
// covers it.
class CommandDraft {
 public:
  CommandDraft(const CommandRecord& command, std::span<uint8_t> buffer);

  // Empty when the command cannot be built, or does not fit the buffer.
  std::span<const uint8_t> Build();

  int32_t ItemCount() const;
  uint32_t SizeOf(int32_t position) const { return static_cast<uint32_t>(slots_[position].bytes.size()); }
  std::optional<uint32_t> ByteSumOf(int32_t position);

 private:
  struct Slot {
    std::span<uint8_t> bytes;
    bool written = false;
    std::optional<uint32_t> byteSum;
  };

  bool WriteItem(int32_t position);

  const CommandRecord& command_;
  std::span<uint8_t> bytes_;
  std::vector<Slot> slots_;
  int32_t nesting_ = 0;
};

}  // namespace tavo
