/*
 * Handles texts in two styles: functions that fill a caller's buffer take its capacity and report
 * a text that does not fit through their result, while Format and OsUtf8ToUtf16 grow a container
 * and can throw. OsStrCopy is an append to an emptied buffer, and the variadic functions hand
 * their arguments to the va_list ones.
 */
#include "engine/core/os/text.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/os/scope_exit.h"

namespace tavo {
namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

void AppendCodePoint(uint32_t codePoint, std::vector<uint16_t>& units) {
  if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
    // Subtracting 0x40 from the shifted value equals taking 0x10000 off first. For U+1F600 that is
    // 0x7D - 0x40 = 0x3D, and the pair becomes 0xD83D 0xDE00.
    units.push_back(static_cast<uint16_t>(0xD800 | ((codePoint >> 10) - 0x40)));
    units.push_back(static_cast<uint16_t>(0xDC00 | (codePoint & 0x3FF)));
  } else {
    units.push_back(static_cast<uint16_t>(codePoint));
  }
}

}  // namespace

char* OsStrCopy(char* buffer, size_t capacity, const char* text) {
  if (!buffer || capacity == 0) return nullptr;
  buffer[0] = '\0';
  return OsStrCat(buffer, capacity, text);
}

char* OsStrCat(char* buffer, size_t capacity, const char* text) {
  if (!buffer || capacity == 0 || !text) return nullptr;
  char* const last = buffer + capacity - 1;
  // The search stops at the last byte, so a buffer without a terminator is not read past its end;
  // it gets one there, and the result is null. With a capacity of 4, appending "cd" to "ab" leaves
  // "abc" and also returns null.
  char* end = std::find(buffer, last, '\0');
  const bool wasTerminated = *end == '\0';
  while (*text != '\0' && end != last) *end++ = *text++;
  *end = '\0';
  return wasTerminated && *text == '\0' ? buffer : nullptr;
}

int OsFormat(char* buffer, size_t capacity, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = OsFormatV(buffer, capacity, format, arguments);
  va_end(arguments);
  return length;
}

int OsFormatV(char* buffer, size_t capacity, const char* format, va_list arguments) {
  if (!buffer || capacity == 0) return -1;
  const int length = format ? std::vsnprintf(buffer, capacity, format, arguments) : -1;
  if (length >= 0 && static_cast<size_t>(length) < capacity) return length;
  buffer[0] = '\0';
  return -1;
}

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // FormatV can throw, and va_end has to run then too.
  const ScopeExit end([&] { va_end(arguments); });
  return FormatV(format, arguments);
}

std::string FormatV(const char* format, va_list arguments) {
  // Measuring uses up a va_list, so it works on a copy and leaves `arguments` for the second pass.
  va_list measured;
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);

  std::string text(std::max(length, 0), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

int OsStrLen(const char* text, size_t* length, size_t max) {
  if (!length) return -1;
  *length = 0;
  if (!text) return -1;
  const char* const end = static_cast<const char*>(std::memchr(text, '\0', max));
  if (!end) return -1;
  *length = static_cast<size_t>(end - text);
  return 0;
}

int OsStrCompare(const char* a, const char* b) {
  const int order = std::strcmp(a, b);
  return (order > 0) - (order < 0);
}

int32_t OsAtoi(const char* text) {
  if (!text) return 0;
  // strtoll stops at the limits of long long, and the clamp narrows that to 32 bits: "5000000000"
  // gives 2147483647.
  return static_cast<int32_t>(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT32_MIN, INT32_MAX));
}

bool OsUtf8ToUtf16(std::string_view text, std::vector<uint16_t>& units) {
  constexpr int kLongestSequence = 6;
  constexpr uint32_t kReplacementCharacter = 0xFFFD;

  size_t position = 0;
  const auto take = [&] { return static_cast<uint8_t>(text[position++]); };
  while (position < text.size()) {
    uint8_t lead = take();
    while (IsContinuation(lead)) {
      if (position + 1 >= text.size()) return false;
      lead = take();
    }

    // The leading ones give the length of the sequence: 0xE2 has three, and the mask 0x7F >> 3
    // below keeps its low 4 bits, 0x2. An ASCII byte has none and keeps all 7 bits.
    const int length = std::countl_one(lead);
    // Only 0xFE and 0xFF, with seven and eight leading ones, get in here.
    if (length > kLongestSequence) {
      AppendCodePoint(kReplacementCharacter, units);
      continue;
    }
    uint32_t codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length && position < text.size(); ++i) {
      const uint8_t next = take();
      if (!IsContinuation(next)) break;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    AppendCodePoint(codePoint, units);
  }
  return true;
}

}  // namespace tavo
