// How much an instance holds between jobs, as the C library's allocator counts it.
#include <gtest/gtest.h>
#include <malloc.h>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

constexpr int64_t kIdleLimit = 2 << 20;

int64_t BytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

// Blocks in a thread's cache count as in use, so the work gets a thread of its own, which gives them back as it ends.
template <typename Work>
int64_t BytesKeptBy(Work work) {
  const int64_t before = BytesInUse();
  std::thread(work).join();
  return BytesInUse() - before;
}

TEST(IdleMemory, StaysUnderTwoMegabytesAndDoesNotGrowFromJobToJob) {
  const Page page{{TestImage(TAVO_DATA_RGB, 200, 100)}};
  const Bands bands = {Lines(page, 0, 33), Lines(page, 60, 100)};
  const Page large{{TestImage(TAVO_DATA_MONO, 4800, 128)}};  // four layers of it are beyond the limit
  Ints twentyInks = {TAVO_INK_DERIVED};
  for (int32_t ink = ink::kCyan; ink < int32_t{ink::kCyan} + TAVO_INK_NUM_MAX - 1; ++ink) twentyInks.push_back(ink);
  const struct {
    const char* name;
    int32_t spoolType;
    int32_t printMode;
    Ints inks = sample::kCmyk;
    bool limitsInk = false;
  } setups[] = {{"plain", TAVO_SPOOL_INTERLEAVE, mode::kTwoBit},
                {"stacked", TAVO_SPOOL_INTERLEAVE, mode::kStacked},
                {"split", TAVO_SPOOL_INTERLEAVE, mode::kSplit},
                {"merged", TAVO_SPOOL_LINE_RECORDS, mode::kStacked},
                // Every ink has tables for the ink limit, and those of the derived ink come beside them.
                {"limited", TAVO_SPOOL_INTERLEAVE, mode::kStacked, twentyInks, true}};
  for (const auto& setup : setups) {
    SCOPED_TRACE(setup.name);
    const auto limitInk = [&](Printer& printer) {
      if (!setup.limitsInk) return;
      printer.Set(param::InkLimitPercent, Ints{250});
      printer.Set(param::DerivedInkPercent, Ints{50});
      printer.Set(param::InkMultipliers, Ints(TAVO_INK_NUM_MAX, 1));
      printer.Set(param::InkDivisor, Ints{1});
    };
    TestHost host({.spoolType = setup.spoolType,
                   .mode = setup.printMode,
                   .threads = 4,
                   .inks = setup.inks,
                   .change = limitInk,
                   .create = false,
                   .record = false});
    int64_t held = BytesKeptBy([&] { host.Check(host.Create()); });
    EXPECT_GT(held, 0);
    host.Set(param::PassHeight, 128);
    held += BytesKeptBy([&] { host.PrintJob(large); });

    // The allocator sets itself up for more threads now and then, but a leak shows in every job.
    int32_t jobsThatKeptNothing = 0;
    for (int32_t job = 0; job < 10; ++job) {
      const int64_t kept = BytesKeptBy([&] { host.PrintJob(page, bands); });
      held += kept;
      if (kept <= 0) ++jobsThatKeptNothing;
      EXPECT_LE(held, kIdleLimit);
    }
    EXPECT_GE(jobsThatKeptNothing, 3);
    RecordProperty(std::string(setup.name) + "_bytes", std::to_string(held));
  }
}

}  // namespace
}  // namespace tavo::test
