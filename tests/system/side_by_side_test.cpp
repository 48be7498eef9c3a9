// Instances share nothing but the libraries, so each may have a thread of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

// With every spool type that makes a stream, and every kind of thread that the engine starts.
const HostOptions kHosts[] = {
    {.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = mode::kStacked, .threads = 3},
    {.spoolType = TAVO_SPOOL_INTERLEAVE_TAGGED, .mode = mode::kSplit, .threads = 2, .ringMegabytes = 1},
    {.spoolType = TAVO_SPOOL_DIRECT_RASTER, .threads = 2},
    {.spoolType = TAVO_SPOOL_DIRECT_RASTER, .mode = mode::kStackedRaster, .ringMegabytes = 1},
    {.spoolType = TAVO_SPOOL_LINE_RECORDS, .mode = mode::kHeldLines, .threads = 3, .logs = Logs::ApiTrace},
    {.spoolType = TAVO_SPOOL_LINE_RECORDS, .mode = mode::kEdgeMerged},
    {.spoolType = TAVO_SPOOL_FIXED_LINES, .mode = mode::kOneBit, .logs = Logs::ApiTrace},
    {.spoolType = TAVO_SPOOL_FIXED_LINES, .threads = 2, .ringMegabytes = 1},
};
constexpr size_t kHostCount = std::size(kHosts);

struct Printed {
  Bytes stream;
  Ints amounts;
};

// An instance's whole life, in which the modules are loaded and unloaded.
Printed Print(TestHost& host, const Page& page) {
  host.ClearOutput();
  host.Check(host.Create());
  host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
  host.Set(param::InkMultipliers, Ints(sample::kCmyk.size(), 1000));
  host.PrintJob(page, BandsOf(page, 24));
  Printed printed{host.Stream(), host.GetInts(param::InkAmounts)};
  host.Check(host.Delete());
  return printed;
}

TEST(SideBySide, EightInstancesPrintWhatEachPrintsAlone) {
#ifdef __SANITIZE_THREAD__
  // The sanitizer cannot see the dynamic loader's lock, and would take every unloading for a race.
  const TestHost keepsModulesLoaded({.spoolType = TAVO_SPOOL_INTERLEAVE, .inkModule = true});
#endif
  constexpr int32_t kRounds = 4;
  std::vector<std::unique_ptr<TestHost>> hosts;
  std::vector<Page> pages;
  for (HostOptions options : kHosts) {
    options.inkModule = true;
    options.create = false;
    hosts.push_back(std::make_unique<TestHost>(options));
    pages.push_back({{TestImage(TAVO_DATA_CMYK, 40, 70, static_cast<uint32_t>(hosts.size()))}});
  }

  // This comes first, so that whatever is set up on first use is set up by several threads at once.
  std::vector<Printed> together[kHostCount];
  std::latch start(kHostCount);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kHostCount; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      for (int32_t round = 0; round < kRounds; ++round) {
        EXPECT_NO_THROW(together[i].push_back(Print(*hosts[i], pages[i])));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (size_t i = 0; i < kHostCount; ++i) {
    SCOPED_TRACE(testing::Message() << "host " << i);
    const Printed alone = Print(*hosts[i], pages[i]);
    EXPECT_EQ(sample::Decode(alone.stream).pages.size(), 1u);
    EXPECT_GT(alone.amounts.at(0), 0);
    ASSERT_EQ(together[i].size(), static_cast<size_t>(kRounds));
    for (int32_t round = 0; round < kRounds; ++round) {
      const Printed& printed = together[i][round];
      EXPECT_EQ(printed.amounts, alone.amounts) << "round " << round;
      EXPECT_EQ(printed.stream.size(), alone.stream.size()) << "round " << round;
      const auto [at, _] = std::ranges::mismatch(printed.stream, alone.stream);
      EXPECT_EQ(at, printed.stream.end())
          << "round " << round << " differs from byte " << (at - printed.stream.begin());
    }
  }
}

}  // namespace
}  // namespace tavo::test
