// Times every contender with Google Benchmark, and then prints each comparison beside its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "bench/comparison.h"

namespace tavo::bench {
namespace {

constexpr char kOutputCounter[] = "output";

void Time(benchmark::State& state, const Contender& contender) {
  try {
    const Work work = contender.prepare();
    uint64_t outputBytes = work();  // also warms the caches up
    for (auto _ : state) outputBytes = work();
    state.counters[kOutputCounter] = static_cast<double>(outputBytes);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

void RegisterContenders() {
  std::set<std::string> names;
  for (const Comparison& comparison : Comparison::All()) {
    for (const Contender& contender : {comparison.first, comparison.second}) {
      if (!names.insert(contender.name).second) continue;
      benchmark::RegisterBenchmark(contender.name.c_str(), Time, contender)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// Keeps each contender's median, or its only run.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      failed_ |= run.error_occurred;
      if (!run.error_occurred && run.repetitions > 1 && run.aggregate_name != "median") continue;
      ConsoleReporter::ReportRuns({run});
      if (!run.error_occurred) milliseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  // False when a contender failed or a target was missed. Comparisons that a filter left out do not count.
  bool PrintTable() const {
    bool allMet = !failed_;
    std::printf("\n%-52s %10s %10s %8s   %s\n", "comparison", "ms", "/ ms", "ratio", "target");
    for (const Comparison& row : Comparison::All()) {
      if (!milliseconds_.contains(row.first.name) || !milliseconds_.contains(row.second.name)) continue;
      const double first = milliseconds_.at(row.first.name), second = milliseconds_.at(row.second.name);
      const bool met = row.target.IsMetBy(first / second);
      std::printf("%-52s %10.3f %10.3f %8.3f   %s %-5g %s\n", row.title.c_str(), first, second, first / second,
                  row.target.isUpperLimit ? "at most " : "at least", row.target.ratio, met ? "met" : "MISSED");
      allMet &= met;
    }
    return allMet;
  }

 private:
  std::map<std::string, double> milliseconds_;
  bool failed_ = false;
};

}  // namespace
}  // namespace tavo::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  tavo::bench::RegisterContenders();
  tavo::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  return collector.PrintTable() ? 0 : 1;
}
