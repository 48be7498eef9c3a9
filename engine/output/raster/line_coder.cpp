// A line is a sequence of tokens. Each starts with a prefix that depends on the kind of token before it.
#include "engine/output/raster/line_coder.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <string_view>

#include "engine/output/raster/bit_writer.h"

namespace tavo {
namespace {

constexpr uint8_t kRawMark = 0x7F;  // no coded line starts like this
constexpr uint8_t kInitialValue = 0xFF;
constexpr int32_t kSwapDistance = 8;  // values that lie closer are cheaper as a step
constexpr int32_t kStepsPerFlush = 4;
constexpr int32_t kLongestCount = 255;

// The digits in the order of writing.
constexpr Code Bits(std::string_view digits) {
  Code code;
  for (const char digit : digits) code = code + Code{digit == '1', 1};
  return code;
}

struct Prefixes {
  Code swap;      // a run of the value before the last
  Code single;    // one step, and a run of the new value
  Code literals;  // a step for every position, up to the escape and a run
};

constexpr Prefixes kAfterSwap = {Bits("10"), Bits("1110"), Bits("11110")};  // also at the start
constexpr Prefixes kAfterLiterals = {Bits("11110"), Bits("10"), Bits("0")};
constexpr Prefixes kAfterSingle = {Bits("11110"), Bits("10"), Bits("111110")};

// Every token takes its whole run, so only the first one of a line can go on with the last value.
constexpr Code kInitialRun = Bits("110");
// After a single only: another, whose run has the usual length.
constexpr Code kUsualSingle = Bits("0");
constexpr Code kEscape = Bits("1111111");

constexpr Code StepCode(int8_t step) {
  constexpr Code kSizes[] = {Bits("101"),  Bits("00"),    Bits("01"),     Bits("100"),    Bits("110"),
                             Bits("1110"), Bits("11110"), Bits("111110"), Bits("1111110")};
  const uint32_t magnitude = step < 0 ? -step : step;
  const uint32_t size = std::bit_width(magnitude);
  if (step == 0 || step == INT8_MIN) return kSizes[size];

  const uint32_t lowBits = (step < 0 ? ~magnitude : magnitude) & ((1u << (size - 1)) - 1);
  return kSizes[size] + Code{lowBits, size - 1} + Code{step > 0, 1};
}

// Counts borrow the codes of the steps, shortest first: 1, 2, 3, 4 are 0, -1, 1, -2, and 0 takes the one left over.
constexpr Code CountCode(int32_t count) {
  if (count == 0) return StepCode(INT8_MIN);
  return StepCode(static_cast<int8_t>(count % 2 != 0 ? count / 2 : -count / 2));
}

template <typename Function>
constexpr std::array<Code, 256> Tabulate(Function codeOf) {
  std::array<Code, 256> table;
  for (int32_t i = 0; i < 256; ++i) table[i] = codeOf(i);
  return table;
}

constexpr auto kSteps = Tabulate([](int32_t byte) { return StepCode(static_cast<int8_t>(byte)); });
constexpr auto kCounts = Tabulate(CountCode);

class LineCoder {
 public:
  LineCoder(const ComponentLine& line, uint8_t* out) : line_(line), bits_(out) {}

  uint8_t* Write() {
    int32_t x = 0;
    if (line_.Value(0) == kInitialValue) {
      bits_.Put(kInitialRun);
      x = PutRun(0, line_.NextChange(1));
    }
    while (x < line_.width) x = PutToken(x);
    return bits_.End();
  }

 private:
  // These return the position behind what they have coded.
  int32_t PutToken(int32_t x) {
    const uint8_t value = line_.Value(x);
    const int32_t runEnd = line_.NextChange(x + 1);
    const bool swaps = value == beforeLast_ && std::abs(value - last_) >= kSwapDistance;
    beforeLast_ = last_;
    last_ = value;

    if (swaps) {
      bits_.Put(prefixes_->swap);
      prefixes_ = &kAfterSwap;
      return PutRun(x, runEnd);
    }
    return runEnd > x + 1 || runEnd == line_.width ? PutSingle(x, runEnd) : PutLiterals(x);
  }

  int32_t PutSingle(int32_t x, int32_t runEnd) {
    const int32_t repeats = runEnd - (x + 1);
    const bool usual = prefixes_ == &kAfterSingle && repeats == usualRun_;
    bits_.Put(usual ? kUsualSingle : prefixes_->single);
    bits_.Put(kSteps[line_.steps[x]]);
    prefixes_ = &kAfterSingle;
    if (repeats > 0 && !usual) return PutRun(x + 1, runEnd);

    lastRun_ = repeats;
    bits_.Flush();
    return runEnd;
  }

  int32_t PutLiterals(int32_t x) {
    const int32_t end = line_.NextPlateau(x + 1);
    bits_.Put(prefixes_->literals);
    prefixes_ = &kAfterLiterals;
    bits_.Flush();
    // Always four at a time, with the surplus cut off: a test after each one would often be mispredicted.
    for (; x < end; x += kStepsPerFlush) {
      for (int32_t at = x; at < x + kStepsPerFlush; ++at) bits_.Put(kSteps[line_.steps[at]].OnlyIf(at < end));
      bits_.Flush();
    }
    if (end == line_.width) return end;

    // The literals end with the first value of a plateau, so the one before that differs.
    last_ = line_.Value(end - 1);
    beforeLast_ = line_.Value(end - 2);
    bits_.Put(kEscape);
    return PutRun(end, line_.NextChange(end));
  }

  int32_t PutRun(int32_t x, int32_t end) {
    const int32_t length = end - x;
    if (length == lastRun_) usualRun_ = length;
    lastRun_ = length;

    int32_t count = end == line_.width ? 0 : length;
    for (; count >= kLongestCount; count -= kLongestCount) {
      bits_.Put(kCounts[kLongestCount]);
      bits_.Flush();
    }
    bits_.Put(kCounts[count]);
    bits_.Flush();
    return end;
  }

  const ComponentLine line_;
  BitWriter bits_;
  const Prefixes* prefixes_ = &kAfterSwap;
  uint8_t last_ = kInitialValue;
  uint8_t beforeLast_ = 0;
  int32_t lastRun_ = 1;
  int32_t usualRun_ = 1;  // the last length to come twice in a row
};

uint8_t* StoreRaw(const ComponentLine line, uint8_t* out) {
  *out++ = kRawMark;
  for (int32_t x = 0; x < line.width; ++x) *out++ = line.Value(x);
  return out;
}

}  // namespace

uint8_t* CodeLine(const ComponentLine& line, uint8_t* out) {
  uint8_t* const end = LineCoder(line, out).Write();
  return end - out > line.width ? StoreRaw(line, out) : end;
}

}  // namespace tavo
