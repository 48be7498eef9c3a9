// Bits are read from the lowest of each byte up. A line is a sequence of tokens:
//
//   repeat     a run of the last value
//   swap       a run of the value before the last
//   single     a difference, and a run of the new value unless the line has ended
//   again      a single whose run has the last length that came twice in a row
//   literals   differences, up to the line end or to an escape with a run of the last value
#include "sample/proof/component_decoder.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace tavo::sample {
namespace {

constexpr uint8_t kRawLine = 0x7F;
constexpr int kMostNegative = -128;
constexpr size_t kCountContinues = 255;

void Require(bool condition, const char* complaint) {
  if (!condition) throw std::runtime_error(complaint);
}

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> data) : data_(data) {}

  int Bit() {
    Require(position_ / 8 < data_.size(), "A component line ends too soon");
    const int bit = data_[position_ / 8] >> position_ % 8 & 1;
    ++position_;
    return bit;
  }

  // Counts ones up to the next zero, or up to the limit.
  int Ones(int limit) {
    int count = 0;
    while (count < limit && Bit()) ++count;
    return count;
  }

  void Finish() {
    while (position_ % 8 != 0) Require(!Bit(), "A component line is filled up with ones");
    Require(position_ / 8 == data_.size(), "A component line has bytes left over");
  }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

enum class Token { Repeat, Swap, Single, Again, Literals, Invalid };

class LineDecoder {
 public:
  LineDecoder(std::span<const uint8_t> data, size_t width) : bits_(data), width_(width) {}

  std::vector<uint8_t> Decode() {
    while (!AtEnd()) ReadToken();
    bits_.Finish();
    return std::move(line_);
  }

 private:
  bool AtEnd() const { return line_.size() == width_; }

  // A token is named by a number of ones, whose meaning depends on the token before.
  Token ReadPrefix() {
    using enum Token;
    static constexpr Token kAfterSwap[] = {Invalid, Swap, Repeat, Single, Literals, Invalid, Invalid};
    static constexpr Token kAfterLiterals[] = {Literals, Single, Invalid, Repeat, Swap, Invalid, Invalid};
    static constexpr Token kAfterSingle[] = {Again, Single, Invalid, Repeat, Swap, Literals, Invalid};
    const Token* meanings = previous_ == Swap ? kAfterSwap : previous_ == Literals ? kAfterLiterals : kAfterSingle;
    const Token token = meanings[bits_.Ones(6)];
    if (token != Repeat) previous_ = token;
    return token;
  }

  void ReadToken() {
    switch (ReadPrefix()) {
      case Token::Repeat:
        return ReadRun();
      case Token::Swap:
        std::swap(last_, beforeLast_);
        return ReadRun();
      case Token::Single:
        Step(ReadNumber());
        if (!AtEnd()) ReadRun();
        return;
      case Token::Again:
        Step(ReadNumber());
        return Repeat(twiceLength_);
      case Token::Literals:
        return ReadLiterals();
      case Token::Invalid:
        Require(false, "An unknown token");
    }
  }

  void ReadLiterals() {
    while (!AtEnd()) {
      const std::optional<int> difference = ReadNumberOrEscape();
      if (!difference) return ReadRun();
      Step(*difference);
    }
  }

  void Step(int difference) {
    const auto value = static_cast<uint8_t>((line_.empty() ? 0 : line_.back()) + difference);
    if (value != last_) beforeLast_ = std::exchange(last_, value);
    line_.push_back(value);
  }

  // A length of 0 stands for the rest of the line.
  void ReadRun() {
    size_t length = 0;
    for (size_t count = kCountContinues; count == kCountContinues; length += count) {
      const int number = ReadNumber();
      count = number == kMostNegative ? 0 : number < 0 ? -2 * number : 2 * number + 1;
    }
    if (length == 0) length = width_ - line_.size();
    if (length == lastLength_) twiceLength_ = length;
    Repeat(length);
  }

  void Repeat(size_t length) {
    Require(length <= width_ - line_.size(), "A run beyond the end of its line");
    line_.insert(line_.end(), length, last_);
    lastLength_ = length;
  }

  int ReadNumber() {
    const std::optional<int> number = ReadNumberOrEscape();
    Require(number.has_value(), "An escape outside literals");
    return *number;
  }

  std::optional<int> ReadNumberOrEscape() {
    switch (const int ones = bits_.Ones(7)) {
      case 0:
        return ReadSigned(bits_.Bit());
      case 1:
        return bits_.Bit() ? 0 : ReadSigned(2);
      case 6:
        return kMostNegative;
      case 7:
        return std::nullopt;
      default:
        return ReadSigned(ones + 1);
    }
  }

  // The bits below the leading one, inverted in a negative number, and then the sign.
  int ReadSigned(int lowBits) {
    int low = 0;
    for (int i = 0; i < lowBits; ++i) low |= bits_.Bit() << i;
    const int leading = 1 << lowBits;
    return bits_.Bit() ? leading + low : low + 1 - 2 * leading;
  }

  BitReader bits_;
  const size_t width_;
  std::vector<uint8_t> line_;
  Token previous_ = Token::Swap;
  uint8_t last_ = 0xFF;
  uint8_t beforeLast_ = 0;
  size_t lastLength_ = 1;
  size_t twiceLength_ = 1;
};

}  // namespace

std::vector<uint8_t> DecodeComponentLine(std::span<const uint8_t> data, size_t width) {
  if (!data.empty() && data[0] == kRawLine) {
    Require(data.size() == width + 1, "A raw component line of the wrong length");
    return {data.begin() + 1, data.end()};
  }
  Require(data.size() <= width, "A coded component line that is longer than its values");
  return LineDecoder(data, width).Decode();
}

}  // namespace tavo::sample
