#pragma once

namespace tavo::test {

// While an active one lives, operator new has no block of more than a few megabytes, on any thread.
class MemoryShortage {
 public:
  explicit MemoryShortage(bool active);
  ~MemoryShortage();
  MemoryShortage(const MemoryShortage&) = delete;
  MemoryShortage& operator=(const MemoryShortage&) = delete;
};

}  // namespace tavo::test
