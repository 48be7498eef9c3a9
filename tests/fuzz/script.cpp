/*
 * Turns lines of numbers into bytes and back. WriteScript encodes each number and closes each line
 * with 255; Script cuts the input at those marks, and a Line decodes its part from front to back.
 * Reading accepts more forms than writing produces: numbers near a power of two are only ever
 * read.
 */
#include "tests/fuzz/script.h"

#include <algorithm>

namespace tavo::test {
namespace {

enum Mark : uint8_t {
  kMinusFour = 240,  // and so on up to -1
  kShort = 244,      // two digits follow
  kLong = 248,       // five digits follow
  kNearPower = 250,  // one byte follows: a power of two, and how far off it the number lies
  kNearMinusPower = 254,
  kEndOfLine = 255,
};

// Digits have seven bits, so that none of them ends the line.
constexpr int kDigitBits = 7;
constexpr uint32_t kDigitMask = (1 << kDigitBits) - 1;
constexpr int kShortDigits = 2;
constexpr int kLongDigits = 5;

// The low five bits choose the power and the high three an offset from -4 to 3: code 40 gives 2^8
// + 1 - 4 = 253.
uint32_t NearPower(uint8_t code) { return (1u << code % 32) + code / 32 - 4; }

void WriteNumber(int32_t number, Bytes& out) {
  // Numbers from -4 to 239 take one byte; -4 becomes 240.
  if (number >= kMinusFour - kShort && number < kMinusFour) {
    out.push_back(static_cast<uint8_t>(number < 0 ? kShort + number : number));
    return;
  }
  const auto bits = static_cast<uint32_t>(number);
  // Anything below 2^14 fits two digits: 300 becomes 244, 44, 2. Negative numbers have their high
  // bits set and take five.
  const bool isShort = bits >> kShortDigits * kDigitBits == 0;
  out.push_back(isShort ? kShort : kLong);
  for (int i = 0; i < (isShort ? kShortDigits : kLongDigits); ++i) out.push_back(bits >> i * kDigitBits & kDigitMask);
}

}  // namespace

uint8_t Line::Byte() {
  if (AtEnd()) return 0;
  const uint8_t byte = rest_.front();
  rest_ = rest_.subspan(1);
  return byte;
}

uint32_t Line::Digits(int count) {
  uint32_t number = 0;
  for (int i = 0; i < count; ++i) number |= (Byte() & kDigitMask) << i * kDigitBits;
  return number;
}

int32_t Line::Number() {
  const uint8_t first = Byte();
  if (first < kMinusFour) return first;
  if (first < kShort) return first - kShort;
  if (first < kNearPower) return static_cast<int32_t>(Digits(first < kLong ? kShortDigits : kLongDigits));
  const uint32_t number = NearPower(Byte());
  return static_cast<int32_t>(first < kNearMinusPower ? number : -number);
}

Ints Line::Numbers(size_t count) {
  Ints numbers(count);
  for (int32_t& number : numbers) number = Number();
  return numbers;
}

Ints Line::Rest() {
  size_t count = 0;
  // Counts on a copy, so this line is still unread when Numbers starts. A number cut off by the
  // end counts too, its missing digits being 0.
  for (Line ahead = *this; !ahead.AtEnd(); ahead.Number()) ++count;
  return Numbers(count);
}

Line Script::NextLine() {
  const auto length = static_cast<size_t>(std::ranges::find(rest_, kEndOfLine) - rest_.begin());
  const Line line(rest_.first(length));
  // A last line without a mark has nothing to skip, and the minimum keeps the offset within the
  // input.
  rest_ = rest_.subspan(std::min(length + 1, rest_.size()));
  return line;
}

Bytes WriteScript(const std::vector<Ints>& lines, const Bytes& rest) {
  Bytes script;
  for (const Ints& line : lines) {
    for (const int32_t number : line) WriteNumber(number, script);
    script.push_back(kEndOfLine);
  }
  return script + rest;
}

}  // namespace tavo::test
