// Dot counts, and the ink amounts that the module or the droplet sizes make of them.
#include <gmock/gmock.h>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Counts = std::vector<uint64_t>;

// 20,000 dots each of 2, 4 and 6 picolitres, and no black: 4, 8, 12 and 0 hundredths of a microlitre.
const Page kSolid{{HalftonedImage(2, 200, 100).Fill({1, 2, 3, 0})}};

// The lambda keeps a copy of the earlier change and runs it after these two settings, so a test
// can override them. That also lets Counting be put around options that already carry a change, as
// Traced does.
HostOptions Counting(HostOptions options = {}) {
  options.change = [change = options.change](Printer& printer) {
    printer.Set(param::OutputSelection, 1);
    printer.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
    if (change) change(printer);
  };
  return options;
}

// Adds the ink module and the log level that fills ZU.log, which Trace reads. Counting is wrapped
// around the result, so its settings are made first, then the log level, and the test's own change
// comes last.
HostOptions Traced(HostOptions options) {
  options.inkModule = true;
  options.change = [change = options.change](Printer& printer) {
    printer.ini["LogLevel"] = "128";
    if (change) change(printer);
  };
  return Counting(options);
}

// Lists the dots in the order in which the library reports them: ink after ink, and within an ink
// one count for each dot size. Size 2 of the second ink is therefore entry 4 on a two-bit page.
Counts CountsOf(const DotPage& page) {
  Counts counts;
  for (const int32_t ink : page.Inks()) {
    const auto levels = page.Count(ink);
    // A one-bit page has a single dot size, so just the first entry belongs in the list.
    counts.insert(counts.end(), levels.begin(), page.BitsPerDot() == 1 ? levels.begin() + 1 : levels.end());
  }
  return counts;
}

// 333 dots do not fill whole bytes at one or two bits, and 21 lines are no multiple of 9, so
// partly used bytes and uneven bands are counted too.
TEST(DotCounts, EqualTheDotsInTheStream) {
  const Page all{{TestImage(TAVO_DATA_CMYK, 333, 21)}};
  const Page blackOnly{all.images, {{}}, {{{ink::kBlack}, {0}}}};  // one plane, for the last slot
  for (const int32_t spoolType : {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES}) {
    for (const int32_t printMode : {mode::kTwoBit, mode::kOneBit, mode::kHeldLines}) {
      TestHost host(Counting({.spoolType = spoolType, .mode = printMode}));
      for (const Page* page : {&all, &blackOnly}) {
        SCOPED_TRACE(testing::PrintToString(Ints{spoolType, printMode, page == &all}));
        host.ClearOutput();
        host.PrintJob(*page, BandsOf(*page, 9));
        const DotPage printed = host.OnlyPage();
        // Two lists of zeros would be equal as well, so a blank page must not get through to the
        // comparison.
        ASSERT_FALSE(printed.IsBlank());
        EXPECT_EQ(host.DotCounts(), CountsOf(printed));
        EXPECT_EQ(host.DotCounts(param::DotCountRaw), CountsOf(printed));
      }
    }
  }
}

// Where both groups put black on the same pixel the page has one dot, so adding up the groups' own
// counts would give too many.
TEST(DotCounts, OfTheGroupsOfASplitHeadEqualTheDotsOfTheMergedPage) {
  // Both groups print black, each from an image of its own, so their dots overlap.
  const Page page{{TestImage(TAVO_DATA_CMYK, 30, 7, 1), TestImage(TAVO_DATA_CMYK, 30, 7, 2)},
                  {{0}, {1}},
                  {{{ink::kYellow, ink::kBlack}, {0}}, {{ink::kCyan, ink::kBlack}, {1}}}};
  for (const int32_t printMode : {mode::kTwoBit, mode::kOneBit}) {
    SCOPED_TRACE(printMode);
    TestHost host(
        Counting({.mode = printMode, .change = [](Printer& printer) { printer.Set(param::HeadSplitCount, 2); }}));
    host.PrintJob(page, BandsOf(page, 3));
    const DotPage printed = host.OnlyPage();
    // CountsOf reads the printed page itself, so a wrongly merged page could still match its
    // counts. This comparison rules that out first.
    EXPECT_EQ(Difference(printed, host.ExpectedDots(page)), "");
    EXPECT_EQ(host.DotCounts(), CountsOf(printed));
  }
}

TEST(DotCounts, OfStackedLayersEqualTheDotsOfTheMergedPage) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 37, 11)}};
  TestHost host(Counting({.mode = mode::kStacked}));
  host.PrintJob(page, BandsOf(page, 4));
  const sample::PrintedPage printed = host.Decode().pages.at(0);
  EXPECT_THAT((Ints{printed.header.width, printed.header.height, printed.dots.Height()}), ElementsAre(74, 22, 22));
  ASSERT_FALSE(printed.dots.IsBlank());
  EXPECT_EQ(host.DotCounts(), CountsOf(printed.dots));
}

// A total is the raw count times the ink's multiplier, divided by the divisor and rounded to the
// nearest whole. The extra pass turns 3 and 1 into 6 and 2, while the third ink has no multiplier
// and stays at 1: 20000 * 6 / 3 = 40000, 20000 * 2 / 3 = 13333 and 20000 * 1 / 3 = 6667.
TEST(DotCounts, TotalsAreAdjustedAndRawCountsAreNot) {
  TestHost host(Counting());
  host.Set(param::InkMultipliers, Ints{3, 1});
  host.Set(param::ExtraPassCount, 1);  // doubles only the multipliers that are given
  host.Set(param::InkDivisor, 3);
  host.PrintJob(kSolid);
  EXPECT_EQ(host.DotCounts(param::DotCountRaw), (Counts{20000, 0, 0, 0, 20000, 0, 0, 0, 20000, 0, 0, 0}));
  EXPECT_EQ(host.DotCounts(), (Counts{40000, 0, 0, 0, 13333, 0, 0, 0, 6667, 0, 0, 0}));

  // 600 / 250 counts as 2, so the printer enlarges the page to 400 by 150 pixels.
  host.Set(param::PaperResX, 250);
  host.Set(param::TargetSizeX, 200);
  host.Set(param::TargetSizeY, 150);
  // 400 by 150 is 60,000 pixels, three times the image's 20,000. The second total is 40000 and not
  // 3 * 13333 = 39999, because the rounding comes after all the factors.
  host.PrintJob(kSolid);
  EXPECT_EQ(host.DotCounts(), (Counts{120000, 0, 0, 0, 40000, 0, 0, 0, 20000, 0, 0, 0}));
}

// One page gives 4, 8, 12 and 0, so doubled amounts mean that both pages of a job were added up.
// The module does that with banner mode 0, the droplet sizes with banner mode 2 or accumulation 2.
// With the mode off there is no list at all, not a list of zeros.
TEST(InkAmounts, TheModuleAddsUpTheJobAndDropletSizesOnlyWhenAsked) {
  const struct {
    bool module;
    int32_t id;
    int32_t value;
    Ints amounts;
  } cases[] = {
      {true, param::BannerMode, 0, {8, 16, 24, 0}},
      {false, param::BannerMode, 2, {8, 16, 24, 0}},
      {false, param::InkAmountAccumulation, 2, {8, 16, 24, 0}},
      {false, param::InkAmountAccumulation, 1, {4, 8, 12, 0}},
      {true, param::InkAmountMode, ink_amounts::kOff, {}},
  };
  for (const auto& [module, id, value, amounts] : cases) {
    TestHost host(Counting({.inkModule = module}));
    host.Set(id, value);
    // The second job has to report the same as the first, which shows that its sum starts from
    // nothing.
    for (int job = 0; job < 2; ++job) {
      host.Check(host.StartJob());
      host.PrintPage(kSolid);
      host.PrintPage(kSolid);
      host.Check(host.EndJob());
      EXPECT_EQ(host.GetInts(param::InkAmounts), amounts) << id << " = " << value << ", job " << job;
    }
  }
}

// The 20,000 dots count with the 6 picolitres of the large size: 120,000 picolitres are 12
// hundredths of a microlitre. The single dot of the second ink is 6 picolitres, where one
// hundredth takes 10,000; the module makes 0 of it and the droplet sizes make 1.
TEST(InkAmounts, OneBitDotsAreLargeAndOnlyDropletSizesRoundASingleDotUp) {
  Page page{{HalftonedImage(1, 200, 100).Fill({1, 0, 0, 1})}};
  page.images[0].SetSample(5, 5, 1, 1);
  for (const bool module : {false, true}) {
    TestHost host(Counting({.mode = mode::kOneBit, .inkModule = module}));
    host.PrintJob(page);
    EXPECT_THAT(host.GetInts(param::InkAmounts), ElementsAre(12, module ? 0 : 1, 0, 12));
  }
}

// Every second pixel of every second line leaves 100 by 50, the raw 5000, and a factor of 4 brings
// the total back to 20000. Entry 2 is the large dot of the first ink. The module makes 12 of
// 20,000 dots of 6 picolitres, the droplet sizes 4 * 12 = 48.
TEST(InkAmounts, SkippedPixelsAreMadeUpFor) {
  const Page page{{TestImage(TAVO_DATA_INK_DIRECT, 200, 100).Fill({255, 0, 0, 0})}};
  for (const bool module : {false, true}) {
    TestHost host(Counting({.inkModule = module}));
    host.Set(param::InkAmountMode, ink_amounts::kWithoutPrinting);
    host.Set(param::InkAmountSkipPixels, 1);
    host.PrintJob(page);
    EXPECT_EQ(host.DotCounts(param::DotCountRaw)[2], 5000u);
    EXPECT_EQ(host.DotCounts()[2], 20000u);
    // The droplet sizes apply the factor to the totals once more.
    EXPECT_EQ(host.GetInts(param::InkAmounts).front(), module ? 12 : 48);
  }
}

// The amounts keep four entries however long the list of output inks is. With two output inks the
// third entry stays 0 although its ink has dots, and with twenty the surplus adds nothing.
TEST(InkAmounts, StayInsideTheirListsWhenTheInkCountsDiffer) {
  const struct {
    Ints outInks;
    Ints amounts;
  } cases[] = {{{201, 202}, {4, 8, 0, 0}}, {Ints(20, 201), {4, 8, 12, 0}}};
  for (const auto& differing : cases) {
    const auto change = [&differing](Printer& printer) {
      Ints droplets;
      // Three sizes for each output ink, the largest first, which is the reverse of the order of
      // the dot counts. 20000 stands for 2 picolitres, so the first ink's dots make the expected
      // 4.
      for (size_t i = 0; i < differing.outInks.size(); ++i) droplets.insert(droplets.end(), {60000, 40000, 20000});
      printer.Set(param::OutInkSetAll, differing.outInks);
      printer.Set(param::DropletSizes, droplets);
      // The modes get the four inks as their own value, so the page's inks stay the same while the
      // output list is shorter or longer.
      for (pmi::Mode& printMode : printer.index.modes) printMode.own.push_back({param::InkSetAll, sample::kCmyk});
    };
    for (const bool module : {false, true}) {
      TestHost host(Counting({.inkModule = module, .change = change}));
      host.PrintJob(kSolid);
      EXPECT_EQ(host.GetInts(param::InkAmounts), differing.amounts) << module;
    }
  }
}

// These lists are checked when the page ends, so the job and the page start without complaint. No
// band is sent, so the check does not depend on there being dots. Ints(11, 1) is eleven ones,
// which is no multiple of the three sizes that an ink has.
TEST(InkAmounts, ThePageEndNamesAParameterThatDoesNotFit) {
  const struct {
    int32_t id;
    Ints values;
    const char* message;
  } cases[] = {
      {param::DropletSizes, Ints(11, 1), "droplet_size_num error (11).\n"},
      {param::DropletSizes, {}, "IDS32_PRT_INK_DROPLET_SIZE pointer error.\n"},
      {param::OutInkSetAll, {}, "IDS32_H_OUT_INKSET_ALL pointer error.\n"},
  };
  for (const auto& wrong : cases) {
    TestHost host(Counting({.change = [&wrong](Printer& printer) { printer.Set(wrong.id, wrong.values); }}));
    host.Check(host.StartJob());
    host.Check(host.StartPage(kSolid));
    EXPECT_EQ(host.OutcomeOf(host.EndPage()), (Outcome{TAVO_ERR_UNKNOWN, wrong.message}));
  }
}

// Each call fails once on its output and is then repeated. Adding the page a second time would
// show as 40000 dots and as amounts of 8, 16 and 24.
TEST(InkAmounts, ACallThatIsRepeatedAfterARefusalCountsNothingTwice) {
  for (const bool module : {false, true}) {
    TestHost host(Counting({.inkModule = module}));
    host.RefuseWrite(1);
    EXPECT_EQ(host.StartJob(), TAVO_ERR_OUTPUT);
    host.Check(host.StartJob());
    host.Check(host.StartPage(kSolid));
    host.Check(host.BandOut(kSolid, Lines(kSolid, 0, 100)));
    host.RefuseWrite(1);
    EXPECT_EQ(host.EndPage(), TAVO_ERR_OUTPUT);
    host.Check(host.EndPage());
    host.RefuseWrite(1);
    EXPECT_EQ(host.EndJob(), TAVO_ERR_OUTPUT);
    host.Check(host.EndJob());
    EXPECT_EQ(host.DotCounts().front(), 20000u);
    EXPECT_THAT(host.GetInts(param::InkAmounts), ElementsAre(4, 8, 12, 0));
  }
}

// The missing divisors matter only when the job ends. The first EndJob reports them; the second no
// longer fails on them and writes the job-end commands, so a host is not stuck in the job.
TEST(InkAmounts, AJobThatTheModuleCannotEndFailsOnceAndCanThenBeFinished) {
  const auto tooFewDivisors = [](Printer& printer) { printer.inkTables.Doubles(zukora::id::kInkDivisors, {1.0}); };
  TestHost host(Counting({.inkModule = true, .change = tooFewDivisors}));
  host.Check(host.StartJob());
  host.PrintPage(kSolid);
  EXPECT_EQ(host.OutcomeOf(host.EndJob()), (Outcome{TAVO_ERR_UNKNOWN, "Ink consumption calculation end job error\n"}));
  EXPECT_EQ(host.EndJob(), TAVO_OK);
  EXPECT_EQ(host.Decode().Groups().back(), Group::JobEnd);
}

TEST(InkAmounts, AJobLeftOpenInTheModuleIsClosedWithoutAWordAtTheNextStart) {
  const auto tooFewDivisors = [](Printer& printer) { printer.inkTables.Doubles(zukora::id::kInkDivisors, {1.0}); };
  TestHost host(Counting({.inkModule = true, .change = tooFewDivisors}));
  host.Check(host.StartJob());
  host.PrintPage(kSolid);
  // With the counting off the job ends without the module, which keeps it open and cannot end it later either.
  host.Set(param::InkAmountMode, ink_amounts::kOff);
  host.Check(host.EndJob());
  // Only with the counting on does the start reach the module, where the old job is still open.
  // Closing that job fails for want of divisors, and neither the result, the error text nor the
  // log may show it.
  host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
  EXPECT_EQ(host.OutcomeOf(host.StartJob()), Outcome());
  EXPECT_EQ(host.Log("ErrStrInfo.log"), "");
}

// The first job is switched off between its pages, the second starts switched off and is switched
// on, and the third counts both pages. Its amounts are exactly 2 * 4, 2 * 8 and 2 * 12, so nothing
// is left over from the jobs before.
TEST(InkAmounts, CountingCanBeSwitchedInsideAJob) {
  TestHost host(Counting({.inkModule = true}));
  for (const int32_t switchedTo : {ink_amounts::kOff, ink_amounts::kWhilePrinting, ink_amounts::kWhilePrinting}) {
    host.Check(host.StartJob());
    host.PrintPage(kSolid);
    host.Set(param::InkAmountMode, switchedTo);
    host.PrintPage(kSolid);
    host.Check(host.EndJob());
  }
  EXPECT_THAT(host.GetInts(param::InkAmounts), ElementsAre(8, 16, 24, 0));
}

// The trace without the objects' addresses and the successful results.
std::string Trace(const TestHost& host) {
  std::string text = host.Log("ZU.log");
  // Each pair is the start and the end of a passage to cut out, both included. The second pair
  // also takes the empty line after a zero result, since the two line breaks begin with the one
  // that ends the result's line. Other results stay.
  for (const auto& [from, to] : {std::pair{"\t (object=", ")"}, {"\t return = 0\n", "\n\n"}}) {
    for (size_t at; (at = text.find(from)) != std::string::npos;) {
      text.erase(at, text.find(to, at) + std::string_view(to).size() - at);
    }
  }
  return text;
}

// Builds the entry that ZU.log holds for one value given to the module. The number in brackets is
// the id in decimal: index 5 gives 16842752 + 5 = 16842757.
std::string SetValue(const std::string& name, int32_t index, const Ints& values) {
  std::string list;
  for (const int32_t value : values) list += (list.empty() ? "" : ", ") + std::to_string(value);
  return "[ZuSetValue]\n\t id = ZUIDS32_ZU_" + name + "(" + std::to_string(0x01010000 + index) +
         ")\n\t num = " + std::to_string(values.size()) + "\n\t value = " + list + "\n";
}

// The two printed parts lie at 16 to 116 by 10 to 30 and at 40 to 140 by 50 to 60. The image size
// is the box around both, 124 by 50, and the dots are 100 * 20 + 100 * 10 = 3000. That size is
// known only after the last band, so the module's page starts when the host's page ends. 3000 dots
// of 2, 4 and 6 picolitres are 0.6, 1.2 and 1.8 hundredths, rounded to 1, 1 and 2.
TEST(InkTrace, RecordsEveryCallIntoTheModule) {
  TestHost host(Traced({.change = [](Printer& printer) { printer.Set(param::PrintUnit, 5); }}));
  host.PrintJob(kSolid, {{{0, 10, 200, 30}, {16, 0, 116, 20}}, {{0, 50, 200, 60}, {40, 0, 140, 10}}});
  // Read while the instance exists. The trace is taken after the deletion, so that it includes the
  // module's own last entry.
  const int32_t dotSizeMode = host.Get(param::DotSizeMode);
  const std::string resource = host.GetText(param::InkResourcePath);
  host.Check(host.Delete());

  EXPECT_EQ(Trace(host),
            "[ZuCreateInstance]\n\t resource=" + resource + "\n[ZuStartJob]\n" + SetValue("PRINT_UNIT", 5, {5}) +
                SetValue("INK_ORDER", 3, sample::kCmyk) + SetValue("PRINT_RESOLUTION_X", 6, {600}) +
                SetValue("PRINT_RESOLUTION_Y", 7, {600}) + SetValue("SOURCE_RESOLUTION_X", 10, {600}) +
                SetValue("SOURCE_RESOLUTION_Y", 11, {600}) + SetValue("PRINT_BI_DIRECTION", 16, {1}) +
                SetValue("PRINT_VSD", 9, {dotSizeMode}) + SetValue("IMAGE_SIZE_X", 12, {124}) +
                SetValue("IMAGE_SIZE_Y", 13, {50}) +
                "[ZuStartPage]\n"
                "[ZuAddDotCount]\n\t num = 4\n\t count = 3000, 0, 0, 0, 3000, 0, 0, 0, 3000, 0, 0, 0\n"
                "[ZuEndPage]\n[ZuEndJob]\n"
                "[ZuGetValue]\n\t id = ZUIDS32_ZU_INK_AMOUNT(16842756)\n\t num = 4\n\t value = 1, 1, 2, 0\n"
                "[ZuDeleteInstance]\n");
}

// A page without bands counts with the whole image, 200 by 100, and a target size replaces that.
// The job is left open on purpose: Delete has to end it in the module before deleting the module's
// instance. A dot size mode of 0 is not handed over at all.
TEST(InkTrace, ShowsThePageSizeThatCountsAndTheEndOfAnOpenJob) {
  TestHost host(Traced({.change = [](Printer& printer) { printer.Set(param::DotSizeMode, 0); }}));
  host.Check(host.StartJob());
  host.Check(host.StartPage(kSolid));
  host.Check(host.EndPage());
  EXPECT_THAT(Trace(host), HasSubstr(SetValue("IMAGE_SIZE_X", 12, {200}) + SetValue("IMAGE_SIZE_Y", 13, {100})));

  host.Set(param::TargetSizeX, 700);
  host.Set(param::TargetSizeY, 30);
  host.PrintPage(kSolid);
  host.Check(host.Delete());
  EXPECT_THAT(Trace(host), HasSubstr(SetValue("IMAGE_SIZE_X", 12, {700}) + SetValue("IMAGE_SIZE_Y", 13, {30})));
  EXPECT_THAT(Trace(host), Not(HasSubstr("PRINT_VSD")));
  EXPECT_THAT(Trace(host), testing::EndsWith("[ZuEndPage]\n[ZuEndJob]\n[ZuDeleteInstance]\n"));

  TestHost untraced(Counting({.inkModule = true, .logs = Logs::ApiTrace}));
  EXPECT_EQ(untraced.Log("ZU.log"), "");
}

// The module answers the end of a job without pages with 2130706432, which is 0x7F000000. EndJob
// still succeeds, logs nothing and writes the job's end.
TEST(InkTrace, AJobMayEndBeforeItsFirstPageAndOnlyTheTraceShowsTheModulesRefusal) {
  TestHost host(Traced({}));
  host.Check(host.StartJob());
  EXPECT_EQ(host.OutcomeOf(host.EndJob()), Outcome());
  EXPECT_THAT(Trace(host), testing::EndsWith("[ZuEndJob]\n\t return = 2130706432\n\n"));
  EXPECT_EQ(host.Log("ErrStrInfo.log"), "");
  EXPECT_EQ(host.Decode().Groups().back(), Group::JobEnd);
  EXPECT_THAT(host.GetInts(param::InkAmounts), ElementsAre(0, 0, 0, 0));

  // Nor does the refusal stand in for the failure that the call reports.
  host.Check(host.StartJob());
  host.RefuseWrite(1);
  EXPECT_EQ(host.OutcomeOf(host.EndJob()), (Outcome{TAVO_ERR_OUTPUT, ""}));
}

// The module's job is already open when StartJob returns the output error, as the last trace entry
// shows. The repeated call has to cope with that, and the one page printed afterwards counts once.
TEST(InkTrace, AJobWhoseStartIsRefusedOnlyByTheRingStillStartsInTheModule) {
  TestHost host(Traced({.spoolType = TAVO_SPOOL_FIXED_LINES, .ringMegabytes = 1}));
  host.RefuseWrite(1);
  EXPECT_EQ(host.StartJob(), TAVO_ERR_OUTPUT);
  EXPECT_THAT(Trace(host), testing::EndsWith("[ZuStartJob]\n"));

  host.Check(host.StartJob());
  host.PrintPage(kSolid);
  host.Check(host.EndJob());
  EXPECT_THAT(host.GetInts(param::InkAmounts), ElementsAre(4, 8, 12, 0));
}

// Without unit lengths the module refuses to end the page. The first attempt hands over the dots;
// the second starts and ends the module's page again without them, so no dot count stands between
// the last entries.
TEST(InkTrace, APageThatTheModuleCannotEndGetsItsDotsOnce) {
  TestHost host(Traced({.change = [](Printer& printer) { printer.inkTables.Ints(zukora::id::kUnitLengths, {}); }}));
  host.Check(host.StartJob());
  host.Check(host.StartPage(kSolid));
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(host.OutcomeOf(host.EndPage()),
              (Outcome{TAVO_ERR_UNKNOWN, "Ink consumption calculation end page error\n"}));
  }
  const std::string trace = Trace(host);
  EXPECT_EQ(trace.find("[ZuAddDotCount]"), trace.rfind("[ZuAddDotCount]"));
  EXPECT_THAT(trace, testing::EndsWith("[ZuStartPage]\n[ZuEndPage]\n\t return = 2130706432\n\n"));
  EXPECT_EQ(host.Delete(), TAVO_OK);
}

}  // namespace
}  // namespace tavo::test
