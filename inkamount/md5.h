// The MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zukora {

class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  void Update(std::span<const uint8_t> bytes);

  // The digest of all bytes given so far. Nothing may be added afterwards.
  Digest Finish();

 private:
  static constexpr size_t kBlockSize = 64;

  void Append(uint8_t byte);
  void DigestBlock();

  std::array<uint32_t, 4> state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::array<uint8_t, kBlockSize> block_{};
  uint64_t length_ = 0;
};

}  // namespace zukora
