#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavo::sample {

// A place in a stream. Reading beyond the end throws std::runtime_error.
class StreamReader {
 public:
  explicit StreamReader(std::span<const uint8_t> stream) : stream_(stream) {}

  size_t Offset() const { return offset_; }
  std::span<const uint8_t> Rest() const { return stream_.subspan(offset_); }
  bool AtEnd() const { return Rest().empty(); }
  bool At(std::span<const uint8_t> bytes) const;

  std::span<const uint8_t> Take(size_t count);
  uint8_t Byte() { return Take(1)[0]; }
  uint32_t Little32();
  // Takes the word only when it has that value.
  bool Skip32(uint32_t word);

  // Throws, naming the place, unless the condition holds.
  void Require(bool condition, const char* complaint) const;

 private:
  std::span<const uint8_t> stream_;
  size_t offset_ = 0;
};

}  // namespace tavo::sample
