// The dots that come out of the halftone processors, against those worked out from the sample module's rules.
#include <gmock/gmock.h>

#include <algorithm>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using testing::Message;

constexpr int32_t kThreadCounts[] = {1, 3, 16};
constexpr TAVO_RECT kUnclipped = {-1, -1, -1, -1};

// Empties the host's output first, since OnlyPage wants a single page and the tests print
// repeatedly with one host.
DotPage Printed(TestHost& host, const Page& page, const Bands& bands = {}) {
  host.ClearOutput();
  host.PrintJob(page, bands);
  return host.OnlyPage();
}

// Bands of these heights, one below the other.
Bands BandsWith(const Page& page, const Ints& heights) {
  Bands bands;
  int32_t top = 0;
  for (const int32_t height : heights) {
    bands.push_back(Lines(page, top, top + height));
    top += height;
  }
  return bands;
}

// Tall and low bands in turn, so that the number of workers changes while lines are held. They add up to 90 lines.
const Ints kMixedHeights = {17, 2, 33, 1, 1, 19, 17};

// Of a page of at least 45 by 90 pixels: a gap at the top and in the middle, narrow bands, and clips off the bytes.
const Bands kPatchwork = {{{0, 3, 45, 22}, kUnclipped},
                          {{8, 22, 43, 41}, {3, 0, 30, 19}},
                          {{16, 50, 45, 85}, {1, 2, 2, 33}},
                          {{8, 80, 40, 88}, {9, 3, 32, 8}}};

DotPage ExpectedMerged(const TestHost& host, const Page& page, const Bands& bands = {}) {
  return MergedLayers(host.CurrentScreening(),
                      [&](const Screening& layer) { return ExpectedDots(layer, page, bands); });
}

TEST(HalftoneDots, AreTheSameForAnyThreadCountAndBandHeight) {
  const Page page{{TestImage(TAVO_DATA_RGB, 37, 90)}};
  for (const int32_t spoolType : {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES}) {
    for (const int32_t printMode : {mode::kOneBit, mode::kTwoBit, mode::kHeldLines}) {
      TestHost host({.spoolType = spoolType, .mode = printMode});
      // The first print is held against the calculated dots, and only then does its stream serve
      // as the measure for the runs below. Were it wrong, those comparisons would say little,
      // hence the ASSERT.
      ASSERT_EQ(Difference(Printed(host, page), host.ExpectedDots(page)), "");
      const Bytes stream = host.Stream();
      for (const int32_t threads : kThreadCounts) {
        host.Set(param::ThreadCount, threads);
        for (const Bands& bands : {BandsOf(page, 90), BandsOf(page, 1), BandsWith(page, kMixedHeights)}) {
          host.ClearOutput();
          host.PrintJob(page, bands);
          // Comparing whole streams is stricter than comparing dots. EXPECT_TRUE around the ==
          // keeps a failure from printing both streams.
          EXPECT_TRUE(host.Stream() == stream) << "type " << spoolType << ", mode " << printMode << ", " << threads
                                               << " threads, " << bands.size() << " bands";
        }
      }
    }
  }
}

TEST(HalftoneDots, KeepTheirPlacesWithGapsClipsScalingAndHeldLines) {
  const Image pixels = TestImage(TAVO_DATA_CMYK, 45, 90);
  TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .threads = 5});
  for (const Image& image : {pixels, pixels.At(300), pixels.At(200), pixels.At(600, 300), pixels.At(300, 600)}) {
    const Page page{{image}};
    for (const Bands& bands : {kPatchwork, BandsWith(page, kMixedHeights)}) {
      // Worked out before the inner loop, because the process line must not change a single dot.
      const DotPage expected = host.ExpectedDots(page, bands);
      for (const int32_t processLine : {1, 4, 7}) {
        host.Set(param::ProcessLine, processLine);
        EXPECT_EQ(Difference(Printed(host, page, bands), expected), "")
            << image.resolutionX << " x " << image.resolutionY << " dpi, process line " << processLine;
      }
    }
  }
}

TEST(HalftoneDots, ComeFromEveryKindOfImage) {
  TestHost host({.mode = mode::kHeldLines, .threads = 3});
  const Image twoInks = TestImage(TAVO_DATA_INK_DIRECT, 21, 35, 2, {ink::kBlack, ink::kCyan});
  for (const Image& image : {twoInks, twoInks.Rearranged(true, 3), TestImage(TAVO_DATA_MONO, 21, 35),
                             TestImage(TAVO_DATA_RGB_16, 21, 35), TestImage(TAVO_DATA_INK_DIRECT_16, 21, 35)}) {
    const Page page{{image}};
    // Bands of 17 lines cut the 35 lines into 17, 17 and 1. Together they cover the page, so the
    // expectation needs no bands.
    EXPECT_EQ(Difference(Printed(host, page, BandsOf(page, 17)), host.ExpectedDots(page)), "") << image.dataType;
  }
}

TEST(HalftoneDots, HalftonedInputGoesThroughUnchanged) {
  for (const int32_t bits : {1, 2}) {
    const Image all = HalftonedImage(bits, 45, 90);
    const Image two = HalftonedImage(bits, 45, 90, 2, {ink::kBlack, ink::kMagenta});
    // The last page crosses its images: its first conversion reads the second image, and its
    // second conversion puts the first image into cyan and black.
    const Page pages[] = {{{all}},
                          {{two}},
                          {{all}, {{.inks = {ink::kYellow, ink::kCyan}}}},
                          {{all, two}, {{.image = 1}, {.image = 0, .inks = {ink::kCyan, ink::kBlack}}}}};
    TestHost host({.mode = bits == 1 ? mode::kOneBit : mode::kHeldLines});
    for (const Page& page : pages) {
      for (const int32_t threads : {1, 3}) {
        SCOPED_TRACE(Message() << bits << " bits, page " << &page - pages << ", " << threads << " threads");
        host.Set(param::ThreadCount, threads);
        EXPECT_EQ(Difference(Printed(host, page), host.ExpectedDots(page)), "");
        EXPECT_EQ(Difference(Printed(host, page, kPatchwork), host.ExpectedDots(page, kPatchwork)), "");
      }
    }
  }
}

TEST(HalftoneDots, AnImageInAnAreaOfItsOwnIsReadFromThere) {
  const Page page{{HalftonedImage(2, 21, 50, 1, {ink::kCyan}), HalftonedImage(2, 21, 50, 2, {ink::kBlack})},
                  {{.image = 0}, {.image = 1}}};
  BandRecords records(page, Lines(page, 30, 50));
  const BandRecords above(page, Lines(page, 0, 20));
  records.areas.push_back({above.areas[0].band_rect, {0, 0, 21, 11}});
  records.planar[1] = {above.planar[1].pp_bits, above.planar[1].bytes_for_next_line, 1};
  TestHost host({.threads = 3});
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, records));
  host.Check(host.EndPage());

  // Its lines are printed with those of the first conversion.
  Page moved = page;
  moved.images[1].Fill(
      [&](int32_t x, int32_t y, int32_t) { return y >= 30 && y < 41 ? page.images[1].Sample(x, y - 30, 0) : 0; });
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(moved, {Lines(page, 30, 50)})), "");

  // The job is still open, so another page can begin at once. The records that passed above must
  // now be refused: the first area is 20 lines high, the clip of the second only 11.
  host.Set(param::ProcessLine, 2);
  host.Check(host.StartPage(page));
  EXPECT_EQ(host.BandOut(page, records), TAVO_ERR_PARAM_OUTRANGE) << "clips of two heights cannot hold the same lines";
}

TEST(HalftoneDots, LinesInSeveralRowsAreSentOnceAndCountedForEachRow) {
  TestHost host({.threads = 3});
  host.Set(param::RowsPerLine, 3);
  host.Set(param::OutputSelection, 1);
  for (const Image& image : {TestImage(TAVO_DATA_CMYK, 21, 35), HalftonedImage(2, 21, 35, 1, {ink::kCyan})}) {
    const Page page{{image}};
    const DotPage expected = host.ExpectedDots(page);
    EXPECT_EQ(Difference(Printed(host, page), expected), "");
    // The expected page has each line once, so 40 cyan dots of value 2 in it must be counted as
    // 120.
    EXPECT_EQ(host.DotCounts().at(2), 3 * expected.Count(ink::kCyan)[2]);
  }
}

TEST(HalftoneDots, EachGroupGetsItsInksFromItsConversions) {
  const Page page{{TestImage(TAVO_DATA_RGB, 21, 50), TestImage(TAVO_DATA_CMYK, 21, 50, 2)},
                  {{.image = 0}, {.image = 1, .inks = {ink::kBlack, ink::kMagenta}}, {.image = 1}},
                  {{{ink::kYellow, ink::kBlack}, {1, 0}}, {sample::kCmyk, {1}}, {sample::kCmyk, {2, 0}}}};
  TestHost host({.spoolType = TAVO_SPOOL_DOT_PLANES, .mode = mode::kHeldLines, .threads = 3});
  host.PrintJob(page, BandsOf(page, 19));

  // The data-out calls take the groups' planes last to first.
  std::vector<DotPage> groups(3, DotPage(21, 50, 2, sample::kCmyk));
  for (const DataOut& call : host.DataOuts()) {
    for (size_t i = 0; i < call.inks.size(); ++i) {
      for (int32_t y = call.rect.top; y < call.rect.bottom; ++y) {
        const auto line = std::span(call.planes[i]).subspan((y - call.rect.top) * call.bytesPerLine, call.bytesPerLine);
        // Call group 0 belongs to groups[2], and call group 2 to groups[0].
        groups[2 - call.group].UnpackLine(call.inks[i], y, line);
      }
    }
  }
  EXPECT_EQ(Difference(groups[0], ExpectedDots(host.CurrentScreening(), page, {}, 0)), "");
  EXPECT_EQ(Difference(groups[1], ExpectedDots(host.CurrentScreening(), page, {}, 1)), "");
  Page lastGroup = page;  // of which the first call takes only the first group's inks
  // Only the inks are replaced. The conversions 2 and 0 stay, so the levels still come from where
  // the third group takes them.
  lastGroup.groups[2].inks = page.groups[0].inks;
  EXPECT_EQ(Difference(groups[2], ExpectedDots(host.CurrentScreening(), lastGroup, {}, 2)), "");
}

TEST(HalftoneDots, ConversionOnlyGivesAndDumpsTheInkLevels) {
  const Page page{
      {TestImage(TAVO_DATA_RGB, 21, 45).At(300), TestImage(TAVO_DATA_CMYK, 21, 45, 2).At(300)},
      {{.image = 0, .inks = {ink::kCyan, ink::kMagenta}}, {.image = 1, .inks = {ink::kYellow, ink::kBlack}}}};
  const Bands bands = {{{2, 0, 20, 19}}, {{2, 19, 20, 45}}};
  // Builds the bytes expected for the given inks: line by line, one row of 21 levels per ink.
  // Yellow and black make 45 * 2 * 21 = 1890 bytes. Columns 0, 1 and 20 lie outside both bands and
  // stay 0.
  const auto levelsOf = [&](const Ints& inks) {
    Bytes levels;
    for (int32_t y = 0; y < 45; ++y) {
      for (const int32_t ink : inks) {
        // The comparison serves as an index: yellow and the inks numbered after it come from image
        // 1, the others from image 0, in step with the conversions.
        const Image& image = page.images[ink >= ink::kYellow];
        for (int32_t x = 0; x < 21; ++x)
          levels.push_back(x < 2 || x >= 20 ? 0 : InkLevel(image, x, y, ink, sample::kCmyk));
      }
    }
    return levels;
  };
  TestHost host({.spoolType = TAVO_SPOOL_INK_PLANES, .mode = mode::kHeldLines, .threads = 3, .imageDumps = true});
  host.SetText(param::MakerText, TAVO_MAKER_NAME);
  host.PrintJob(page, bands);

  Bytes delivered;
  for (const DataOut& call : host.DataOuts()) {
    for (int32_t line = 0; line < call.rect.bottom - call.rect.top; ++line) {
      // Rows are joined line by line across the planes to match levelsOf. This takes a plane's
      // line to be 21 bytes long and the calls to come from top to bottom.
      for (const Bytes& plane : call.planes) std::copy_n(&plane[line * 21], 21, std::back_inserter(delivered));
    }
  }
  EXPECT_TRUE(delivered == levelsOf(sample::kCmyk));
  const auto dumps = host.Directory().FilesEndingIn("INK[1]21x45_8bit_4c_1_1p.RAW");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(ReadBytes(dumps[0]) == levelsOf({ink::kYellow, ink::kBlack}));
}

TEST(HalftoneDots, ABannersPagesFollowOneAnother) {
  const Page pages[] = {{{TestImage(TAVO_DATA_RGB, 21, 37, 1).At(300)}},
                        {{TestImage(TAVO_DATA_RGB, 21, 18, 2).At(300)}},
                        {{TestImage(TAVO_DATA_RGB, 21, 27, 3).At(300)}}};
  for (const int32_t spoolType : {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES}) {
    TestHost host({.spoolType = spoolType, .mode = mode::kHeldLines, .threads = 3});
    host.Set(param::BannerMode, 2);
    host.Check(host.StartJob());
    for (const Page& page : pages) host.PrintPage(page, BandsOf(page, 9));
    host.Check(host.EndJob());

    const Printout printout = host.Decode();
    Screening screening = host.CurrentScreening();
    for (size_t i = 0; i < std::size(pages); ++i) {
      const DotPage expected = ExpectedDots(screening, pages[i]);
      EXPECT_EQ(Difference(printout.pages.at(i).dots, expected), "") << "type " << spoolType << ", page " << i;
      // The next page goes on in the screen where this one ended. Printed heights of 37 and 18
      // lines would put the third page at 55. The height is taken from the expected dots, as
      // scaling can make it differ from the image's.
      screening.firstLine += expected.Height();
    }
  }
}

TEST(StackedDots, ComeOutMergedForAnyThreadCount) {
  const Image rgb = TestImage(TAVO_DATA_RGB, 45, 90);
  const Page pages[] = {
      {{rgb}},
      {{rgb.At(200)}},
      {{rgb, TestImage(TAVO_DATA_MONO, 45, 90, 2)}, {{.inks = {ink::kYellow, ink::kCyan}}, {.image = 1}}}};
  TestHost host({.mode = mode::kStacked});
  for (const Page& page : pages) {
    Bands patchwork = kPatchwork;
    patchwork.push_back(Lines(page, 88, 90));
    for (const Bands& bands : {patchwork, BandsWith(page, kMixedHeights)}) {
      const DotPage expected = ExpectedMerged(host, page, bands);
      for (const int32_t threads : kThreadCounts) {
        host.Set(param::ThreadCount, threads);
        // Three threads go with a process line of 1 and the other counts with 2, so both values
        // are tried without a further loop. The expected dots are the same for both.
        host.Set(param::ProcessLine, threads == 3 ? 1 : 2);
        EXPECT_EQ(Difference(Printed(host, page, bands), expected), "") << &page - pages << ", " << threads;
      }
    }
  }
}

TEST(StackedDots, HalftonedInputFillsTheFirstLayer) {
  const Page page{{HalftonedImage(2, 21, 35)}};
  TestHost host({.mode = mode::kStacked, .threads = 3});
  // Only layer 0 is expected to have dots; for the others MergedLayers gets blank pages of the
  // same size.
  const auto layerDots = [&](const Screening& screening) {
    return screening.layer == 0 ? ExpectedDots(screening, page) : DotPage(21, 35, 2, sample::kCmyk);
  };
  EXPECT_EQ(Difference(Printed(host, page), MergedLayers(host.CurrentScreening(), layerDots)), "");
}

TEST(StackedDots, TheDerivedInkFollowsTheOthersInItsLayers) {
  const Ints inks = {ink::kCyan, ink::kMagenta, TAVO_INK_DERIVED};
  const Page given{{TestImage(TAVO_DATA_INK_DIRECT, 21, 35, 1, inks)}};
  const Image& image = given.images[0];
  TestHost host({.mode = mode::kStacked, .threads = 3, .inks = inks});
  host.Set(param::ProcessLine, 2);
  host.Set(param::InkMultipliers, {2, 1, 1});
  host.Set(param::InkDivisor, 2);
  EXPECT_EQ(Difference(Printed(host, given), ExpectedMerged(host, given)), "") << "off without its percentage";

  host.Set(param::DerivedInkLayers, 2);
  for (const int32_t percent : {50, 25}) {
    host.Set(param::DerivedInkPercent, percent);
    // Channels 0 and 1 stay as given, and the third is calculated from them with the multipliers 2
    // and 1 and the divisor 2. Levels of 100 and 50 make 250 halves; at 50 percent (12500 + 100) /
    // 200 gives 63, which is 62.5 rounded up, and at 25 percent the result is 31. From layer 2 on
    // the channel is empty, because DerivedInkLayers is 2.
    const auto layerDots = [&](const Screening& screening) {
      Page page = given;
      page.images[0].Fill([&](int32_t x, int32_t y, int32_t channel) {
        if (channel < 2) return image.Sample(x, y, channel);
        const int32_t halves = 2 * image.Sample(x, y, 0) + image.Sample(x, y, 1);
        return screening.layer < 2 ? (halves * percent + 100) / 200 : 0;
      });
      return ExpectedDots(screening, page);
    };
    EXPECT_EQ(Difference(Printed(host, given), MergedLayers(host.CurrentScreening(), layerDots)), "") << percent;
  }

  // The percentage is still 25 from the loop, so only the divisor can turn the derived ink off
  // here.
  host.Set(param::InkDivisor, 0);
  EXPECT_EQ(Difference(Printed(host, given), ExpectedMerged(host, given)), "") << "off with a divisor of 0";
  // A fresh host is needed because the first one has its InkMultipliers set. Here the divisor and
  // the percentage are given, so only the absent multipliers can turn the derived ink off.
  TestHost withoutCoefficients({.mode = mode::kStacked, .inks = inks});
  withoutCoefficients.Set(param::InkDivisor, 2);
  withoutCoefficients.Set(param::DerivedInkPercent, 50);
  EXPECT_EQ(Difference(Printed(withoutCoefficients, given), ExpectedMerged(withoutCoefficients, given)), "")
      << "off without its coefficients";
}

TEST(StackedDots, DiagnosticsShowTheDerivedInkAndStartTheDumps) {
  const Ints inks = {ink::kCyan, TAVO_INK_DERIVED};
  const Page page{{TestImage(TAVO_DATA_INK_DIRECT, 2, 1, 1, inks).Fill({100, 9})}};
  const auto internalData = [](Printer& printer) { printer.ini["LogLevel"] = "16"; };
  TestHost host({.mode = mode::kStacked, .inks = inks, .imageDumps = true, .change = internalData});
  host.Set(param::InkMultipliers, {1, 1});
  host.Set(param::InkDivisor, 1);
  host.Set(param::DerivedInkPercent, 50);
  host.PrintJob(page);

  // Cyan at 100, with multiplier and divisor 1, gives 50 at 50 percent. The last two figures are
  // these levels times 256: 25600 and 12800. The 9 that the image holds for the derived ink does
  // not appear.
  EXPECT_EQ(host.Log("Op.log"), "100\t 50\t 25600\t 12800\n100\t 50\t 25600\t 12800\n");
  for (const char* name : {"Indata_Conv0_ch1", "convert_Conv0_ch1", "Stackedin_Conv0_s3_ch1"}) {
    EXPECT_EQ(host.Directory().FilesEndingIn(name + std::string("2x1_8bit_1c.ini")).size(), 1u) << name;
  }
  // The dumps above are 8-bit, while those from the halftoning on have 2 bits. An ending has to
  // match exactly one file.
  for (const char* name : {"StackedHT_Conv0_s3_ch1", "OutLayer_g0_s3_ch1"}) {
    EXPECT_EQ(host.Directory().FilesEndingIn(name + std::string("2x1_2bit_1c.ini")).size(), 1u) << name;
  }
}

}  // namespace
}  // namespace tavo::test
