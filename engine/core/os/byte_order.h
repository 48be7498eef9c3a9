// Integers in files and streams, at any alignment.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tavo {

// Goes through memcpy because `from` may have any alignment; the caller guarantees sizeof(T)
// readable bytes. On a little-endian machine the bytes 12 34, loaded as a big-endian uint16_t, are
// reversed to 34 12, and the bit_cast then yields 0x1234.
template <typename T>
T Load(const uint8_t* from, std::endian order) {
  std::array<uint8_t, sizeof(T)> bytes;
  std::memcpy(bytes.data(), from, sizeof(T));
  if (order != std::endian::native) std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

// Returns the position behind the value.
template <typename T>
uint8_t* Store(uint8_t* to, T value, std::endian order) {
  auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
  if (order != std::endian::native) std::reverse(bytes.begin(), bytes.end());
  std::memcpy(to, bytes.data(), sizeof(T));
  // StoreLittle and StoreBig pass this on, so writes can be chained: a uint16_t moves the position
  // by 2, a uint32_t by 4.
  return to + sizeof(T);
}

template <typename T>
T LoadLittle(const uint8_t* from) {
  return Load<T>(from, std::endian::little);
}

template <typename T>
T LoadBig(const uint8_t* from) {
  return Load<T>(from, std::endian::big);
}

template <typename T>
uint8_t* StoreLittle(uint8_t* to, T value) {
  return Store(to, value, std::endian::little);
}

template <typename T>
uint8_t* StoreBig(uint8_t* to, T value) {
  return Store(to, value, std::endian::big);
}

}  // namespace tavo
