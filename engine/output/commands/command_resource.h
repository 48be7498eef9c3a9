#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/os/result.h"
#include "engine/output/commands/command_item.h"

namespace tavo {

class OutputSink;

// The groups that the engine sends. A file need not have them all, and may have others.
enum class CommandGroupId : int32_t {
  ResourceLoaded = 0,
  Group1 = 1,
  OutputStart = 2,
  PageSetup = 3,
  PageStart = 4,
  PageAbort = 6,
  PageEnd = 7,
  PageEject = 8,
  JobEnd = 9,
  JobAbort = 10,
  RepeatStart = 11,
  RepeatPage = 12,
  RepeatEnd = 13,
};

struct CommandGroup {
  using enum CommandGroupId;

  CommandGroupId id;
  std::vector<CommandRecord> commands;
};

// The printer's control commands, as templates that take in the parameters' values each time they are sent.
class CommandResource {
 public:
  // No printer has a command near this size, but a few damaged bytes of a file can ask for one.
  static constexpr int32_t kMaxCommandSize = 128 << 20;

  // False when the file cannot be read or is malformed. The source must outlive the resource.
  bool Load(const char* path, const ParamSource& source);
  bool Parse(std::span<const uint8_t> file, const ParamSource& source);
  // After a failure: false when the file is no command resource, or of an unknown version.
  bool HeaderOk() const { return headerOk_; }

  // The first group with that id, or null.
  const CommandGroup* FindGroup(CommandGroupId id) const;
  // Writes each command of the group as one block, leaving out those that cannot be built.
  Result Emit(CommandGroupId id, OutputSink& sink) const;

 private:
  std::vector<CommandGroup> groups_;
  bool headerOk_ = true;
};

}  // namespace tavo
