/*
 * Codes strips of ink pixels in the plainest way, to give tests an expected result. PlainInkBlock
 * takes the strip apart into lines of one component and passes each to PlainLine. There PlainCoder
 * turns the line into a string of binary digits, PackBits makes bytes of them, and a line that
 * would grow is stored raw instead. PlainCoder walks the line once; its mode, the last two values
 * and two run lengths carry over from step to step and decide which digits come next.
 */
#include "tests/output/raster/plain_coder.h"

#include <cstdlib>
#include <string>

namespace tavo::test {
namespace {

class PlainCoder {
 public:
  explicit PlainCoder(const Bytes& line) : line_(line), width_(static_cast<int>(line.size())) {}

  std::string Digits() {
    while (x_ < width_) {
      const int value = line_[x_];
      if (value == last_) {
        digits_ += mode_ == kSwap ? "110" : "1110";
        // The value is already known from last_, so its length is enough.
        Run();
      } else if (value == beforeLast_ && std::abs(value - last_) >= 8) {
        digits_ += mode_ == kSwap ? "10" : "11110";
        mode_ = kSwap;
        Remember(value);
        Run();
      } else if (x_ + 1 == width_ || line_[x_ + 1] == value) {
        Single();
      } else {
        Literals();
      }
    }
    return digits_;
  }

 private:
  enum Mode { kSwap, kLiterals, kSingle };

  void Single() {
    // Must be measured before Step moves x_ past the value.
    const int repeats = RunLength() - 1;
    // The length is left out when it equals run2_, the last one that came twice in a row. run2_ is
    // never 0, so a value without repeats is never taken for this case.
    const bool implied = mode_ == kSingle && repeats == run2_;
    digits_ += implied ? "0" : mode_ == kSwap ? "1110" : "10";
    mode_ = kSingle;
    Step();
    if (implied) {
      run1_ = repeats;
      x_ += repeats;
    } else if (repeats > 0) {
      Run();
    }
  }

  void Literals() {
    digits_ += mode_ == kSwap ? "11110" : mode_ == kLiterals ? "0" : "111110";
    mode_ = kLiterals;
    for (Step(); x_ < width_; Step()) {
      // Pairs stay literals. In 10, 12, 12, 12 the first 12 is still a literal, and the escape and
      // a run cover the other two.
      if (x_ + 1 < width_ && line_[x_ - 1] == line_[x_] && line_[x_] == line_[x_ + 1]) {
        digits_ += "1111111";
        return Run();
      }
    }
  }

  void Step() {
    Remember(line_[x_]);
    // The difference to the left neighbour, or to 0 at the line start. Value wraps it to a signed
    // byte, so 0x00 after 0xFF counts as +1.
    Value(line_[x_] - (x_ > 0 ? line_[x_ - 1] : 0));
    ++x_;
  }

  void Remember(int value) {
    // Keeps last_ and beforeLast_ different, so that a swap always changes the value.
    if (value == last_) return;
    beforeLast_ = last_;
    last_ = value;
  }

  int RunLength() const {
    int end = x_;
    while (end < width_ && line_[end] == line_[x_]) ++end;
    return end - x_;
  }

  void Run() {
    const int length = RunLength();
    (length == run1_ ? run2_ : run1_) = length;
    x_ += length;
    // A run that reaches the line end is written as count 0, whatever its length. Longer counts go
    // out in pieces of 255 and a rest: 256 becomes 255 and 1, and 255 becomes 255 and 0.
    int count = x_ == width_ ? 0 : length;
    for (; count >= 255; count -= 255) Count(255);
    Count(count);
  }

  // Folds counts so that short ones get small magnitudes and few digits: 1, 3, 5 become 0, 1, 2
  // and 2, 4 become -1, -2.
  void Count(int count) { Value(count == 0 ? 0x80 : count % 2 ? (count + 1) / 2 - 1 : 256 - count / 2); }

  void Value(int byte) {
    const int value = static_cast<int8_t>(byte);
    if (value == 0 || value == -128) {
      digits_ += value == 0 ? "101" : "1111110";
      return;
    }
    const char* const prefixes[] = {"00", "01", "100", "110", "1110", "11110", "111110"};
    int lowBits = 0;
    while (std::abs(value) >= 2 << lowBits) ++lowBits;
    digits_ += prefixes[lowBits];
    // The bits below the leading one, lowest first, inverted for negative values, then the sign.
    // 10 is 1010 in binary, so it gives 110, 010 and 1.
    for (int bit = 0; bit < lowBits; ++bit) digits_ += (std::abs(value) >> bit & 1) != (value < 0) ? '1' : '0';
    digits_ += value > 0 ? '1' : '0';
  }

  const Bytes& line_;
  const int width_;
  int x_ = 0;
  int last_ = 0xFF;
  int beforeLast_ = 0;
  int run1_ = 1;
  int run2_ = 1;
  Mode mode_ = kSwap;
  std::string digits_;
};

void AppendNumber(Bytes& bytes, size_t number) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(number >> shift));
}

}  // namespace

Bytes PackBits(std::string_view digits) {
  Bytes bytes;
  int count = 0;
  for (const char digit : digits) {
    if (digit == ' ') continue;
    if (count % 8 == 0) bytes.push_back(0);
    bytes.back() |= (digit == '1') << count++ % 8;
  }
  return bytes;
}

Bytes PlainLine(const Bytes& line) {
  Bytes coded = PackBits(PlainCoder(line).Digits());
  if (coded.size() > line.size()) {
    coded = line;
    // 0x7F starts with seven ones in writing order. Coded lines start in kSwap mode, where no
    // prefix has more than four, so the two cannot be confused.
    coded.insert(coded.begin(), 0x7F);
  }
  return coded;
}

Bytes PlainInkBlock(const ImageView& strip) {
  const int pixelBytes = strip.PixelBytes(), groups = (pixelBytes + 3) / 4;
  Bytes block = {0xFF, 2, static_cast<uint8_t>(groups * 4), 0x80}, data;
  AppendNumber(block, strip.Height());
  for (int group = 0; group < groups; ++group) {
    for (int y = 0; y < strip.Height(); ++y) {
      for (int byte = group * 4; byte < group * 4 + 4; ++byte) {
        Bytes line(strip.Width());
        // Components are padded to a multiple of four, and those past the pixel's bytes are coded
        // as lines of zeros.
        for (int x = 0; x < strip.Width() && byte < pixelBytes; ++x) line[x] = strip.Line(y)[x * pixelBytes + byte];
        const Bytes coded = PlainLine(line);
        // The sizes of the lines come before the first line's data, so the data is gathered
        // separately.
        AppendNumber(block, coded.size());
        data.insert(data.end(), coded.begin(), coded.end());
      }
    }
  }
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

}  // namespace tavo::test
