// The one fault that the program is suffering. Whatever can fail asks Strikes first, on any thread.
#pragma once

#include <cstdint>
#include <utility>

namespace tavo::test::fault {

enum class Kind { None, Allocation, ThreadStart, ModuleCall, Write };

// From now on, the n-th event of the kind fails; with `lasting`, all behind it too.
void Arm(Kind kind, int32_t n, bool lasting);
void Disarm();
// Counts an event, and says whether it is to fail.
bool Strikes(Kind kind);
// The events of its kind that came while the latest fault was armed.
int32_t EventCount();

// Says for its scope who is running on this thread. Only the engine's allocations fail, and those of its modules.
class Running {
 public:
  enum Code { kEngine, kTest };

  explicit Running(Code code) : earlier_(std::exchange(current_, code)) {}
  ~Running() { current_ = earlier_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  static Code Now() { return current_; }

 private:
  static inline thread_local Code current_ = kEngine;
  Code earlier_;
};

// ---- The platform's part ----

bool CanInject(Kind kind);

// What a leak would leave behind. All is 0 on a platform that cannot tell.
struct Resources {
  int64_t blocks = 0;
  int64_t threads = 0;
  int32_t openFiles = 0;

  bool operator==(const Resources&) const = default;
};
Resources ResourcesInUse();

// While it lives, the ink-amount module's tests in other processes leave the module's log directory alone. The
// module's log belongs to the process: a directory that came or went would open or close a file in the middle of a run.
class LogDirectoryKept {
 public:
  LogDirectoryKept();
  ~LogDirectoryKept();
  LogDirectoryKept(const LogDirectoryKept&) = delete;
  LogDirectoryKept& operator=(const LogDirectoryKept&) = delete;

 private:
  int file_ = -1;
};

}  // namespace tavo::test::fault
