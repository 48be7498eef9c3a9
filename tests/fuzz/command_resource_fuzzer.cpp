// Input: a command resource. Its groups are sent with the sample printer's parameters, and one of every other type.
#include "engine/core/params/param_callbacks.h"
#include "engine/output/commands/command_resource.h"
#include "engine/output/spool/output_sink.h"
#include "tests/fuzz/parameters.h"

namespace tavo::test {
namespace {

using namespace sample;

// Ids that are free for modules.
constexpr int32_t kFirstTypedId = 2048;
// The position in this list fixes the parameter's id, here and in EveryKindOfItem: Double stands
// at 3, so its id is 2048 + 3 = 2051.
constexpr pmi::Type kTypes[] = {pmi::Type::Bool,  pmi::Type::Short,  pmi::Type::Long,  pmi::Type::Double,
                                pmi::Type::Bytes, pmi::Type::Shorts, pmi::Type::Longs, pmi::Type::Doubles};

pmi::Index IndexWithEveryType() {
  Printer printer;
  printer.Set(param::JobName, "A job");
  int32_t id = kFirstTypedId;
  for (const pmi::Type type : kTypes) printer.index.params.push_back({id++, "TYPED", type, pmi::kInternal, 1});
  return printer.index;
}

// A few bytes may rightly ask for many megabytes. Sending those would only take time; refusing more is worth trying.
bool IsSlowToSend(const CommandGroup& group) {
  constexpr uint64_t kMostBytes = 1 << 16;
  uint64_t total = 0;
  for (const CommandRecord& command : group.commands) {
    uint64_t size = 0;
    for (const auto& item : command) size += item->Size();
    // One command over the limit settles it at once, whatever the total so far: the group still
    // goes to Emit, since that is the refusal worth trying.
    if (size > CommandResource::kMaxCommandSize) return false;
    total += size;
  }
  return total > kMostBytes;
}

int32_t TAVO_CALL Keep(void* user, const uint8_t* data, int32_t length) {
  FUZZ_CHECK(length > 0);
  // The copy reads every byte that was announced, so a sanitizer sees a length that goes beyond
  // the block. Each block replaces the one before.
  static_cast<Bytes*>(user)->assign(data, data + length);
  return kTaken;
}

commands::Groups EveryKindOfItem() {
  using namespace commands;
  Item bigEndian = Field(param::PrintResX, commands::Format::Short);
  bigEndian.order = std::endian::big;
  Groups groups = {{0, {{Literal({1, 2}), Repeated({3, 4, 5}, 7), SumOf(0, 3), LengthOf(0, 4), bigEndian}}},
                   {1, {{PaddedField(param::JobName, commands::Format::Raw, 9, ' '), OptionalField(param::UserText)}}}};
  // Each field asks for Double, whatever type its parameter was declared with, and has a command
  // of its own.
  for (int32_t i = 0; i < CountOf(kTypes); ++i)
    groups[2].push_back({Field(kFirstTypedId + i, commands::Format::Double)});
  return groups;
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  // Built once, because the index does not depend on the input. The resource, the sink and its
  // block are new for each input.
  static Parameters parameters(IndexWithEveryType());
  CommandResource resource;
  if (!resource.Parse(input, {&parameters.table, ParamGetCallback})) return;

  Bytes block;
  OutputSink sink(TAVO_SPOOL_LINE_RECORDS, reinterpret_cast<TAVO_SPOOL_FUNC>(Keep), &block);
  for (int32_t id = 0; id <= static_cast<int32_t>(CommandGroupId::RepeatEnd); ++id) {
    const CommandGroup* group = resource.FindGroup(CommandGroupId{id});
    // An id without a group is still emitted, so that the case of a missing group is run too.
    if (!group || !IsSlowToSend(*group)) resource.Emit(CommandGroupId{id}, sink);
  }
}

std::vector<Bytes> Seeds() { return {commands::Build(Printer().commands), commands::Build(EveryKindOfItem())}; }

}  // namespace tavo::test
