// An input as lines of numbers. Any bytes are a script, and a mutation within one line leaves the others as they are.
// Most bytes stand for themselves; the few others make negative, large and extreme numbers easy to come by.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/files.h"

namespace tavo::test {

using Ints = std::vector<int32_t>;

// Beyond its end, a line reads as zeros.
class Line {
 public:
  explicit Line(std::span<const uint8_t> bytes) : rest_(bytes) {}

  bool AtEnd() const { return rest_.empty(); }
  int32_t Number();
  int32_t Below(size_t limit) { return static_cast<int32_t>(static_cast<uint32_t>(Number()) % limit); }
  bool Flag() { return Below(2) != 0; }
  template <typename List>
  const auto& OneOf(const List& choices) {
    return choices[Below(std::size(choices))];
  }

  // These lists have no spare capacity, so the sanitizers see a read beyond them.
  Ints Numbers(size_t count);
  Ints Rest();

 private:
  uint8_t Byte();
  uint32_t Digits(int count);

  std::span<const uint8_t> rest_;
};

class Script {
 public:
  explicit Script(std::span<const uint8_t> bytes) : rest_(bytes) {}

  bool AtEnd() const { return rest_.empty(); }
  Line NextLine();
  // For an input in which a file follows the lines.
  std::span<const uint8_t> Rest() const { return rest_; }

 private:
  std::span<const uint8_t> rest_;
};

Bytes WriteScript(const std::vector<Ints>& lines, const Bytes& rest = {});

template <typename T>
std::vector<T> operator+(std::vector<T> first, const std::vector<T>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace tavo::test
