// A run of calls_fuzzer is slow, and most changes of bytes only make a page invalid. So most mutations go by lines.
#include <algorithm>
#include <random>

#include "tests/fuzz/calls.h"
#include "tests/fuzz/script.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t capacity);

namespace tavo::test {
namespace {

// Small codes, common resolutions, and numbers at which sums and products of 32 bits overflow.
constexpr int32_t kTellingNumbers[] = {
    -1,   0,       1,       2,       3,       4,         7,         8,       16,      17,
    100,  101,     102,     150,     201,     204,       218,       224,     300,     600,
    1200, 1 << 16, 1 << 20, 1 << 28, 1 << 30, INT32_MAX, INT32_MIN, 1 << 24, 1 << 29, INT32_MAX - 1};

class Mutator {
 public:
  // All choices come from this seed, so the same seed and input give the same mutation.
  explicit Mutator(unsigned seed) : random_(seed) {}

  size_t Below(size_t limit) { return random_() % limit; }

  void Mutate(std::vector<Ints>& lines) {
    // Gives places 1 up to the end, never 0, because the first line has to go on describing the
    // instance.
    const auto anyPlace = [&] { return lines.begin() + 1 + Below(lines.size()); };
    Ints& line = lines[Below(lines.size())];
    // Below(0) would divide by zero, so an empty line gets a number first.
    if (line.empty()) line.push_back(0);
    int32_t& number = line[Below(line.size())];

    const size_t kind = Below(8);
    // Copies the line first, as the insertion may move it. Line and number are stale afterwards,
    // but only one kind applies per call.
    if (kind == 0) lines.insert(anyPlace(), Ints(line));
    if (kind == 1) lines.insert(anyPlace(), {static_cast<int32_t>(Below(kStepCount)), Number()});
    // Moves the number by -3 to 3. The sum is unsigned, so it wraps at the ends of the range.
    if (kind == 2) number = static_cast<int32_t>(number + Below(7) - 3);
    if (kind == 3) number = Number();
    if (kind == 4) line.push_back(Number());
    if (kind == 5) lines.insert(anyPlace(), Setting());
    // Two kinds of eight put a setting ahead of all steps, where it takes effect before the job
    // starts.
    if (kind >= 6) lines.insert(lines.begin() + 1, Setting());
  }

 private:
  int32_t Number() {
    return Below(2) ? static_cast<int32_t>(Below(6)) : kTellingNumbers[Below(std::size(kTellingNumbers))];
  }

  Ints Setting() {
    Ints line = {kSet, static_cast<int32_t>(Below(ScriptParameters().size())), Below(4) != 0};
    // Three times in four a single value, otherwise 0 to 8.
    for (size_t count = Below(4) != 0 ? 1 : Below(9); count > 0; --count) line.push_back(Number());
    return line;
  }

  std::mt19937 random_;
};

}  // namespace
}  // namespace tavo::test

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t capacity, unsigned seed) {
  using namespace tavo::test;
  Mutator mutator(seed);
  // A quarter of the mutations are left to libFuzzer, which also handles empty input, as that has
  // no line to change.
  if (size == 0 || mutator.Below(4) == 0) return LLVMFuzzerMutate(data, size, capacity);

  std::vector<Ints> lines;
  for (Script script({data, size}); !script.AtEnd();) lines.push_back(script.NextLine().Rest());
  for (size_t count = 1 + mutator.Below(3); count > 0; --count) mutator.Mutate(lines);

  const Bytes script = WriteScript(lines);
  // A script that has outgrown the capacity loses its end. The difference is the new size.
  return std::copy_n(script.begin(), std::min(script.size(), capacity), data) - data;
}
