// Parameter writes that run out of memory. Whichever of its allocations fails, a write is refused with
// TAVO_ERR_MEMORY and leaves what a host can see as it was; once none fails, it does the whole of its work.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/system/faults/fault.h"
#include "tests/system/parameter_calls.h"

namespace tavo::test {
namespace {

constexpr int32_t kSecondMode = 100000000;

template <typename... Values>
std::string Printed(const Values&... values) {
  return testing::PrintToString(std::tuple(values...));
}

using Write = std::function<TAVO_RESULT()>;

struct Case {
  const char* name;
  HostOptions options;
  // Makes the host ready, and gives the write. Whatever the write needs is allocated here.
  std::function<Write(TestHost&)> prepare;
  // What a host can see of the parameters that the write touches, printed. It may change the host.
  std::function<std::string(TestHost&)> seen;
  std::string before;
  std::string written;
};

void PrintTo(const Case& write, std::ostream* out) { *out << write.name; }

Case DensityCase(const char* name, int32_t publicId, Ints values, std::string written) {
  return {.name = name,
          .options = {.inks = {ink::kCyan, TAVO_INK_WHITE, ink::kMagenta, TAVO_INK_EXTRA}},
          .prepare = [publicId, values](TestHost& host) -> Write {
            host.Set(param::DensityPercent, {50, 60, 70, 80});
            // Magenta goes back to full density only at the next density write.
            host.Set(param::FullDensityInks, ink::kMagenta);
            return [&host, publicId, values] { return SetValue(host, publicId, values); };
          },
          .seen =
              [](TestHost& host) {
                return Printed(host.GetInts(param::DensityPercent), host.GetInts(param::DensityUnits),
                               host.Get(param::ColorDensityPercent), host.Get(param::WhiteDensityPercent),
                               host.Get(param::ExtraDensityPercent));
              },
          .before = Printed(Ints{50, 60, 70, 80}, Ints{512, 614, 717, 819}, 60, 60, 80),
          .written = std::move(written)};
}

bool Selects(const TestHost& host, int32_t mode) { return SetValue(host, public_id::PrintMode, {mode}) == TAVO_OK; }

std::vector<Case> Cases() {
  // One mode in the main index, so that the second index's modes follow it in the listing.
  const auto oneMode = [](Printer& printer) { printer.index.modes = {printer.Mode(mode::kTwoBit)}; };
  const auto writeSecondIndex = [](const TestHost& host, const std::string& directory, int32_t mode) {
    host.Directory().Write(
        directory + "/" + pmi::kSecondIndexFileName,
        pmi::Build({.kind = pmi::Kind::Second, .setId = 1, .modes = {{.index = mode, .baseMode = mode::kTwoBit}}}));
    return host.Directory().Path(directory);
  };
  // Longer than the one before, so that storing it takes memory.
  const std::string longer = "a directory whose name is longer";
  return {
      DensityCase("DensityPercent", public_id::DensityPercent, {10, 20, 30, 40},
                  Printed(Ints{10, 20, 100, 40}, Ints{102, 205, 1024, 410}, 20, 20, 40)),
      DensityCase("DensityUnits", public_id::DensityUnits, {900, 800, 700, 600},
                  Printed(Ints{88, 78, 100, 59}, Ints{900, 800, 1024, 600}, 78, 78, 59)),
      DensityCase("ColorDensityPercent", public_id::ColorDensityPercent, {40},
                  Printed(Ints{40, 60, 100, 80}, Ints{410, 614, 1024, 819}, 40, 60, 80)),
      {.name = "SecondPmiDirectory",
       .options = {.change = oneMode},
       .prepare = [=](TestHost& host) -> Write {
         host.SetText(param::SecondPmiDirectory, writeSecondIndex(host, "first", kSecondMode));
         const std::string directory = writeSecondIndex(host, longer, kSecondMode + 1);
         return [&host, directory] { return SetText(host, public_id::SecondPmiDirectory, directory); };
       },
       .seen =
           [](TestHost& host) {
             const auto directory = host.GetText(param::SecondPmiDirectory);
             const std::string name = directory.substr(directory.find_last_of("/\\") + 1);
             const int32_t count = host.Get(param::PrintModeCount);
             return Printed(name, count, ListedModes(host), Selects(host, kSecondMode + 1), Selects(host, kSecondMode));
           },
       .before = Printed(std::string("first"), 2, Ints{mode::kTwoBit, kSecondMode}, false, true),
       .written = Printed(longer, 2, Ints{mode::kTwoBit, kSecondMode + 1}, true, false)},
      // A plain text, which outgrows the room that it had.
      {.name = "UserText",
       .prepare = [](TestHost& host) -> Write {
         host.SetText(param::UserText, "Ann");
         return
             [&host, text = std::string("Ann and her colleagues")] { return SetText(host, public_id::UserText, text); };
       },
       .seen = [](TestHost& host) { return Printed(host.GetText(param::UserText)); },
       .before = Printed(std::string("Ann")),
       .written = Printed(std::string("Ann and her colleagues"))},
  };
}

class WriteWithoutMemory : public testing::TestWithParam<Case> {
 protected:
  // Only the engine's own allocations fail, and only the n-th of them.
  static TAVO_RESULT FailingAllocation(int32_t n, const Write& write) {
    const fault::Running running(fault::Running::kEngine);
    fault::Arm(fault::Kind::Allocation, n, false);
    const TAVO_RESULT result = write();
    fault::Disarm();
    return result;
  }

  const fault::Running running_{fault::Running::kTest};
};

TEST_P(WriteWithoutMemory, IsRefusedAndChangesNothing) {
  if (!fault::CanInject(fault::Kind::Allocation)) GTEST_SKIP() << "allocations cannot be made to fail here";
  const Case& write = GetParam();
  int32_t n = 1;
  for (;; ++n) {
    TestHost host(write.options);
    const TAVO_RESULT result = FailingAllocation(n, write.prepare(host));
    const bool struck = fault::EventCount() >= n;
    if (result == TAVO_OK) {
      EXPECT_EQ(write.seen(host), write.written) << "allocation " << n;
    } else {
      EXPECT_EQ(result, TAVO_ERR_MEMORY) << "allocation " << n;
      EXPECT_EQ(write.seen(host), write.before) << "allocation " << n;
    }
    if (HasFailure()) return;
    if (!struck) break;
  }
  EXPECT_GT(n, 1) << "the write takes no memory";
}

INSTANTIATE_TEST_SUITE_P(Each, WriteWithoutMemory, testing::ValuesIn(Cases()), testing::PrintToStringParamName());

}  // namespace
}  // namespace tavo::test
