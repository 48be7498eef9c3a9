#include <gmock/gmock.h>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

TEST(Smoke, APictureGoesInAndItsDotsComeOut) {
  for (const int32_t spoolType : {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES}) {
    SCOPED_TRACE(spoolType);
    TestHost host({.spoolType = spoolType, .threads = 3, .inkModule = true});
    host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
    const Page page{{TestImage(TAVO_DATA_RGB, 150, 100).At(300)}};
    host.PrintJob(page, BandsOf(page, 32));

    const DotPage expected = host.ExpectedDots(page);
    EXPECT_EQ(Difference(host.OnlyPage(), expected), "");
    EXPECT_THAT(host.Decode().Groups(),
                testing::ElementsAre(Group::Loaded, Group::JobStart, Group::PageSetup, Group::PageStart, Group::PageEnd,
                                     Group::PageEject, Group::JobEnd));

    const auto [small, medium, large] = expected.Count(ink::kCyan);
    const uint64_t picolitres = 2 * small + 4 * medium + 6 * large;
    EXPECT_EQ(host.GetInts(param::InkAmounts).at(0), (picolitres + 5000) / 10000);
  }
}

}  // namespace
}  // namespace tavo::test
