#include "engine/output/commands/command_resource.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/core/os/bounded_list.h"
#include "engine/core/os/byte_order.h"
#include "engine/core/os/file.h"
#include "engine/core/os/memory.h"
#include "engine/output/spool/output_sink.h"

namespace tavo {
namespace {

// Each version adds one word to every item: first the optional flag, then the byte order.
constexpr std::string_view kHeaders[] = {"COMRES_100", "COMRES_101", "COMRES_110"};
constexpr size_t kHeaderSize = kHeaders[0].size();
constexpr CommandGroupId kNoGroup{-1};
constexpr int32_t kMostSignificantFirst = 2;

enum class ItemType : int32_t { RawBytes, ParamField, Computed, RepeatedBytes };
enum class SumKind : int32_t { Length, Bytes };

// Reads what follows the header. Counts reserve nothing: a wrong one soon runs into the end of the file.
class BodyParser {
 public:
  BodyParser(std::span<const uint8_t> body, size_t extraWords, const ParamSource& source)
      : rest_(body), extraWords_(extraWords), source_(source) {}

  bool ReadGroups(std::vector<CommandGroup>& groups) {
    for (auto count = Read<uint32_t>(); ok_ && count > 0; --count) groups.push_back(ReadGroup());
    return ok_;
  }

 private:
  CommandGroup ReadGroup() {
    CommandGroup group{Read<CommandGroupId>()};
    if (group.id == kNoGroup) ok_ = false;
    for (auto count = Read<uint32_t>(); ok_ && count > 0; --count) group.commands.push_back(ReadCommand());
    return group;
  }

  CommandRecord ReadCommand() {
    CommandRecord command;
    for (auto count = Read<uint32_t>(); ok_ && count > 0; --count) {
      command.push_back(ReadItem(CountOf(command)));
      if (!command.back()) ok_ = false;
    }
    return command;
  }

  std::unique_ptr<CommandItem> ReadItem(int32_t position) {
    const auto type = Read<ItemType>();
    const ItemStyle style = ReadStyle();
    switch (type) {
      case ItemType::RawBytes:
        return std::make_unique<RawBytesItem>(style, Take(Read<uint32_t>()));
      case ItemType::ParamField: {
        const ParamFieldItem::Field field{Read<int32_t>(), Read<int32_t>(), Read<uint8_t>(), Read<uint8_t>()};
        return std::make_unique<ParamFieldItem>(style, field, source_);
      }
      case ItemType::Computed:
        return ReadSum(style, position);
      case ItemType::RepeatedBytes: {
        const auto length = Read<uint32_t>();
        const auto repeat = Read<uint32_t>();
        return std::make_unique<RepeatedBytesItem>(style, Take(length), repeat);
      }
    }
    return nullptr;
  }

  ItemStyle ReadStyle() {
    ItemStyle style{Read<ItemFormat>()};
    if (extraWords_ >= 1) style.optional = Read<int32_t>();
    if (extraWords_ >= 2 && Read<int32_t>() == kMostSignificantFirst) style.byteOrder = std::endian::big;
    return style;
  }

  std::unique_ptr<CommandItem> ReadSum(const ItemStyle& style, int32_t position) {
    const auto kind = Read<SumKind>();
    const ComputedItem::Range range{Read<int32_t>(), Read<int32_t>(), position};
    if (kind == SumKind::Length) return std::make_unique<LengthSumItem>(style, range);
    if (kind == SumKind::Bytes) return std::make_unique<ByteSumItem>(style, range);
    return nullptr;
  }

  // No field is empty. After a failure, every read gives nothing, or 0.
  std::span<const uint8_t> Take(uint32_t length) {
    ok_ = ok_ && length > 0 && length <= rest_.size();
    if (!ok_) return {};
    return std::exchange(rest_, rest_.subspan(length)).first(length);
  }

  template <typename T>
  T Read() {
    const std::span<const uint8_t> bytes = Take(sizeof(T));
    return ok_ ? LoadLittle<T>(bytes.data()) : T{};
  }

  std::span<const uint8_t> rest_;
  const size_t extraWords_;
  const ParamSource source_;
  bool ok_ = true;
};

// Nothing when one of them is too large.
std::optional<int32_t> LargestCommandSize(const CommandGroup& group) {
  uint64_t largest = 0;
  for (const CommandRecord& command : group.commands) {
    uint64_t size = 0;
    for (const auto& item : command) {
      size += item->Size();
      if (size > CommandResource::kMaxCommandSize) return std::nullopt;
    }
    largest = std::max(largest, size);
  }
  return static_cast<int32_t>(largest);
}

}  // namespace

bool CommandResource::Load(const char* path, const ParamSource& source) {
  headerOk_ = true;
  FileHandle file(path, FileMode::ReadBinary);
  ByteBuffer content;
  return OsIsFile(path) && file.Open() && content.Reserve(OsFileSize(path)) &&
         file.Read(content.Data(), content.Size()) == content.Size() && Parse(content.Bytes(), source);
}

bool CommandResource::Parse(std::span<const uint8_t> file, const ParamSource& source) {
  groups_.clear();
  // A file that ends inside a good header is cut short, not of another kind.
  const std::string_view header(reinterpret_cast<const char*>(file.data()), std::min(file.size(), kHeaderSize));
  const auto known = std::ranges::find_if(kHeaders, [&](std::string_view text) { return text.starts_with(header); });
  headerOk_ = known != std::end(kHeaders);
  if (!headerOk_ || header.size() < kHeaderSize) return false;

  try {
    if (BodyParser(file.subspan(kHeaderSize), known - kHeaders, source).ReadGroups(groups_)) return true;
  } catch (const std::bad_alloc&) {
    // fails the load like any other fault of the body
  }
  groups_.clear();
  return false;
}

const CommandGroup* CommandResource::FindGroup(CommandGroupId id) const {
  const auto found = std::ranges::find(groups_, id, &CommandGroup::id);
  return found == groups_.end() ? nullptr : &*found;
}

Result CommandResource::Emit(CommandGroupId id, OutputSink& sink) const {
  const CommandGroup* group = FindGroup(id);
  if (!group) return TAVO_OK;

  ByteBuffer buffer;
  if (!buffer.Reserve(LargestCommandSize(*group))) return TAVO_ERR_MEMORY;
  for (const CommandRecord& command : group->commands) {
    const std::span<const uint8_t> bytes = CommandDraft(command, buffer.Bytes()).Build();
    if (!bytes.empty()) TAVO_TRY(sink.Send(bytes));
  }
  return TAVO_OK;
}

}  // namespace tavo
