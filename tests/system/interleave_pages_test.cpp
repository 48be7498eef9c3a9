// Spool types 0 and 1 with the sample interleave module, from a picture to the dots on the paper.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The counts of fed lines below are worked out with this height.
constexpr int32_t kPassHeight = 4;

HostOptions Interleaved(int32_t printMode, int32_t spoolType = TAVO_SPOOL_INTERLEAVE) {
  return {.spoolType = spoolType, .mode = printMode, .change = [](Printer& printer) {
            printer.Set(param::PassHeight, kPassHeight);
          }};
}

// For a page whose last line is printed.
DotPage PaperDots(const TestHost& host, const Page& page, const Bands& bands = {}) {
  // Stacked layers are screened one by one and merged, and they take precedence over a split. A
  // split prints cells two lines high, so a page of 45 lines covers 46.
  const auto layerDots = [&](const Screening& layer) { return ExpectedDots(layer, page, bands); };
  if (host.Get(param::StackedLayers) > 0) return MergedLayers(host.CurrentScreening(), layerDots);
  DotPage dots = host.ExpectedDots(page, bands);
  if (host.Get(param::SplitLayers) > 0) dots.SetHeight(dots.Height() + dots.Height() % 2);  // whole cells
  return dots;
}

TEST(InterleavedPages, DecodeToTheirDotsWhateverTheThreadsBandsAndRing) {
  const Page page{{TestImage(TAVO_DATA_RGB, 37, 45)}};
  for (const int32_t spoolType : {TAVO_SPOOL_INTERLEAVE, TAVO_SPOOL_INTERLEAVE_TAGGED}) {
    for (const int32_t printMode : {mode::kTwoBit, mode::kOneBit, mode::kHeldLines, mode::kStacked, mode::kSplit}) {
      SCOPED_TRACE(testing::Message() << "type " << spoolType << ", mode " << printMode);
      TestHost host(Interleaved(printMode, spoolType));
      host.ClearOutput();
      host.PrintJob(page);
      EXPECT_EQ(Difference(host.OnlyPage(), PaperDots(host, page)), "");
      EXPECT_EQ(host.Get(param::EscISeen), 1);
      // The bytes of the first job are the measure for the variants, which run on the same host
      // with changed settings.
      const Bytes stream = host.Stream();

      // Bands run from a single line, less than a pass, to the whole page of 45, and none of the
      // heights is a multiple of the pass height.
      const struct {
        int32_t threads, bandHeight, ringMegabytes;
      } variants[] = {{1, 1, 0}, {1, 7, 1}, {3, 19, 0}, {16, 45, 1}, {40, 33, 0}};
      for (const auto& variant : variants) {
        host.ClearOutput();
        host.Set(param::ThreadCount, variant.threads);
        host.Set(param::SpoolRingMegabytes, variant.ringMegabytes);
        host.PrintJob(page, BandsOf(page, variant.bandHeight));
        // Compared inside EXPECT_TRUE, so that a mismatch does not print both streams in full.
        EXPECT_TRUE(host.Stream() == stream) << variant.threads << " threads, bands of " << variant.bandHeight;
      }
    }
  }
}

TEST(InterleavedPages, KeepTheirPlaceAcrossGaps) {
  // The gaps end two passes on, in the same pass, in the next pass, and five passes on.
  const Page page{{TestImage(TAVO_DATA_CMYK, 21, 47)}};
  const Bands bands = {Lines(page, 8, 13), Lines(page, 14, 18), Lines(page, 20, 22), Lines(page, 42, 47)};
  const struct {
    int32_t printMode;
    int64_t linesFed;
  } cases[] = {{mode::kTwoBit, 0},
               {mode::kSplit, 4 + 4},                  // the layers' lines 7 and 23 end a pass, and no gap is fed over
               {mode::kStacked, 8 + 4 + 4 + 20 + 4}};  // gap, lines 11 and 15, gap, line 43
  for (const auto& each : cases) {
    TestHost host(Interleaved(each.printMode));
    host.PrintJob(page, bands);
    EXPECT_EQ(Difference(host.OnlyPage(), PaperDots(host, page, bands)), "") << each.printMode;
    EXPECT_EQ(host.Decode().pages[0].linesFed, each.linesFed);
  }
}

TEST(InterleavedPages, AScaledImageIsFedInPrintedLines) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 12).At(300)}};
  const Bands bands = {Lines(page, 0, 1), Lines(page, 11, 12)};
  TestHost host(Interleaved(mode::kStacked));
  host.PrintJob(page, bands);
  EXPECT_EQ(Difference(host.OnlyPage(), PaperDots(host, page, bands)), "");
  EXPECT_EQ(host.Decode().pages[0].linesFed, 20 + 4);
}

TEST(InterleavedPages, EveryInstancePrintsEveryOutputGroup) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 21, 10)},
                  {Conversion()},
                  {{{ink::kCyan, ink::kYellow}, {0}}, {{ink::kMagenta, ink::kBlack}, {0}}}};
  // A module may ask for more room than its lines fill, and so leave gaps between the groups.
  ModuleTap halftone("sample_halftone");
  halftone.SetScript([](const ModuleCall& call) {
    // The module has to run first, because it fills in the size that is then enlarged.
    const TAVO_RESULT result = call.Proceed();
    if (call.Entry() == "HTIF_GetOutputBufferSize") *call.Argument<int32_t*>(1) += 24;
    return result;
  });
  for (const int32_t printMode : {mode::kTwoBit, mode::kStacked, mode::kSplit}) {
    for (const bool gaps : {false, true}) {
      for (const int32_t threads : {1, 3}) {
        HostOptions options = Interleaved(printMode);
        // The wrapper keeps a copy of the earlier change and runs it first, so the pass height
        // stays set. The copy is taken before the assignment; a wrapper that called options.change
        // by reference would call itself.
        if (gaps)
          options.change = [&, change = options.change](Printer& printer) {
            change(printer);
            printer.ini["HT"] = halftone.Path();
          };
        TestHost host(options);
        host.Set(param::HeadSplitCount, 2);
        host.Set(param::ThreadCount, threads);
        host.PrintJob(page, BandsOf(page, 6));
        EXPECT_EQ(Difference(host.OnlyPage(), PaperDots(host, page)), "")
            << printMode << (gaps ? " with gaps, " : ", ") << threads << " threads";
      }
    }
  }
}

TEST(InterleavedPages, ABannerLosesNoLineBetweenItsPagesOrAtItsEnd) {
  // The dither repeats after 8 lines, so the two pages look like one, and the second ends inside a pass.
  const Page first{{TestImage(TAVO_DATA_CMYK, 12, 8).Fill({200, 90, 0, 30})}};
  const Page second{{TestImage(TAVO_DATA_CMYK, 12, 6).Fill({200, 90, 0, 30})}};
  const Page whole{{TestImage(TAVO_DATA_CMYK, 12, 14).Fill({200, 90, 0, 30})}};
  for (const int32_t printMode : {mode::kTwoBit, mode::kStacked, mode::kSplit}) {
    TestHost host(Interleaved(printMode));
    host.Set(param::BannerMode, 1);
    // With passes of 5 lines the first page stops 3 lines into its second pass, which the second
    // page has to continue. The 14 lines together are two passes and 4 lines, and those last 4
    // must still come out when the job ends. The decoder must find a single page.
    host.Set(param::PassHeight, 5);
    host.Check(host.StartJob());
    host.PrintPage(first);
    host.PrintPage(second);
    host.Check(host.EndJob());
    EXPECT_EQ(Difference(host.OnlyPage(), PaperDots(host, whole)), "") << printMode;
  }
}

TEST(InterleavedPages, AHostThatCancelsGetsOutAndItsNextPageIsClean) {
  const Page page{{TestImage(TAVO_DATA_RGB, 21, 26)}};
  for (const int32_t printMode : {mode::kTwoBit, mode::kStacked, mode::kSplit}) {
    TestHost host(Interleaved(printMode));
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    // From here on every write is refused, so the band fails. Aborting the page has to succeed
    // even so, or the host could not get out.
    host.RefuseWritesFrom(1);
    EXPECT_EQ(host.BandOut(page, Lines(page, 0, 11)), TAVO_ERR_OUTPUT);
    EXPECT_EQ(host.EndPage(TAVO_PAGE_ABORT), TAVO_OK);

    // Writes are accepted again, within the same job. What the aborted page left in the output is
    // cleared, so the next page is judged by its own dots.
    host.AnswerWrites({});
    host.ClearOutput();
    host.PrintPage(page);
    EXPECT_EQ(Difference(host.OnlyPage(), PaperDots(host, page)), "") << printMode;
  }
}

TEST(InterleavedPages, DotsAreCountedWithOrWithoutAStream) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 24, 10)}};
  TestHost host(Interleaved(mode::kTwoBit));
  std::vector<uint64_t> counts;
  // Flattened ink by ink, with the counts of each ink kept together, to match the order in which
  // the host reports them.
  for (const int32_t ink : sample::kCmyk) {
    for (const uint64_t count : host.ExpectedDots(page).Count(ink)) counts.push_back(count);
  }
  // The counts must not depend on printing: without it the stream stays empty and the numbers are
  // the same.
  for (const int32_t amounts : {ink_amounts::kWhilePrinting, ink_amounts::kWithoutPrinting}) {
    host.ClearOutput();
    host.Set(param::InkAmountMode, amounts);
    host.PrintJob(page);
    EXPECT_EQ(host.DotCounts(), counts);
    EXPECT_EQ(host.Stream().empty(), amounts == ink_amounts::kWithoutPrinting);
  }
}

TEST(InterleavedPages, AreRefusedWhenTheLayersCannotBeMade) {
  const Page page{{TestImage(TAVO_DATA_RGB, 8, 8)}};
  const struct {
    const char* what;
    int32_t printMode;
    std::function<void(Printer&)> change;
    TAVO_RESULT result;
  } cases[] = {
      {"a split of one-bit dots", mode::kSplit, [](Printer& p) { p.Set(param::BitsPerColor, 1); }, TAVO_ERR_PARAM},
      {"no output width", mode::kSplit, [](Printer& p) { p.Remove(param::OutputWidth); }, TAVO_ERR_UNKNOWN},
      {"stacked since creation", mode::kTwoBit, nullptr, TAVO_ERR_PARAM},
  };
  for (const auto& each : cases) {
    TestHost host({.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = each.printMode, .change = each.change});
    // A case without a change marks the printer that was created without layers and is switched to
    // stacking afterwards.
    if (!each.change) host.Set(param::PrintMode, mode::kStacked);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    // The job and the page start without complaint; the refusal comes with the first band.
    EXPECT_EQ(host.BandOut(page, Lines(page, 0, 8)), each.result) << each.what;
  }
}

TEST(InterleavedPages, DumpsAreStartedForEachInstanceAndInkAndCountTheJobsPages) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 6)}};
  TestHost host({.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = mode::kSplit, .imageDumps = true});
  host.PrintJob(page);
  // A second job on the same host. Its two pages end in 1p and 2p, so the count starts again with
  // each job; had it run on from the first job, there would be files ending in 3p.
  host.Check(host.StartJob());
  host.PrintPage(page);
  host.PrintPage(page);
  const auto files = [&](const char* end) { return host.Directory().FilesEndingIn(end).size(); };
  EXPECT_THAT((std::array{files("StackedHT_Conv0_s3_ch39x6_2bit_4c_0h_2p.RAW"), files("_ch09x6_2bit_4c_0h_2p.RAW"),
                          files("_3p.RAW")}),
              ElementsAre(1, 4, 0));
}

TEST(InterleavedPages, DoNotStartWithoutTheirDumps) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 6)}};
  // The directory goes once the halftoning has started its dumps, and before the interleaving starts its own.
  ModuleTap halftone("sample_halftone");
  std::string dumps;
  // The script takes the path by reference because the directory is known only once the host
  // exists. It is filled in below, before the page start that uses it.
  halftone.SetScript([&](const ModuleCall& call) {
    if (call.Entry() == "HTIF_GetInkOrder") std::filesystem::remove_all(dumps);
    return call.Proceed();
  });
  TestHost host(
      {.spoolType = TAVO_SPOOL_INTERLEAVE, .mode = mode::kStacked, .imageDumps = true, .change = [&](Printer& printer) {
         printer.ini["HT"] = halftone.Path();
       }});
  dumps = host.Directory().Path("dumps");
  host.Check(host.StartJob());
  EXPECT_EQ(host.OutcomeOf(host.StartPage(page)), (Outcome{TAVO_ERR_OUTPUT, "Fail [Debug] file open()\n"}));
  // No origin is set, unlike the module failures in a band, which carry ERR_FROM_OUTPUT.
  EXPECT_EQ(host.Error().origin, 0u);
}

TEST(InterleaveOpen, NamesWhatIsWrong) {
  const std::string otherModule = BuiltLibrary("sample_halftone");
  // A file that is absent and one that is there but of the wrong kind give different codes: the
  // halftone module and the halftone resource both exist, and both end in TAVO_ERR_RESOURCE. The
  // resource file may be left out, the module may not.
  const struct {
    const char* key;
    std::string value;  // empty: the key is left out
    TAVO_RESULT result;
    std::string text;
  } cases[] = {
      {"LS", "", TAVO_ERR_FILE_OPEN, "LacestepModule path = ZT_NULL\n"},
      {"LS", BuiltFile("absent"), TAVO_ERR_FILE_OPEN, "Lacestep module path wrong [" + BuiltFile("absent") + "]\n"},
      {"LS", otherModule, TAVO_ERR_RESOURCE, "Lacestep module wrong [" + otherModule + "]\n"},
      {"MR", BuiltFile("absent"), TAVO_ERR_FILE_OPEN, "Lacestep resource file or path wrong ["},
      {"MR", sample::BesideIni(sample::kHalftoneFile), TAVO_ERR_RESOURCE, "Lacestep resource file or path wrong ["},
      {"MR", "", TAVO_OK, ""},
  };
  for (const auto& each : cases) {
    const auto change = [&](Printer& printer) {
      printer.ini[each.key] = each.value;
      // Erased rather than left empty, so that the engine meets a missing key.
      if (each.value.empty()) printer.ini.erase(each.key);
    };
    // The host is built without creating the engine, so that the result of Create can be checked.
    TestHost host({.spoolType = TAVO_SPOOL_INTERLEAVE, .change = change, .create = false});
    EXPECT_EQ(host.Create(), each.result) << each.key << "=" << each.value;
    EXPECT_THAT(host.Log("ErrStrInfo.log"), HasSubstr(each.text));
  }
}

}  // namespace
}  // namespace tavo::test
