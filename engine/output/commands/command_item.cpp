#include "engine/output/commands/command_item.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

// The first of some stored values; 0 when there is none.
template <typename T>
T FirstOf(std::span<const uint8_t> bytes) {
  return bytes.size() < sizeof(T) ? T{} : Load<T>(bytes.data(), std::endian::native);
}

}  // namespace

uint64_t CommandItem::NumberSize() const {
  using enum ItemFormat;
  switch (style_.format) {
    case Int8:
    case Uint8:
      return sizeof(int8_t);
    case Int16:
    case Uint16:
      return sizeof(int16_t);
    case Int32:
    case Uint32:
      return sizeof(int32_t);
    case Int64:
    case Uint64:
    case Double:
      return sizeof(int64_t);
    default:
      return 0;
  }
}

void CommandItem::WriteNumber(std::span<uint8_t> out, int64_t integer, double real) const {
  std::array<uint8_t, sizeof(int64_t)> bytes;
  StoreLittle(bytes.data(), style_.format == ItemFormat::Double ? std::bit_cast<int64_t>(real) : integer);
  std::copy_n(bytes.begin(), out.size(), out.begin());
  if (style_.byteOrder == std::endian::big) std::ranges::reverse(out);
}

bool RepeatedBytesItem::Write(std::span<uint8_t> out, CommandDraft& /*draft*/) const {
  std::ranges::copy(bytes_, out.begin());
  for (size_t done = bytes_.size(); done < out.size(); done *= 2) {
    std::memcpy(&out[done], out.data(), std::min(done, out.size() - done));
  }
  return true;
}

ParamFieldItem::Value ParamFieldItem::Fetch() const {
  Value value;
  const void* data = nullptr;
  int32_t elementSize = 0;
  const int32_t count = source_.get(source_.context, field_.id, &data, &elementSize, &value.type);
  value.exists = count > 0 && data;
  if (!value.exists) return value;

  value.bytes = {static_cast<const uint8_t*>(data), static_cast<size_t>(count) * elementSize};
  if (value.type == TAVO_TYPE_STR && value.bytes.back() == '\0') {
    value.bytes = value.bytes.first(value.bytes.size() - 1);
  }
  return value;
}

uint64_t ParamFieldItem::Size() const {
  const Value value = Fetch();
  if (!value.exists && (Style().optional == 0 || field_.padded == 0)) return 0;
  if (Style().format != ItemFormat::Bytes) return NumberSize();

  const bool fixed = field_.fixedLength > 0 && (field_.padded == 1 || CountOf(value.bytes) >= field_.fixedLength);
  return fixed ? field_.fixedLength : CountOf(value.bytes);
}

bool ParamFieldItem::Write(std::span<uint8_t> out, CommandDraft& /*draft*/) const {
  const Value value = Fetch();
  int64_t integer = 0;
  double real = 0.0;
  switch (value.type) {
    case TAVO_TYPE_SINT32:
    case TAVO_TYPE_SINT32_ARRAY:
      integer = FirstOf<int32_t>(value.bytes);
      break;
    case TAVO_TYPE_BOOL:
      integer = FirstOf<uint8_t>(value.bytes);
      break;
    case TAVO_TYPE_SINT64:
    case TAVO_TYPE_SINT64_ARRAY:
      integer = FirstOf<int64_t>(value.bytes);
      break;
    case TAVO_TYPE_DOUBLE:
      real = FirstOf<double>(value.bytes);
      break;
    case TAVO_TYPE_UINT08_ARRAY:
    case TAVO_TYPE_STR:
      break;
    default:
      return false;
  }

  if (Style().format != ItemFormat::Bytes) {
    WriteNumber(out, integer, real);
    return true;
  }
  if (!value.exists && !MayBeEmpty()) return false;
  const auto end = std::copy_n(value.bytes.begin(), std::min(value.bytes.size(), out.size()), out.begin());
  std::fill(end, out.end(), field_.fill);
  return true;
}

bool ComputedItem::Write(std::span<uint8_t> out, CommandDraft& draft) const {
  const std::optional<int32_t> value = Value(draft);
  if (value) WriteNumber(out, *value, *value);
  return value.has_value();
}

std::optional<int32_t> ComputedItem::Value(CommandDraft& draft) const {
  const int32_t last = std::min(range_.last, draft.ItemCount() - 1);
  uint32_t sum = 0;
  for (int32_t position = std::max(range_.first, 0); position <= last; ++position) {
    if (position == range_.self) continue;
    const std::optional<uint32_t> term = Term(draft, position);
    if (!term) return std::nullopt;
    sum += *term;
  }
  return static_cast<int32_t>(sum);
}

std::optional<uint32_t> LengthSumItem::Term(CommandDraft& draft, int32_t position) const {
  return draft.SizeOf(position);
}

std::optional<uint32_t> ByteSumItem::Term(CommandDraft& draft, int32_t position) const {
  return draft.ByteSumOf(position);
}

CommandDraft::CommandDraft(const CommandRecord& command, std::span<uint8_t> buffer) : command_(command) {
  slots_.reserve(command.size());
  size_t used = 0;
  for (const auto& item : command) {
    const uint64_t size = item->Size();
    if (size > buffer.size() - used) return;  // a parameter has grown since the buffer was sized
    slots_.push_back({buffer.subspan(used, static_cast<size_t>(size))});
    used += slots_.back().bytes.size();
  }
  bytes_ = buffer.first(used);
}

std::span<const uint8_t> CommandDraft::Build() {
  if (bytes_.empty()) return {};
  for (int32_t position = 0; position < ItemCount(); ++position) {
    if (!WriteItem(position)) return {};
  }
  return bytes_;
}

int32_t CommandDraft::ItemCount() const { return CountOf(slots_); }

std::optional<uint32_t> CommandDraft::ByteSumOf(int32_t position) {
  Slot& slot = slots_[position];
  if (!slot.byteSum && WriteItem(position)) slot.byteSum = std::accumulate(slot.bytes.begin(), slot.bytes.end(), 0u);
  return slot.byteSum;
}

bool CommandDraft::WriteItem(int32_t position) {
  // Byte sums that cover each other have no value. They end here, long before the stack does.
  // So does a chain of sums this deep without a cycle: the cap guards the stack too.
  constexpr int32_t kMaxNesting = 256;

  Slot& slot = slots_[position];
  if (slot.bytes.empty()) return command_[position]->MayBeEmpty();
  if (slot.written) return true;
  if (nesting_ == kMaxNesting) return false;

  ++nesting_;
  slot.written = command_[position]->Write(slot.bytes, *this);
  --nesting_;
  return slot.written;
}

}  // namespace tavo
