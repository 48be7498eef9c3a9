// Which command groups frame a job, and what happens when the host refuses a write.
#include <gmock/gmock.h>

#include <set>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

const Page kPage{{HalftonedImage(2, 40, 6)}};

// One letter for each call: (J)ob start and (j)ob end, a (P)age, an (A)borted page, a (C)hange of a parameter,
// (R)epeat mode start, (D)o repeat, (r)epeat mode end, and X for deletion.
void Play(TestHost& host, std::string_view calls) {
  for (const char call : calls) {
    if (call == 'J') host.Check(host.StartJob());
    if (call == 'j') host.Check(host.EndJob());
    if (call == 'P') host.PrintPage(kPage);
    if (call == 'C') host.Set(param::Bidirectional, 0);
    if (call == 'R') host.Check(TAVO_StartRepeatMode(host.Handle()));
    if (call == 'D') host.Check(TAVO_DoRepeat(host.Handle()));
    if (call == 'r') host.Check(TAVO_EndRepeatMode(host.Handle()));
    if (call == 'X') host.Check(host.Delete());
    if (call == 'A') {
      host.Check(host.StartPage(kPage));
      host.Check(host.EndPage(TAVO_PAGE_ABORT));
    }
  }
}

Ints GroupNumbers(const TestHost& host) {
  Ints numbers;
  for (const Group group : host.Decode().Groups()) numbers.push_back(static_cast<int32_t>(group));
  return numbers;
}

// Type 6 never has a ring.
std::vector<HostOptions> LineHosts() {
  // The ring stays at 1 megabyte: the test of refused writes subtracts ringMegabytes from its
  // number of calls, as the one call that may be missing.
  return {{.spoolType = TAVO_SPOOL_LINE_RECORDS},
          {.spoolType = TAVO_SPOOL_FIXED_LINES},
          {.spoolType = TAVO_SPOOL_FIXED_LINES, .ringMegabytes = 1}};
}

std::string NameOf(const HostOptions& options) {
  return "type " + std::to_string(options.spoolType) + (options.ringMegabytes ? " with a ring" : "");
}

TEST(CommandFraming, SendsTheGroupsOfEachBannerAndRepeatMode) {
  // To read a row, give the groups to the calls: in mode 0, JPPCPj is 2 for the job start, 3 4 7 8
  // for the first page, 4 7 8 for the second, 3 4 7 8 after the change and 9 for the job end. In
  // mode 1 the pages share one 7 8, sent by the job end, though a change closes the banner with an
  // 8 and repeat mode ends each page by itself. The row with X has to stay last, since the jobs
  // share a host and X deletes its instance.
  const struct {
    int32_t bannerMode;
    const char* calls;
    Ints groups;
  } jobs[] = {
      {0, "JPPCPj", {2, 3, 4, 7, 8, 4, 7, 8, 3, 4, 7, 8, 9}},
      {0, "JAPj", {2, 3, 4, 6, 7, 8, 4, 7, 8, 9}},
      {0, "Jj", {2, 9}},
      {1, "JPPPj", {2, 3, 4, 7, 8, 9}},
      {1, "JPCPj", {2, 3, 4, 8, 3, 4, 7, 8, 9}},
      {1, "JAj", {2, 3, 4, 6, 7, 8, 9}},
      {1, "JRPDPrj", {2, 11, 3, 4, 7, 8, 12, 4, 7, 8, 13, 9}},
      {2, "JPPjX", {2, 3, 4, 8, 4, 8, 9, 10}},
  };
  for (const HostOptions& options : LineHosts()) {
    TestHost host(options);
    // Creating the instance has already sent group 0; it is checked here because the ClearOutput
    // of the first job drops it.
    EXPECT_THAT(GroupNumbers(host), ElementsAre(0));
    for (const auto& [bannerMode, calls, groups] : jobs) {
      host.ClearOutput();
      host.Set(param::BannerMode, bannerMode);
      Play(host, calls);
      EXPECT_EQ(GroupNumbers(host), groups) << NameOf(options) << ", mode " << bannerMode << ", " << calls;
    }
  }
}

TEST(CommandFraming, ThePagesOfABannerFollowOneAnother) {
  // Enlarged, and of solid ink only, whose dots do not depend on their place in the banner.
  Page page{{TestImage(TAVO_DATA_INK_DIRECT, 20, 5).At(300)}};
  page.images[0].Fill([](int32_t x, int32_t y, int32_t channel) { return x % 5 == y || channel == y ? 255 : 0; });
  const Bands bands = {Lines(page, 1, 4)};
  for (const HostOptions& options : LineHosts()) {
    SCOPED_TRACE(NameOf(options));
    TestHost host(options);
    host.Set(param::BannerMode, 1);
    host.Set(param::OutputSelection, 1);
    host.Check(host.StartJob());
    for (int i = 0; i < 3; ++i) host.PrintPage(page, bands);

    const DotPage one = host.ExpectedDots(page, bands);
    DotPage banner = one;
    banner.SetHeight(3 * one.Height());
    for (const int32_t ink : one.Inks()) {
      for (int32_t y = 0; y < banner.Height(); ++y) {
        std::ranges::copy(one.Line(ink, y % one.Height()), banner.Line(ink, y).begin());
      }
    }
    EXPECT_EQ(Difference(host.OnlyPage(), banner), "");
    // The counts speak of the last page, not of the banner: three pages are printed and the black
    // count is that of one.
    EXPECT_EQ(host.DotCounts().back(), one.Count(ink::kBlack).back());
  }
}

TEST(CommandFraming, RefusesAnUnknownBannerMode) {
  // Without its list of values the parameter takes 3 and -1, so the page start and the job end are
  // what has to refuse them.
  TestHost host({.change = [](Printer& printer) { printer.Definition(param::BannerMode).values = {}; }});
  host.Check(host.StartJob());
  host.ClearOutput();
  for (const int32_t mode : {3, -1}) {
    host.Set(param::BannerMode, mode);
    EXPECT_EQ(host.StartPage(kPage), TAVO_ERR_PARAM_OUTRANGE);
    EXPECT_EQ(host.EndJob(), TAVO_ERR_PARAM_OUTRANGE);
  }
  EXPECT_EQ(host.ByteCount(), 0u);
}

TEST(CommandFraming, AJobEndInAnUnknownBannerModeStillEndsTheRepeatMode) {
  TestHost host({.change = [](Printer& printer) { printer.Definition(param::BannerMode).values = {}; }});
  host.Set(param::BannerMode, 1);
  host.Check(host.StartJob());
  host.RefuseWrite(1);
  EXPECT_EQ(TAVO_StartRepeatMode(host.Handle()), TAVO_ERR_OUTPUT);  // which leaves the controller in repeat mode
  host.Set(param::BannerMode, 3);
  EXPECT_EQ(host.EndJob(), TAVO_ERR_PARAM_OUTRANGE);

  // Pages in repeat mode would be ended one by one.
  host.Set(param::BannerMode, 1);
  host.ClearOutput();
  // No J: the job is still open after the failed EndJob. Had repeat mode lasted, the second page
  // would have brought a 4, 7 and 8 of its own.
  Play(host, "PPj");
  EXPECT_EQ(GroupNumbers(host), (Ints{3, 4, 7, 8, 9}));
}

TEST(CommandFraming, ARefusedPageStartNamesItsBannerMode) {
  // Each group is one write. A second page begins with 8, 3 and 4 in banner mode 1 after a change, else 3 and 4 after
  // one, else 4 in modes 0 and 2.
  const struct {
    int32_t bannerMode;
    bool changed;
    int32_t refused;
    const char* message;  // messages that hosts look for, misspelt as they are
  } cases[] = {
      {1, true, 1, "Unkown Banner print mode [1]\n"},
      {1, true, 3, "Unknown in page command send [1]\n"},
      {0, true, 2, "Unknown in page command send [0]\n"},
      {2, true, 2, "Unknown in page command send [2]\n"},
      {0, false, 1, "Unknown in cut paper or colorbase mode [0]\n"},
      {2, false, 1, "Unknown in cut paper or colorbase mode [2]\n"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.message);
    TestHost host;
    host.Set(param::BannerMode, each.bannerMode);
    host.Check(host.StartJob());
    host.PrintPage(kPage);
    if (each.changed) host.Set(param::Bidirectional, 0);
    // The count starts here, past the first page. With a change in mode 1 the writes are 8, 3 and
    // 4, so refusing the first hits the 8 and refusing the third hits the 4; in modes 0 and 2 the
    // 4 is the second write, or the first when nothing changed.
    host.RefuseWrite(each.refused);
    EXPECT_EQ(host.OutcomeOf(host.StartPage(kPage)), (Outcome{TAVO_ERR_OUTPUT, each.message}));
  }
}

TEST(CommandFraming, OutputSelectionChoosesTheStreamTheCountsOrBoth) {
  for (const HostOptions& options : LineHosts()) {
    for (const int32_t selection : {0, 1, 2}) {
      SCOPED_TRACE(NameOf(options) + ", selection " + std::to_string(selection));
      TestHost host(options);
      host.Set(param::OutputSelection, selection);
      host.ClearOutput();
      Play(host, "JPj");
      EXPECT_EQ(host.DotCounts().empty(), selection == 0);
      // Deletion is played before the bytes are counted, so that selection 2 has to keep its group
      // back as well.
      Play(host, "X");
      EXPECT_EQ(host.ByteCount() == 0, selection == 2);
    }
  }
}

TEST(CommandFraming, ARingChangesTheThreadButNotTheStream) {
  const Page large{{HalftonedImage(2, 4000, 300)}};  // more than the ring holds
  std::vector<Bytes> streams;
  for (const int32_t megabytes : {0, 1}) {
    TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .ringMegabytes = megabytes});
    host.ClearOutput();
    host.PrintJob(large, BandsOf(large, 64));
    host.PrintJob(kPage);
    for (const Block& block : host.Blocks()) ASSERT_EQ(block.thread == std::this_thread::get_id(), megabytes == 0);
    streams.push_back(host.Stream());
  }
  EXPECT_TRUE(streams[0] == streams[1]);
}

TEST(CommandFraming, AJobGoesOnWithoutARingThatCannotBeHad) {
  const auto anySize = [](Printer& printer) { printer.Definition(param::SpoolRingMegabytes).values = {}; };
  TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .change = anySize});
  // Set after creation, on a parameter without its list of values. The failure is logged, the
  // parameter falls back to 0 and the page still comes out whole.
  host.Set(param::SpoolRingMegabytes, -1);
  host.PrintJob(kPage);
  EXPECT_EQ(host.Log("ErrStrInfo.log"), "Callback thread creatre error\n");
  EXPECT_EQ(host.Get(param::SpoolRingMegabytes), 0);
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(kPage)), "");
}

// The band leaves a gap above it and lines to fill below it.
const Band kMiddle = Lines(kPage, 2, 4);

TEST(RefusedWrites, EachOneFailsACallAndTheJobCanStillBeFinished) {
  for (const HostOptions& options : LineHosts()) {
    TestHost host(options);
    const std::function<TAVO_RESULT()> calls[] = {
        [&] { return host.StartJob(); },
        [&] { return host.StartPage(kPage); },
        [&] { return host.BandOut(kPage, kMiddle); },
        [&] { return host.EndPage(); },
        [&] { return host.EndJob(); },
    };
    // A first job without refusals counts the writes; the loop then prints the same job once for
    // each of them, with that write refused.
    host.ClearOutput();
    host.PrintJob(kPage, {kMiddle});
    const auto writes = static_cast<int32_t>(host.Blocks().size());

    std::set<ptrdiff_t> failedCalls;
    for (int32_t number = 1; number <= writes; ++number) {
      SCOPED_TRACE(NameOf(options) + ", write " + std::to_string(number));
      host.RefuseWrite(number);
      int32_t failures = 0;
      for (const auto& call : calls) {
        const TAVO_RESULT result = call();
        if (result == TAVO_OK) continue;
        ++failures;
        // The loop runs over references, so the distance to the array's start is the call's index:
        // 0 for StartJob up to 4 for EndJob.
        failedCalls.insert(&call - calls);
        ASSERT_EQ(result, TAVO_ERR_OUTPUT);
        ASSERT_EQ(call(), TAVO_OK);
      }
      ASSERT_EQ(failures, 1);
    }
    // With a ring, a band's refusal may show only at the page's end.
    EXPECT_GE(failedCalls.size(), std::size(calls) - options.ringMegabytes);
  }
}

TEST(RefusedWrites, ASecondEndPageGoesOnWithTheFill) {
  for (const int32_t spoolType : {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES}) {
    TestHost host({.spoolType = spoolType});
    host.Check(host.StartJob());
    host.Check(host.StartPage(kPage));
    host.Check(host.BandOut(kPage, kMiddle));
    host.RefuseWrite(7);  // the third ink of the second blank line
    EXPECT_EQ(host.EndPage(), TAVO_ERR_OUTPUT);
    EXPECT_EQ(host.Error().origin, ERR_FROM_OUTPUT);
    EXPECT_EQ(host.EndPage(), TAVO_OK);
    EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(kPage, {kMiddle})), "");
  }
}

TEST(RefusedWrites, AHostThatCancelsGetsOutAndCanPrintOn) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 40, 12)}};
  for (HostOptions options : LineHosts()) {
    SCOPED_TRACE(NameOf(options));
    options.mode = mode::kHeldLines;  // so that the abort begins with a flush
    TestHost host(options);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    host.Check(host.BandOut(page, Lines(page, 0, 7)));
    // Refuses the next write and those after it, unlike RefuseWrite, which refuses a single one.
    // The abort still reports success, which lets a host that cancels leave the page.
    host.RefuseWritesFrom(1);
    EXPECT_EQ(host.EndPage(TAVO_PAGE_ABORT), TAVO_OK);

    host.AnswerWrites({});
    host.ClearOutput();
    host.PrintPage(page, BandsOf(page, 5));
    EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");

    host.RefuseWritesFrom(1);
    EXPECT_EQ(host.EndJob(), TAVO_ERR_OUTPUT);
    EXPECT_EQ(host.Delete(), TAVO_OK);
  }
}

TEST(OutputOpen, NamesWhatIsWrong) {
  const TempDir files;
  const std::string missing = files.Path("missing");
  const std::string foreign = files.Write("foreign", "COMRES_120");
  // The escape \1 adds a single byte. A file cut short like this is reported as a wrong path, as a
  // missing one is, while the one above is reported as a wrong file.
  const std::string cut = files.Write("cut", "COMRES_110\1");
  const std::string otherLibrary = BuiltLibrary("sample_halftone");
  const struct {
    const char* key;
    std::string path;  // empty: no such key
    TAVO_RESULT result;
    std::string message;
  } cases[] = {
      {"CR", "", TAVO_ERR_FILE_OPEN, "Command Resource path = ZT_NULL\n"},
      {"CR", missing, TAVO_ERR_FILE_OPEN, "Command resource path wrong [" + missing + "]\n"},
      {"CR", cut, TAVO_ERR_FILE_OPEN, "Command resource path wrong [" + cut + "]\n"},
      {"CR", foreign, TAVO_ERR_RESOURCE, "Command resource file wrong [" + foreign + "]\n"},
      {"AM", missing, TAVO_ERR_FILE_OPEN, "Ink consumption calculation module path wrong [" + missing + "]\n"},
      {"AM", otherLibrary, TAVO_ERR_RESOURCE, "Ink consumption calculation module wrong [" + otherLibrary + "]\n"},
      {"AR", "", TAVO_ERR_PARAM, "Ink consumption calculation resoource path is NULL\n"},
      {"AR", missing, TAVO_ERR_NO_VALUE, "Ink consumption calculation resoource path wrong [" + missing + "]\n"},
      {"AR", foreign, TAVO_ERR_UNKNOWN, "Ink consumption calculation module initialize error\n"},
  };
  for (const auto& wrong : cases) {
    const auto change = [&wrong](Printer& printer) {
      printer.ini[wrong.key] = wrong.path;
      if (wrong.path.empty()) printer.ini.erase(wrong.key);
    };
    // Creation is left to the test, so that its result can be compared with the one in the table.
    TestHost host({.inkModule = true, .change = change, .create = false});
    EXPECT_EQ(host.Create(), wrong.result) << wrong.message;
    EXPECT_THAT(host.Log("ErrStrInfo.log"), StartsWith(wrong.message));
  }

  TestHost refusing({.create = false});
  // The first write of an instance comes with its creation, so creation is what fails.
  refusing.RefuseWrite(1);
  EXPECT_EQ(refusing.Create(), TAVO_ERR_OUTPUT);
}

}  // namespace
}  // namespace tavo::test
