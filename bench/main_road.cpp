// The road of a band through halftoning and output, from TAVO_StartPage to TAVO_EndPage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "bench/printing.h"

namespace tavo::bench {
namespace {

// ---- What the engine itself costs: a page that is halftoned already, with its dots counted ----

const test::Page& DotsPage() {
  static const test::Page page{{test::HalftonedImage(2, kPageWidth, kPageHeight)}};
  return page;
}

Work CopyOfDots() {
  const test::Bytes& dots = DotsPage().images[0].data;
  return [&dots, copy = std::make_shared<test::Bytes>(dots.size())] {
    benchmark::DoNotOptimize(std::memcpy(copy->data(), dots.data(), dots.size()));
    benchmark::ClobberMemory();
    return dots.size();
  };
}

Comparison AgainstCopy(int32_t spoolType, Target target) {
  const auto engine = [=] {
    const auto host = CountingHost({.spoolType = spoolType, .threads = 1});
    host->Set(test::param::InkAmountMode, test::ink_amounts::kWhilePrinting);
    return PrintingOf(DotsPage(), host);
  };
  const std::string type = std::to_string(spoolType);
  return {
      "type " + type + " / memcpy: halftoned page", target, {"dots/type:" + type, engine}, {"dots/memcpy", CopyOfDots}};
}

// ---- How halftoning scales ----

Comparison SpeedUp(const std::string& name, const test::HostOptions& options, Target target) {
  const auto on = [&](int32_t threads) -> Contender {
    test::HostOptions threaded = options;
    threaded.threads = threads;
    return {"halftone/" + name + "/threads:" + std::to_string(threads),
            [=] { return PrintingOf(PhotographPage(), CountingHost(threaded)); }};
  };
  return {"1 thread / 8 threads: " + name, target, on(1), on(8)};
}

// ---- The spool ring ----

// Starting and ending repeat mode each queue one command and wait until the host has it.
Work RingDrain() {
  const auto host = CountingHost({.spoolType = TAVO_SPOOL_FIXED_LINES, .ringMegabytes = 1});
  host->Check(host->StartJob());
  return [host, repeating = false]() mutable {
    host->ClearOutput();
    repeating = !repeating;
    host->Check(repeating ? TAVO_StartRepeatMode(host->Handle()) : TAVO_EndRepeatMode(host->Handle()));
    return host->ByteCount();
  };
}

Work PollingStep() {
  return [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
  };
}

const Comparison kComparisons[] = {
    AgainstCopy(TAVO_SPOOL_FIXED_LINES, AtMost(10)),
    AgainstCopy(TAVO_SPOOL_LINE_RECORDS, AtMost(15)),
    SpeedUp("one layer", {.spoolType = TAVO_SPOOL_FIXED_LINES}, AtLeast(4)),
    SpeedUp("four layers", {.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = test::mode::kStacked}, AtLeast(3)),
    {"drain of the ring / polling step", AtMost(0.05), {"ring/drain", RingDrain}, {"ring/step", PollingStep}},
};

}  // namespace
}  // namespace tavo::bench
