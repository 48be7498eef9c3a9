// The fault sweep. A tiny job runs from creation to deletion while its n-th allocation, thread start, module call or
// write fails, for every n. Either some call reports an error, or output and ink amounts are those of an undisturbed
// run. Whatever the host does next, it gets out and nothing is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/system/faults/failing_modules.h"
#include "tests/system/faults/fault.h"
#include "tests/system/faults/stepping_host.h"

namespace tavo::test {
namespace {

using fault::Kind;

struct NamedKind {
  Kind kind;
  const char* name;
};
constexpr NamedKind kKinds[] = {{Kind::Allocation, "allocation"},
                                {Kind::ThreadStart, "thread start"},
                                {Kind::ModuleCall, "module call"},
                                {Kind::Write, "write"}};

// ---- The jobs ----

enum class Course { OnePage, TwoPages, Banner, Repeat, TwoJobs };

struct Job {
  const char* name;
  HostOptions options;
  Page page = {{TestImage(TAVO_DATA_RGB, 9, 3)}};
  Bands bands = BandsOf(page, 2);
  Course course = Course::OnePage;
  std::vector<CustomParam> settings;
  // A creation begins by reading the settings. That takes thousands of allocations, which are alike in every job.
  bool sweepsSettings = false;
  // For a job that would show nothing new with the other kinds, or is too large for them.
  std::optional<Kind> onlyKind;
};

void PrintTo(const Job& job, std::ostream* out) { *out << job.name; }

std::vector<Job> Jobs() {
  constexpr int32_t kLinesForWorkers = 16;
  const Page forWorkers{{TestImage(TAVO_DATA_CMYK, 5, kLinesForWorkers)}};
  const Page withGap{{TestImage(TAVO_DATA_CMYK, 5, 8)}};
  // Planar colours to be packed, and 16-bit samples to be reduced.
  const Page twoImages{{TestImage(TAVO_DATA_CMYK, 5, 3).Rearranged(true),
                        TestImage(TAVO_DATA_INK_DIRECT_16, 5, 3, 2, {TAVO_INK_COMPOSED_5TH})},
                       {{.image = 0}, {.image = 1, .custom = {{public_id::ColorDensityPercent, {80}}}}}};
  const CustomParam shortPasses = {public_id::PassHeight, {2}};
  const auto knownMaker = [](Printer& printer) { printer.Set(param::MakerText, TAVO_MAKER_NAME); };
  const auto everyLog = [](Printer& printer) { printer.ini["LogLevel"] = "511"; };

  return {
      {.name = "Type0Banner",
       .options = {.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = mode::kHeldLines},
       .course = Course::Banner,
       .settings = {shortPasses}},
      {.name = "Type0Split",
       .options = {.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = mode::kSplit, .threads = 2},
       .page = {{TestImage(TAVO_DATA_RGB, 9, 5)}},
       .settings = {shortPasses}},
      {.name = "Type1StackedRing",
       .options = {.spoolType = TAVO_SPOOL_INTERLEAVE_TAGGED, .mode = mode::kStacked, .ringMegabytes = 1},
       .page = withGap,
       .bands = {Lines(withGap, 0, 2), Lines(withGap, 7, 8)},
       .settings = {shortPasses}},
      {.name = "Type2", .options = {.spoolType = TAVO_SPOOL_INK_PLANES, .change = knownMaker}, .sweepsSettings = true},
      {.name = "Type3Workers",
       .options = {.spoolType = TAVO_SPOOL_DOT_PLANES, .threads = 3},
       .page = forWorkers,
       .bands = BandsOf(forWorkers, kLinesForWorkers)},
      {.name = "Type5Ring",
       .options = {.spoolType = TAVO_SPOOL_DIRECT_RASTER, .ringMegabytes = 1},
       .page = twoImages,
       .settings = {{public_id::ComposePixels, {1}}}},
      {.name = "Type5Stacked",
       .options = {.spoolType = TAVO_SPOOL_DIRECT_RASTER, .mode = mode::kStackedRaster},
       .page = {{TestImage(TAVO_DATA_INK_DIRECT, 9, 3)}},
       .settings = {{public_id::InkLimitPercent, {150}}}},
      {.name = "Type5Workers",
       .options = {.spoolType = TAVO_SPOOL_DIRECT_RASTER, .threads = 3},
       .page = {{TestImage(TAVO_DATA_CMYK, 600, 128)}},
       .bands = {{{0, 0, 600, 128}}},
       .onlyKind = Kind::ThreadStart},
      {.name = "Type6InkModule",
       .options = {.inkModule = true},
       .course = Course::TwoPages,
       .settings = {{public_id::PrintMode, {mode::kHeldLines}}}},
      {.name = "Type6NamedJobs",
       .options = {.change = [](Printer& printer) { printer.Set(param::JobName, "A name of some length"); }},
       .page = {{TestImage(TAVO_DATA_CMYK, 9, 2)}},
       .course = Course::TwoJobs,
       .settings = {{public_id::InkAmountAccumulation, {2}}},
       .onlyKind = Kind::Allocation},
      {.name = "Type6LogsAndDumps",
       .options = {.inkModule = true, .logs = Logs::ApiTrace, .imageDumps = true, .change = everyLog},
       .onlyKind = Kind::Allocation},
      {.name = "Type6EdgeMerged", .options = {.mode = mode::kEdgeMerged}, .page = {{TestImage(TAVO_DATA_RGB, 5, 2)}}},
      {.name = "Type6EdgeStacked",
       .options = {.mode = mode::kEdgeStacked, .inkModule = true},
       .page = {{TestImage(TAVO_DATA_CMYK, 5, 2)}}},
      {.name = "Type6EdgeWorkers",
       .options = {.mode = mode::kEdgeMerged, .threads = 2},
       .page = {{TestImage(TAVO_DATA_CMYK, 5, 130)}},
       .bands = {{{0, 0, 5, 130}}},
       .onlyKind = Kind::ThreadStart},
      {.name = "Type7RingRepeat",
       .options = {.spoolType = TAVO_SPOOL_FIXED_LINES, .mode = mode::kOneBit, .ringMegabytes = 1},
       .page = {{HalftonedImage(1, 16, 3)}},
       .course = Course::Repeat},
  };
}

// Every job counts its ink, and each of its few dots so often that it shows in the amounts.
std::vector<CustomParam> SettingsOf(const Job& job) {
  std::vector<CustomParam> settings = job.settings;
  if (job.course == Course::Banner) settings.push_back({public_id::BannerMode, {1}});
  settings.push_back({public_id::InkAmountMode, {ink_amounts::kWhilePrinting}});
  settings.push_back({public_id::InkMultipliers, Ints(sample::kCmyk.size(), 1'000'000)});
  return settings;
}

Steps operator+(Steps first, const Steps& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Steps Each(Step::Call call, size_t count) {
  Steps steps;
  for (size_t i = 0; i < count; ++i) steps.push_back({call, i});
  return steps;
}

// What follows StartPage.
Steps PageBody(const Job& job) { return Each(Step::kBandOut, job.bands.size()) + Steps{{Step::kEndPage}}; }

Steps JobSteps(const Job& job) {
  Steps pages = Steps{{Step::kStartPage}} + PageBody(job);
  if (job.course == Course::TwoPages || job.course == Course::Banner) pages = pages + pages;
  if (job.course == Course::Repeat) {
    pages = Steps{{Step::kStartRepeat}} + pages + Steps{{Step::kDoRepeat}, {Step::kEndRepeat}};
  }
  const Steps one = Steps{{Step::kStartJob}} + pages + Steps{{Step::kEndJob}, {Step::kGetAmounts}};
  return Each(Step::kSetValue, SettingsOf(job).size()) + (job.course == Course::TwoJobs ? one + one : one);
}

// ---- What a host does about an error ----

enum class Reaction {
  Cancel,        // ends what is open, and prints the job anew
  Retry,         // makes the call again and goes on whatever comes, and then as Cancel
  NextPage,      // aborts the page and prints it again, and then as Cancel
  CancelInVain,  // tries to end what is open while the fault lasts
  Delete,        // at once
};

struct Scenario {
  const char* name;
  bool lasting;
  Reaction reaction;
};
constexpr Scenario kScenarios[] = {
    {"once, then cancel", false, Reaction::Cancel},
    {"lasting, then cancel in vain", true, Reaction::CancelInVain},
    {"once, then retry", false, Reaction::Retry},
    {"lasting until the error, then the next page", true, Reaction::NextPage},
    {"once, then delete", false, Reaction::Delete},
};

// Where time is short, the scenarios take turns. Allocations are many, and neighbouring ones mostly fail alike.
std::vector<Scenario> ScenariosFor(Kind kind, int32_t n) {
  constexpr size_t kCount = std::size(kScenarios);
  if (TAVO_SLOW_BUILD && kind != Kind::ThreadStart) return {kScenarios[n % kCount]};
  if (kind == Kind::Allocation) return {kScenarios[0], kScenarios[1 + n % (kCount - 1)]};
  return {std::begin(kScenarios), std::end(kScenarios)};
}

// What went wrong in a run.
using Finding = std::runtime_error;

void Require(bool condition, const std::string& finding) {
  if (!condition) throw Finding(finding);
}

void RequireSuccess(SteppingHost& host, const Steps& steps) {
  for (const Step step : steps) {
    const TAVO_RESULT result = host.Take(step);
    if (result != TAVO_OK) throw Finding(step.Name() + (" then gave " + testing::PrintToString(Outcome{result})));
  }
}

// The first deletion reports what fails in it, and leaves nothing that could fail in the second.
void RequireDeletion(SteppingHost& host) {
  if (host.HasInstance()) host.Take({Step::kDelete});
  if (host.HasInstance()) RequireSuccess(host, {{Step::kDelete}});
}

class FaultSweep : public testing::TestWithParam<Job> {
 protected:
  FaultSweep() {
    SteppingHost host(input_);
    RequireSuccess(host, {{Step::kCreate}});
    creationOutput_ = host.TakeOutput();
    RequireSuccess(host, steps_);
    jobOutput_ = host.TakeOutput();
    amounts_ = host.Amounts();
    RequireSuccess(host, {{Step::kStartJob}});
    pageOutput_ = PrintPageBody(host);
    RequireSuccess(host, {{Step::kEndJob}});
    host.TakeOutput();
    RequireSuccess(host, {{Step::kDelete}});
    deletionOutput_ = host.TakeOutput();
    Require(!jobOutput_.empty(), "The job prints nothing");
    Require(amounts_[0] > 0 || input_.spoolType == TAVO_SPOOL_INK_PLANES, "The job takes no ink");
  }

  // Returns the number of faults.
  int32_t Sweep(NamedKind kind);

  const Job& job_ = GetParam();

 private:
  HostOptions Options() const {
    HostOptions options = job_.options;
    if (options.logs == Logs::Errors) options.logs = Logs::Off;
    options.create = false;
    options.change = [this](Printer& printer) {
      modules_.Install(printer);
      if (job_.options.change) job_.options.change(printer);
    };
    return options;
  }

  int32_t AllocationsForSettings() const;
  std::string FindingOfRun(Kind kind, int32_t n, const Scenario& scenario);
  void RunOnce(SteppingHost& host, Kind kind, int32_t n, const Scenario& scenario);
  void React(SteppingHost& host, Kind kind, Reaction reaction, Steps::const_iterator failed);
  void RequireRightJob(SteppingHost& host, const char* which) const;
  Bytes PrintPageBody(SteppingHost& host) const;
  void RemoveDiagnostics() const;

  const fault::Running running_{fault::Running::kTest};
  FailingModules modules_;
  const TestHost files_{Options()};
  JobInput input_{files_.IniPath(), job_.options.spoolType, SettingsOf(job_), job_.page, job_.bands};
  const Steps steps_ = JobSteps(job_);

  // Of the undisturbed run. That they are right is for the other tests to show.
  Bytes creationOutput_, jobOutput_, pageOutput_, deletionOutput_;
  Ints amounts_;

  const char* failedCall_ = nullptr;  // in the latest run
};

void FaultSweep::RequireRightJob(SteppingHost& host, const char* which) const {
  if (host.TakeOutput() != jobOutput_) throw Finding(std::string("wrong output of ") + which);
  if (host.Amounts() != amounts_) throw Finding(std::string("wrong ink amounts of ") + which);
}

// Prints a page, and returns the output that follows its start.
Bytes FaultSweep::PrintPageBody(SteppingHost& host) const {
  RequireSuccess(host, {{Step::kStartPage}});
  host.TakeOutput();
  RequireSuccess(host, PageBody(job_));
  return host.TakeOutput();
}

void FaultSweep::RunOnce(SteppingHost& host, Kind kind, int32_t n, const Scenario& scenario) {
  const auto fails = [&](Step step) {
    const bool failed = host.Take(step) != TAVO_OK;
    if (failed) failedCall_ = step.Name();
    return failed;
  };

  fault::Arm(kind, n, scenario.lasting);
  if (fails({Step::kCreate})) return;
  Require(host.TakeOutput() == creationOutput_, "wrong output of the creation");

  if (const auto failed = std::ranges::find_if(steps_, fails); failed != steps_.end()) {
    return React(host, kind, scenario.reaction, failed);
  }
  RequireRightJob(host, "the job");

  // A host that takes no more data must still be able to delete the instance.
  if (kind == Kind::Write) return RequireSuccess(host, {{Step::kDelete}});
  Require(fails({Step::kDelete}) || host.TakeOutput() == deletionOutput_, "wrong output of the deletion");
}

void FaultSweep::React(SteppingHost& host, Kind kind, Reaction reaction, Steps::const_iterator failed) {
  if (reaction == Reaction::Delete) return;
  if (reaction == Reaction::CancelInVain) {
    if (kind == Kind::Write && host.IsPageOpen()) RequireSuccess(host, {{Step::kAbortPage}});
    for (const Step step : host.Cancellation()) host.Take(step);
    return;
  }

  fault::Disarm();
  if (reaction == Reaction::Retry) {
    std::for_each(failed, steps_.end(), [&](Step step) { host.Take(step); });
  } else if (reaction == Reaction::NextPage && job_.course != Course::Repeat && host.IsJobOpen()) {
    if (host.IsPageOpen()) RequireSuccess(host, {{Step::kAbortPage}});
    // A banner's page depends on those before it.
    Require(PrintPageBody(host) == pageOutput_ || job_.course == Course::Banner, "wrong output of the next page");
  }
  RequireSuccess(host, host.Cancellation());

  host.TakeOutput();
  RequireSuccess(host, steps_);
  RequireRightJob(host, "the next job");
}

// Empty when all is well.
std::string FaultSweep::FindingOfRun(Kind kind, int32_t n, const Scenario& scenario) {
  failedCall_ = nullptr;
  const fault::Resources before = fault::ResourcesInUse();
  std::string finding;
  {
    SteppingHost host(input_);
    try {
      RunOnce(host, kind, n, scenario);
      RequireDeletion(host);
    } catch (const Finding& found) {
      finding = found.what();
    }
    fault::Disarm();
    RequireDeletion(host);
  }
  modules_.FreeRefused();
  RemoveDiagnostics();
  const fault::Resources after = fault::ResourcesInUse();
  if (!finding.empty() || after == before) return finding;
  return "a leak of " + std::to_string(after.blocks - before.blocks) + " blocks, " +
         std::to_string(after.threads - before.threads) + " threads and " +
         std::to_string(after.openFiles - before.openFiles) + " files";
}

// Or every creation would have to count past the runs before it.
void FaultSweep::RemoveDiagnostics() const {
  if (!job_.options.imageDumps) return;
  for (const char* directory : {"log", "dumps"}) {
    std::filesystem::remove_all(files_.Directory().Path(directory));
    files_.Directory().MakeDirectory(directory);
  }
}

// A creation without a callback ends as soon as it has read the settings.
int32_t FaultSweep::AllocationsForSettings() const {
  TAVO_HANDLE handle = nullptr;
  const fault::Running running(fault::Running::kEngine);
  fault::Arm(Kind::Allocation, INT32_MAX, false);
  TAVO_CreateInstance2(&handle, input_.iniPath.c_str(), input_.spoolType, nullptr, nullptr);
  fault::Disarm();
  return fault::EventCount();
}

int32_t FaultSweep::Sweep(NamedKind kind) {
  const bool skipsSettings = kind.kind == Kind::Allocation && !job_.sweepsSettings;
  const int32_t first = skipsSettings ? AllocationsForSettings() : 1;
  for (int32_t n = first;; ++n) {
    for (const Scenario& scenario : ScenariosFor(kind.kind, n)) {
      const std::string finding = FindingOfRun(kind.kind, n, scenario);
      EXPECT_TRUE(finding.empty()) << kind.name << " " << n << " (" << scenario.name << "), reported by "
                                   << (failedCall_ ? failedCall_ : "no call") << ": " << finding;
      if (fault::EventCount() < n) return n - first;
    }
  }
}

TEST_P(FaultSweep, EndsInAnErrorOrInTheRightOutput) {
  const fault::LogDirectoryKept logDirectory;
  for (const NamedKind kind : kKinds) {
    if (!fault::CanInject(kind.kind) || job_.onlyKind.value_or(kind.kind) != kind.kind) continue;
    const int32_t count = Sweep(kind);
    EXPECT_TRUE(count > 0 || (kind.kind == Kind::ThreadStart && !job_.onlyKind)) << "No " << kind.name << " has failed";
    std::cout << job_.name << ", " << kind.name << ": " << count << " faults\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Each, FaultSweep, testing::ValuesIn(Jobs()), testing::PrintToStringParamName());

}  // namespace
}  // namespace tavo::test
