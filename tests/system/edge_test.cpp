// Pages with geometric edge processing, from TAVO_StartPage to the decoded stream.
#include <gmock/gmock.h>
#include <tavo/halftone_module.h>

#include <set>

#include "tests/pipeline/edge/plain_filter.h"
#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::StartsWith;
using Change = std::function<void(Printer&)>;

// Prints pages through a TestHost in the edge modes and compares the decoded dots with dots worked
// out here by plain reference code. That reference path runs from InkLevels through EdgeImage to
// DotsOf, which reads the host's current screening, so an expectation has to be built while the
// host still has the print mode of the page. On the tested side StartPage checks the settings,
// BandOut collects lines, and EndPage filters the page and hands it on for halftoning. Tests of
// failures check the result and text, then mostly call ExpectToGoOn to show that the same host can
// still print.
constexpr int32_t kEdgeModes[] = {mode::kEdgeMerged, mode::kEdgeStacked};
constexpr int32_t kCmykCount = 4;

// It is handed on in bands of 64, 64 and 2 lines at 600 dpi.
const Page kPage{{TestImage(TAVO_DATA_CMYK, 27, 130)}};
const Page kSmallPage{{TestImage(TAVO_DATA_CMYK, 21, 10, 2)}};

// Brings an image of whatever depth to eight bits and sorts its channels into the order of
// sample::kCmyk. Expectations therefore do not depend on the layout the page was sent in.
PlainImage InkLevels(const Image& given) {
  const Image image = EightBit(given);
  return PlainImage::Of(image.width, image.height, kCmykCount, [&](int32_t x, int32_t y, int32_t channel) {
    return InkLevel(image, x, y, sample::kCmyk[channel], sample::kCmyk);
  });
}

// Both modes print two by two dots for each pixel at 600 dpi: the page's level on the diagonal, and the edge image's
// off it. The merged mode screens them at 1200 dpi, and the stacked one in four layers at 600.
DotPage DotsOf(const TestHost& host, const PlainImage& levels, const PlainImage& edges) {
  // Indexed by row, then column: the layers run 0, 1, 2, 3 clockwise from the top left dot of a
  // cell.
  constexpr int32_t kLayerAt[2][2] = {{0, 1}, {3, 2}};
  const PlainImage merged = Merged(levels, edges, 2, 2);
  // A cell is the square of dots that share one screen position. It is two by two when layers are
  // stacked and a single dot otherwise, which keeps the layer at 0 in the merged mode.
  const int32_t cell = host.Get(param::StackedLayers) > 0 ? 2 : 1;
  Screening screening = host.CurrentScreening();
  DotPage dots(merged.width, merged.height, screening.bitsPerDot, sample::kCmyk);
  for (int32_t channel = 0; channel < kCmykCount; ++channel) {
    const int32_t ink = sample::kCmyk[channel];
    for (int32_t y = 0; y < merged.height; ++y) {
      for (int32_t x = 0; x < merged.width; ++x) {
        // Take the dot at x 7, y 10. Stacked, it lies in column 1, row 0 of its cell, so it is
        // layer 1, screened at position (3, 5). Merged, it is layer 0, screened at (7, 10) itself.
        screening.layer = kLayerAt[y % cell][x % cell];
        dots.Line(ink, y)[x] = DotFor(screening, merged.At(x, y, channel), x / cell, y / cell, ink);
      }
    }
  }
  return dots;
}

// Takes levels rather than a page, so that a test can enlarge or blank them before the filter
// runs. The blur has to be passed in: it is not read from the host's parameters, and a test that
// changes them must give the matching one.
DotPage EdgeDots(const TestHost& host, const PlainImage& levels, PlainBlur blur = {}) {
  return DotsOf(host, levels, EdgeImage(levels, blur));
}

DotPage EdgeDots(const TestHost& host, const Page& page) { return EdgeDots(host, InkLevels(page.images[0])); }

// Passing the levels as the edge image too gives all four dots of a pixel the same level, which is
// how the page prints at this resolution with the processing off.
DotPage OrdinaryDots(const TestHost& host, const Page& page) {
  const PlainImage levels = InkLevels(page.images[0]);
  return DotsOf(host, levels, levels);
}

// Within a job that has been started, and whose stream is kept.
void ExpectToGoOn(TestHost& host) {
  // Ends the job itself, so the caller must not do so again. It looks at the last page, since an
  // aborted one may stand before it in the stream, and it expects the default blur.
  host.PrintPage(kSmallPage);
  EXPECT_EQ(host.EndJob(), TAVO_OK);
  const Printout printout = host.Decode();
  EXPECT_FALSE(printout.pages.back().aborted);
  EXPECT_EQ(Difference(printout.pages.back().dots, EdgeDots(host, kSmallPage)), "");
}

TEST(EdgePage, IsFilteredAndLeavesNoTraceOnAnOrdinaryPage) {
  for (const int32_t printMode : kEdgeModes) {
    SCOPED_TRACE(printMode);
    TestHost host({.mode = printMode, .threads = 3});
    host.SetText(param::MakerText, "nobody");
    host.Check(host.StartJob());
    // The bands sent are 50 lines high and so do not line up with the 64 lines in which the page
    // is handed on.
    host.PrintPage(kPage, BandsOf(kPage, 50));
    // The processing is switched between pages of one running job, so anything the first page left
    // behind would show in the second.
    host.Set(param::GeometricEdgeOn, 0);
    host.PrintPage(kSmallPage);
    host.Set(param::GeometricEdgeOn, 1);
    host.Set(param::GeometricBlurSize, 6);
    host.Set(param::GeometricBlurSigma, 2);
    host.PrintPage(kSmallPage);
    host.Check(host.EndJob());

    const Printout printout = host.Decode();
    ASSERT_EQ(printout.pages.size(), 3u);
    // Guards the comparisons below: if filtered and ordinary dots were equal here, they could not
    // tell whether the filter had run.
    EXPECT_NE(EdgeDots(host, kSmallPage), OrdinaryDots(host, kSmallPage));
    EXPECT_EQ(Difference(printout.pages[0].dots, EdgeDots(host, kPage)), "");
    EXPECT_EQ(Difference(printout.pages[1].dots, OrdinaryDots(host, kSmallPage)), "");
    // The size set above is 6, but the expected blur has size 5. Sigma is 2 in both.
    EXPECT_EQ(Difference(printout.pages[2].dots, EdgeDots(host, InkLevels(kSmallPage.images[0]), {5, false, 2})), "");
    EXPECT_EQ(printout.pages[0].header.spoolType, TAVO_SPOOL_LINE_RECORDS);
    // Both sizes are in dots, two for each pixel: 27 x 2 = 54 and 130 x 2 = 260.
    EXPECT_EQ(printout.pages[0].header.width, 54);
    EXPECT_EQ(printout.pages[0].header.height, 260);
  }
}

TEST(EdgePage, IsHandedOnInBandsOf64Lines) {
  ModuleTap tap("sample_halftone");
  for (const int32_t printMode : kEdgeModes) {
    SCOPED_TRACE(printMode);
    // On one thread, each band is halftoned in one piece.
    TestHost host(
        {.mode = printMode, .threads = 1, .change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }});
    host.Check(host.StartJob());
    host.Check(host.StartPage(kPage));
    // The whole page comes in one band, so the split seen below cannot stem from the way it was
    // sent.
    host.Check(host.BandOut(kPage, Lines(kPage, 0, 130)));
    std::set<std::pair<int32_t, int32_t>> bands;  // first line and lines, as the real controller halftones them
    // Set only after BandOut, so what is recorded are the halftone calls made during EndPage.
    // Being a set, it keeps one entry for a range that several calls share.
    tap.SetScript([&](const ModuleCall& call) {
      if (call.Entry() == "HTIF_DoHalftone") {
        const HtLineJob& job = *call.Argument<HtLineJob*>(1);
        bands.emplace(job.first_line, job.line_num);
      }
      return call.Proceed();
    });
    host.Check(host.EndPage());
    // The script above refers to the local set, which is gone before the host is destroyed at the
    // end of this pass. It has to be replaced first, as the tap outlives both.
    tap.SetScript([](const ModuleCall& call) { return call.Proceed(); });
    // The merged page has twice the lines.
    if (printMode == mode::kEdgeStacked) {
      EXPECT_THAT(bands, ElementsAre(Pair(0, 64), Pair(64, 64), Pair(128, 2)));
    } else {
      // 2 x 130 = 260 lines, which is four bands of 64 and a rest of 4.
      EXPECT_THAT(bands, ElementsAre(Pair(0, 64), Pair(64, 64), Pair(128, 64), Pair(192, 64), Pair(256, 4)));
    }
  }
}

TEST(EdgePage, TakesEveryKindOfPage) {
  using namespace ink;
  const Image cmyk = kSmallPage.images[0];
  const struct {
    const char* name;
    Page page;
  } cases[] = {
      {"RGB", {{TestImage(TAVO_DATA_RGB, 21, 10)}}},
      {"16 bits, in planes", {{TestImage(TAVO_DATA_CMYK_16, 21, 10).Rearranged(true, 2)}}},
      {"one channel", {{TestImage(TAVO_DATA_MONO, 21, 10)}}},
      {"fewer inks than the set", {{TestImage(TAVO_DATA_INK_DIRECT, 21, 10, 1, {kBlack, kMagenta})}}},
      {"inks in an order of its own", {{cmyk}, {{0, {kBlack, kYellow, kCyan, kMagenta}}}}},
      {"a group in an order of its own", {{cmyk}, {{}}, {{{kBlack, kYellow, kCyan, kMagenta}, {0}}}}},
      {"a density", {{cmyk}, {{.custom = {{public_id::ColorDensityPercent, {100}}}}}}},
  };
  // One host prints all the cases of a mode in turn, so a page must also come out right after one
  // of another kind.
  for (const int32_t printMode : kEdgeModes) {
    TestHost host({.mode = printMode});
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (" in mode " + std::to_string(printMode)));
      // OnlyPage reads the output as a single page, so that of the previous case has to go.
      host.ClearOutput();
      host.PrintJob(c.page, BandsOf(c.page, 4));
      // The expected dots come from the image alone. An ink order, a group or a density of 100
      // percent must therefore leave the result as it is.
      EXPECT_EQ(Difference(host.OnlyPage(), EdgeDots(host, c.page)), "");
    }
  }
}

TEST(EdgePage, IsBlankWhereNoBandCame) {
  TestHost host({.mode = mode::kEdgeMerged, .threads = 2});
  host.Set(param::ProcessLine, 4);
  // The second band covers x 5 to 25 and y 70 to 120, but its image part is given relative to that
  // corner: x 5 + 2 = 7 up to 5 + 15 = 20, and y 70 + 1 = 71 up to 70 + 45 = 115, ends excluded.
  host.PrintJob(kPage, {Lines(kPage, 3, 40), {{5, 70, 25, 120}, {2, 1, 15, 45}}});
  const PlainImage all = InkLevels(kPage.images[0]);
  // Lines that never came are set to 0 before the filter runs, not after it, so the rims of the
  // sent areas are filtered against blank paper.
  const PlainImage sent = PlainImage::Of(all.width, all.height, kCmykCount, [&](int32_t x, int32_t y, int32_t c) {
    return (y >= 3 && y < 40) || (y >= 71 && y < 115 && x >= 7 && x < 20) ? all.At(x, y, c) : 0;
  });
  EXPECT_EQ(Difference(host.OnlyPage(), EdgeDots(host, sent)), "");
}

TEST(EdgePage, IsEnlargedToTheGeometricResolution) {
  TestHost host({.mode = mode::kEdgeMerged});
  // The samples stay the same and only the stated resolution changes. From 200 to 600 dpi is a
  // factor of 3, so 21 x 10 pixels become 63 x 30, and the filter works on those.
  const Page page{{kSmallPage.images[0].At(200)}};
  host.PrintJob(page);
  EXPECT_EQ(Difference(host.OnlyPage(), EdgeDots(host, Enlarged(InkLevels(page.images[0]), 3, 3))), "");
}

// Two reasons for not qualifying are tried: an image with unequal resolutions, and a print mode
// without support for the processing. The page must then print as an ordinary one instead of
// failing.
TEST(EdgePage, OneThatDoesNotQualifySwitchesTheProcessingOff) {
  const Change unsupported = [](Printer& printer) {
    printer.Definition(param::GeometricEdgeOn).defaults = true;
    printer.Set(param::PrintMode, mode::kTwoBit);
  };
  for (const Change& change : {Change(), unsupported}) {
    TestHost host({.mode = mode::kEdgeMerged, .change = change});
    // An empty Change tests as false and selects the 600 x 300 dpi image. With the unsupported
    // mode the image itself is a fitting one, so each pass has a single reason.
    const Page page{{change ? kSmallPage.images[0] : kSmallPage.images[0].At(600, 300)}};
    // Without this the test would also pass on a host where the processing had been off from the
    // start.
    ASSERT_EQ(host.Get(param::GeometricEdgeOn), 1);
    host.PrintJob(page);
    EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");
    // The parameter itself is changed, so a caller can read back that the page was not filtered.
    EXPECT_EQ(host.Get(param::GeometricEdgeOn), 0);
  }
}

TEST(EdgePage, AStackedModeTurnsItsMergeResolutionTheWayOfTheImage) {
  TestHost host({.mode = mode::kStacked, .change = [](Printer& printer) { printer.Set(param::MergedResX, 600); }});
  const Page page{{kSmallPage.images[0].At(600, 300)}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  // The image has twice the resolution across as down, and the merge resolution follows: 600 is
  // replaced by 1200 across, against 600 down.
  EXPECT_EQ(host.Get(param::MergedResX), 1200);
  EXPECT_EQ(host.Get(param::MergedResY), 600);
}

TEST(EdgePage, IsDumpedBeforeAndAfterTheFilter) {
  const PlainImage levels = InkLevels(kSmallPage.images[0]);
  for (const int32_t printMode : kEdgeModes) {
    TestHost host({.mode = printMode, .imageDumps = true, .change = [](Printer& p) { p.ini["LogLevel"] = "64"; }});
    host.PrintJob(kSmallPage);
    // A missing dump makes at(0) throw, which fails the test rather than comparing against
    // nothing.
    const auto file = [&](const std::string& end) { return host.Directory().FilesEndingIn(end).at(0); };
    EXPECT_EQ(ReadBytes(file("GEO_ORG_IMG.raw")), levels.samples);
    EXPECT_EQ(ReadText(file("GEO_ORG_IMG.txt")),
              "[info]\n\nwidth     = 21\nheight    = 10\ncolor num = 4\nres x     = 600\nres y     = 600\n");
    // The stacked mode dumps the edge image by itself at the page's size. The merged mode dumps
    // levels and edges already interleaved, so 10 lines at 600 dpi become 20 at 1200.
    if (printMode == mode::kEdgeStacked) {
      EXPECT_EQ(ReadBytes(file("GEO_EDGE_IMG.raw")), EdgeImage(levels).samples);
    } else {
      EXPECT_EQ(ReadBytes(file("GEO_MERGE_IMG.raw")), Merged(levels, EdgeImage(levels), 2, 2).samples);
      EXPECT_THAT(ReadText(file("GEO_MERGE_IMG.txt")), HasSubstr("height    = 20\ncolor num = 4\nres x     = 1200\n"));
    }
  }

  // The page as it was collected, before the filter enlarged it to the geometric resolution.
  const Page coarse{{kSmallPage.images[0].At(200)}};
  const PlainImage enlarged = Enlarged(levels, 3, 3);
  TestHost host(
      {.mode = mode::kEdgeMerged, .imageDumps = true, .change = [](Printer& p) { p.ini["LogLevel"] = "64"; }});
  host.PrintJob(coarse);
  const auto file = [&](const std::string& end) { return host.Directory().FilesEndingIn(end).at(0); };
  EXPECT_EQ(ReadBytes(file("GEO_ORG_IMG.raw")), levels.samples);
  EXPECT_EQ(ReadText(file("GEO_ORG_IMG.txt")),
            "[info]\n\nwidth     = 21\nheight    = 10\ncolor num = 4\nres x     = 200\nres y     = 200\n");
  // Enlarged three times and then merged two by two: 21 x 3 x 2 = 126 wide and 10 x 3 x 2 = 60
  // high.
  EXPECT_EQ(ReadBytes(file("GEO_MERGE_IMG.raw")), Merged(enlarged, EdgeImage(enlarged), 2, 2).samples);
  EXPECT_EQ(ReadText(file("GEO_MERGE_IMG.txt")),
            "[info]\n\nwidth     = 126\nheight    = 60\ncolor num = 4\nres x     = 1200\nres y     = 1200\n");

  // Image dumps are enabled here as well, but LogLevel is not set, and that alone must keep the
  // files from being written.
  TestHost quiet({.mode = mode::kEdgeMerged, .imageDumps = true});
  quiet.PrintJob(kSmallPage);
  EXPECT_THAT(quiet.Directory().FilesEndingIn("_IMG.raw"), IsEmpty());
}

// ---- What the two controllers share ----

TEST(EdgePage, CountsItsDotsAndInkLikeAnyOther) {
  // The filter leaves a solid page as it is. It has 40,000 dots of 6 picolitres: 24 hundredths of a microlitre.
  const Page solid{{TestImage(TAVO_DATA_CMYK, 100, 100).Fill({255, 0, 255, 0})}};
  for (const int32_t printMode : kEdgeModes) {
    for (const bool inkModule : {false, true}) {
      for (const int32_t skip : {0, 1}) {
        SCOPED_TRACE(testing::PrintToString(Ints{printMode, inkModule, skip}));
        TestHost host({.mode = printMode, .inkModule = inkModule});
        host.Set(param::OutputSelection, 1);
        host.Set(param::InkAmountMode, skip ? ink_amounts::kWithoutPrinting : ink_amounts::kWhilePrinting);
        host.Set(param::InkAmountSkipPixels, skip);
        host.Set(param::InkAmountAccumulation, 2);
        // The first page comes in bands and the second in one piece, and the totals must not
        // depend on that.
        const auto twoPages = [&] {
          host.Check(host.StartJob());
          host.PrintPage(solid, BandsOf(solid, 33));
          host.PrintPage(solid);
          host.Check(host.EndJob());
          return std::pair(host.DotCounts(), host.GetInts(param::InkAmounts));
        };
        const auto withEdges = twoPages();
        ASSERT_EQ(host.Get(param::GeometricEdgeOn), 1);
        // Three entries for each ink, with the full dots in the third: places 2 and 8 belong to
        // the first and third ink, the two that are filled. The count is that of one page,
        // although two were printed.
        EXPECT_THAT(withEdges.first, ElementsAre(0, 0, 40000, 0, 0, 0, 0, 0, 40000, 0, 0, 0));
        if (skip == 0) {
          // The ink amounts do add up over the job: 24 for each of the two pages.
          EXPECT_THAT(withEdges.second, ElementsAre(48, 0, 48, 0));
        }
        host.Set(param::GeometricEdgeOn, 0);
        // An ordinary page also prints four dots for each pixel, so the numbers must match. It
        // shows too that the amounts start afresh with a job, or the second run would give more.
        EXPECT_EQ(withEdges, twoPages());
      }
    }
  }
}

TEST(EdgePage, LetsTheSequenceCountRunOnInRepeatMode) {
  TestHost host({.mode = mode::kEdgeMerged});
  host.Check(host.StartJob());
  host.Check(TAVO_StartRepeatMode(host.Handle()));
  // A page passes through two controllers but must count once, and the count must survive DoRepeat
  // instead of starting again at 1.
  for (const int32_t count : {1, 2}) {
    host.PrintPage(kSmallPage);
    EXPECT_EQ(host.Get(param::SequenceCount), count);
    host.Check(TAVO_DoRepeat(host.Handle()));
  }
}

// ---- Failures ----

TEST(EdgePageStart, FailsWithAMessageAndSendsNothing) {
  // Captures by value, because the returned Change runs long after the two arguments are gone.
  const auto set = [](int32_t id, int32_t value) -> Change { return [=](Printer& p) { p.Set(id, value); }; };
  // The factors in the messages are taken against the geometric resolution of 600. Merging at 600
  // gives 1 and at 2400 gives 4, and halftoning at 1800 gives 3. Only the resolution named in a
  // case is changed, so the other factors stay at 2.
  const struct {
    Change change;
    TAVO_RESULT result;
    const char* text;
  } cases[] = {
      {[](Printer& p) { p.ini.erase("LS"); }, TAVO_ERR_FILE_OPEN, "LacestepModule path = ZT_NULL"},
      {[](Printer& p) { p.Unset(param::GeometricBlurSize); }, TAVO_ERR_UNKNOWN, "PMI Resource error: NOT found"},
      {set(param::GeometricBlurSigma, 0), TAVO_ERR_PARAM_OUTRANGE, "IDS32_E_GEOMETRIC_BLUR_SIGMA is ZERO"},
      {set(param::GeometricResY, 0), TAVO_ERR_PARAM_OUTRANGE, "Geometric resolution (600x0)"},
      {set(param::HalftoneResX, 0), TAVO_ERR_UNKNOWN, "SetGeometricImageInfo Error"},
      {set(param::HalftoneResX, 300), TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] image_size_x (0) <= 0"},
      {set(param::MergedResX, 600), TAVO_ERR_PARAM_OUTRANGE, "Geometric merge factors (1x2)"},
      {set(param::MergedResX, 2400), TAVO_ERR_PARAM_OUTRANGE,
       "Geometric merge factors (4x2) differ from the halftone factors (2x2)\n"},
      {set(param::HalftoneResY, 1800), TAVO_ERR_PARAM_OUTRANGE,
       "Geometric merge factors (2x2) differ from the halftone factors (2x3)\n"},
      {set(param::HeadSplitCount, 2), TAVO_ERR_PARAM_OUTRANGE, "OUTGROUP num(0) != head split num(2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TestHost host({.mode = mode::kEdgeMerged, .change = c.change});
    // The job starts in spite of the bad setting; it is the start of the page that reports it.
    host.Check(host.StartJob());
    // Drops what the start of the job wrote, so that a byte count of 0 speaks for the page alone.
    host.ClearOutput();
    EXPECT_EQ(host.StartPage(kSmallPage), c.result);
    EXPECT_THAT(host.Error().text, StartsWith(c.text));
    EXPECT_EQ(host.ByteCount(), 0u);
    EXPECT_EQ(host.Get(param::SpoolType), TAVO_SPOOL_LINE_RECORDS);
    // A failed start leaves no page open that would stand in the way of ending the job.
    EXPECT_EQ(host.EndJob(), TAVO_OK);
  }
}

TEST(EdgePageStart, APageTooLargeOrMalformedDoesNotEndTheJob) {
  for (const int32_t printMode : kEdgeModes) {
    TestHost host({.mode = printMode});
    host.Check(host.StartJob());
    PageRecords records(kSmallPage);
    // The merged mode doubles each side, so both sizes come to 24000 x 24000 samples for each of
    // four inks, or 2,304,000,000 in all, which is more than an int32_t can hold.
    records.images[0].image_size_x = records.images[0].image_size_y = printMode == mode::kEdgeMerged ? 12000 : 24000;
    EXPECT_EQ(host.StartPage(records), TAVO_ERR_MEMORY);
    // The height is still far too large, yet the width is what gets reported: sizes are checked
    // before memory is asked for.
    records.images[0].image_size_x = 0;
    EXPECT_EQ(host.OutcomeOf(host.StartPage(records)),
              (Outcome{TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] image_size_x (0) <= 0\n"}));
    ExpectToGoOn(host);
    // Neither failed start may leave a page in the stream, not even an aborted one.
    EXPECT_EQ(host.Decode().pages.size(), 1u);
  }
}

TEST(EdgePageStart, AFailedStartIsLoggedAsAPlainPagesIs) {
  for (const int32_t printMode : kEdgeModes) {
    TestHost host({.mode = printMode});
    host.Check(host.StartJob());
    PageRecords records(kSmallPage);
    const int32_t size = printMode == mode::kEdgeMerged ? 12000 : 24000;
    records.images[0].image_size_x = records.images[0].image_size_y = size;
    const std::string allocation =
        "new fail(Geometric page image " + std::to_string(size) + "x" + std::to_string(size) + ")\n";
    EXPECT_EQ(host.OutcomeOf(host.StartPage(records)), (Outcome{TAVO_ERR_MEMORY, allocation}));
    // The cause is logged first and the failed call after it, on a line of its own.
    EXPECT_THAT(host.Log("ErrStrInfo.log"), EndsWith(allocation + "(JOBCtrl StartPage error)\n"));
  }
}

TEST(EdgePageStart, AFailureOfTheInnerControllerAbortsThePageThatThePrinterWasToldOf) {
  ModuleTap tap("sample_halftone");
  TestHost host({.mode = mode::kEdgeMerged, .change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }});
  int32_t starts = 0;
  tap.SetScript([&](const ModuleCall& call) {
    // Only calls of HTIF_StartPage are counted, and just the second fails. Later ones proceed,
    // which the page printed afterwards relies on.
    return call.Entry() == "HTIF_StartPage" && ++starts == 2 ? TAVO_RESULT{TAVO_ERR_RESOURCE} : call.Proceed();
  });
  host.Check(host.StartJob());
  EXPECT_EQ(host.StartPage(kSmallPage), TAVO_ERR_RESOURCE);
  ExpectToGoOn(host);
  // The printer had already been told of the page, so it has to be closed as aborted, unlike a
  // start that fails in the checks.
  EXPECT_TRUE(host.Decode().pages.front().aborted);
}

TEST(EdgePageEnd, APageThatCannotBeFilteredEndsAsAborted) {
  TestHost host({.mode = mode::kEdgeMerged, .change = [](Printer& printer) {
                   // Widens the range the parameter accepts, so that the oversized blur can be set
                   // at all and fails in the filter.
                   printer.Definition(param::GeometricBlurSize).values = pmi::Between(0, INT32_MAX);
                 }});
  host.Set(param::GeometricBlurSize, INT32_MAX);
  host.Check(host.StartJob());
  host.Check(host.StartPage(kSmallPage));
  host.Check(host.BandOut(kSmallPage, Lines(kSmallPage, 0, 10)));
  // The start and the band succeed, since the filter runs only once EndPage has the complete page.
  EXPECT_EQ(host.OutcomeOf(host.EndPage()), (Outcome{TAVO_ERR_MEMORY, "Geometric edge processing error(1)\n"}));
  // The failed EndPage has already closed the page as aborted. No band is taken any more, and a
  // further EndPage has nothing left to do and succeeds.
  EXPECT_EQ(host.BandOut(kSmallPage, Lines(kSmallPage, 0, 10)), TAVO_ERR_STATE);
  EXPECT_EQ(host.EndPage(), TAVO_OK);

  // ExpectToGoOn compares against the default blur, so the size has to fit it again before the
  // next page.
  host.Set(param::GeometricBlurSize, 3);
  ExpectToGoOn(host);
  EXPECT_TRUE(host.Decode().pages.front().aborted);
}

TEST(EdgePageEnd, AHostThatRefusesOrCancelsCanGoOn) {
  for (const int32_t printMode : kEdgeModes) {
    for (const int32_t flag : {TAVO_PAGE_COMPLETE, TAVO_PAGE_ABORT}) {
      TestHost host({.mode = printMode});
      host.Check(host.StartJob());
      host.Check(host.StartPage(kPage));
      host.Check(host.BandOut(kPage, Lines(kPage, 0, 70)));
      // Refusal sets in at write 20 and lasts, so the abort below must succeed while the host
      // still takes nothing.
      host.RefuseWritesFrom(20);
      if (flag == TAVO_PAGE_COMPLETE) {
        EXPECT_EQ(host.EndPage(), TAVO_ERR_OUTPUT);
      }
      EXPECT_EQ(host.EndPage(TAVO_PAGE_ABORT), TAVO_OK);

      // Writes must be accepted again before EndJob, whose result is checked.
      host.AnswerWrites({});
      host.Check(host.EndJob());
      // The stream broke off in the middle, so it is dropped and the new job is decoded by itself.
      host.ClearOutput();
      host.Check(host.StartJob());
      ExpectToGoOn(host);
    }
  }
}

// Here the printer has had all of the page but its last command. No band may follow, and a second EndPage completes it.
TEST(EdgePageEnd, ARepeatedEndCompletesAPageThatWasHandedOn) {
  for (const int32_t printMode : kEdgeModes) {
    SCOPED_TRACE(printMode);
    const auto startPage = [&](TestHost& host) {
      host.Check(host.StartJob());
      host.Check(host.StartPage(kSmallPage));
      host.Check(host.BandOut(kSmallPage, Lines(kSmallPage, 0, 10)));
    };
    // A first run finds the number of the last write that EndPage makes, and the second run
    // refuses exactly that one.
    int32_t lastWrite = 0;
    {
      TestHost host({.mode = printMode});
      startPage(host);
      // Notes the number of each write and accepts it by answering 1.
      host.AnswerWrites([&](int32_t number) { return lastWrite = number, 1; });
      host.Check(host.EndPage());
      // Ends the counting before the host is destroyed, so that later writes cannot raise the
      // number.
      host.AnswerWrites({});
    }

    TestHost host({.mode = printMode});
    startPage(host);
    // Set at the same point as the counting in the first run, after the same calls, so that the
    // numbers agree.
    host.RefuseWrite(lastWrite);
    EXPECT_EQ(host.EndPage(), TAVO_ERR_OUTPUT);
    EXPECT_EQ(host.OutcomeOf(host.BandOut(kSmallPage, Lines(kSmallPage, 0, 10))),
              (Outcome{TAVO_ERR_STATE, "Geometric edge page takes no band after EndPage\n"}));
    EXPECT_EQ(host.EndPage(), TAVO_OK);
    ExpectToGoOn(host);
    const Printout printout = host.Decode();
    ASSERT_EQ(printout.pages.size(), 2u);
    // The repeated EndPage must finish the page as a good one, with all its dots, and not abort it
    // or send it twice.
    EXPECT_FALSE(printout.pages.front().aborted);
    EXPECT_EQ(Difference(printout.pages.front().dots, EdgeDots(host, kSmallPage)), "");
  }
}

TEST(EdgePageEnd, DeletingTheInstanceEndsTheRealController) {
  for (const int32_t printMode : kEdgeModes) {
    TestHost host({.mode = printMode, .inkModule = true});
    host.Check(host.StartJob());
    host.Check(host.StartPage(kPage));
    host.Check(host.BandOut(kPage, Lines(kPage, 0, 70)));
    // From here on the output holds only what deleting the instance writes.
    host.ClearOutput();
    EXPECT_EQ(host.Delete(), TAVO_OK);
    // The page is still open with 70 of its 130 lines collected. None of it is printed: the stream
    // gets the shutdown and nothing else.
    EXPECT_THAT(host.Decode().Groups(), ElementsAre(Group::Shutdown));
  }
}

}  // namespace
}  // namespace tavo::test
