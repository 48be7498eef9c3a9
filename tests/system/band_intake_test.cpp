// What happens to a band before it is halftoned: the checks, the 16-bit conversion and skip mode.
#include <gmock/gmock.h>

#include <limits>
#include <map>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

constexpr TAVO_RESULT kRange = TAVO_ERR_PARAM_OUTRANGE;
constexpr TAVO_RESULT kNull = TAVO_ERR_PARAM_NOT_SUPPORT;
constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();

// With the dumps on, since they see a band before the checks do.
const HostOptions kDumping{.logs = Logs::ApiTrace, .change = [](Printer& printer) { printer.ini["LogLevel"] = "2"; }};

void Open(TestHost& host, const Page& page) {
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
}

// ---- The checks ----

// The lines 2 to 6 of two images, each with its own area.
struct TwoAreas : BandRecords {
  static inline const Page kPage{{TestImage(TAVO_DATA_CMYK, 10, 8), TestImage(TAVO_DATA_RGB_16, 10, 8)},
                                 {{.image = 0}, {.image = 1}}};

  TwoAreas() : BandRecords(kPage, {{0, 2, 10, 6}, {0, 0, 10, 4}}) {
    areas.push_back(areas[0]);
    planar[1].area_info_index = 1;
  }
  TAVO_RECT& Rect() { return areas[1].band_rect; }
  TAVO_RECT& Clip() { return areas[1].clip_rect; }
  Outcome Send(const TestHost& host) const {
    return host.OutcomeOf(TAVO_BandOut2(host.Handle(), areaCount, areas.data(), bitmapCount, planar.data(), 0));
  }

  int32_t areaCount = 2;
  int32_t bitmapCount = 2;
};

TEST(BandChecks, NameTheFirstRuleThatIsBroken) {
  using B = TwoAreas&;
  const struct {
    void (*spoil)(B);
    const char* text;
    TAVO_RESULT result = kRange;
  } cases[] = {
      {[](B b) { b.areaCount = 11; }, "area_info num(11) <= 10\n"},
      {[](B b) { b.areaCount = 0; }, "area_info num(0) >= 1\n"},
      {[](B b) { b.bitmapCount = kHuge; }, "bandbmp_info num(2147483647) <= 8\n"},
      {[](B b) { b.bitmapCount = -1; }, "bandbmp_info num(-1) >= 1\n"},
      {[](B b) { b.planar[1].bytes_for_next_line = -80; }, "bandbmp_info[1].bytes_for_next_line(-80) >= 1]\n"},
      {[](B b) { b.bitmapCount = 1; }, "image_info_num(2) != bandbmp_info_num(1)\n"},
      {[](B b) { b.areas.push_back(b.areas[0]), ++b.areaCount; }, "image_info_num(2) <  area_info_num(3)\n"},

      {[](B b) { b.Rect().left = -1; }, "p_area_info[1].band_rect.left(-1) < 0\n"},
      {[](B b) { b.Rect().top = -kHuge; }, "p_area_info[1].band_rect.top(-2147483647) < 0\n"},
      {[](B b) { b.Rect().right = 0; }, "p_area_info[1].band_rect.right(0) < 1\n"},
      {[](B b) { b.Rect().bottom = 0; }, "p_area_info[1].band_rect.bottom(0) < 1\n"},
      {[](B b) { b.Rect().left = 11; }, "p_area_info[1]: image_size_x(10) < band_rect.left(11)]\n"},
      {[](B b) { b.Rect().top = 9; }, "p_area_info[1]: image_size_y(8) < band_rect.top(9)\n"},
      {[](B b) { b.Rect().right = 11; }, "p_area_info[1]: image_size_x(10) < band_rect.right(11)\n"},
      {[](B b) { b.areas[0].band_rect.bottom = 99; }, "p_area_info[0]: image_size_y(8) < band_rect.bottom(99)\n"},
      {[](B b) {
         b.Rect() = {5, 2, 4, 6};
       },
       "p_area_info[1]: band_rect.right(4) > band_rect.left(5)\n"},
      {[](B b) { b.Rect().top = 6; }, "p_area_info[1]: band_rect.bottom(6) > band_rect.top(6)\n"},
      {[](B b) { b.Rect().bottom = 5; }, "p_area_info[0].band_height(4) != p_area_info[1].band_height(3)\n"},

      {[](B b) { b.Clip().left = -1; }, "p_area_info[1].clip_rect.left(-1) < 0\n"},
      {[](B b) { b.Clip().top = -2; }, "p_area_info[1].clip_rect.top(-2) < 0\n"},
      {[](B b) { b.Clip().right = 0; }, "p_area_info[1].clip_rect.right(0) < 1\n"},
      {[](B b) { b.Clip().bottom = 0; }, "p_area_info[1].clip_rect.bottom(0) < 1\n"},
      {[](B b) { b.Clip().left = 11; }, "p_area_info[1]: band_width(10) < clip_rect.left(11)\n"},
      {[](B b) { b.Clip().right = 11; }, "p_area_info[1]: band_width(10) < clip_rect.right(11)\n"},
      {[](B b) { b.Clip().top = 5; }, "p_area_info[1]: band_height(4) < clip_rect.top(5)\n"},
      {[](B b) { b.Clip().bottom = 5; }, "p_area_info[1]: band_height(4) < clip_rect.bottom(5)\n"},
      {[](B b) { b.Clip().left = 10; }, "p_area_info[1].clip_rect.left(10) > clip_rect.right(10)\n"},
      {[](B b) {
         b.Clip() = {0, 3, 10, 2};
       },
       "p_area_info[1].clip_rect.top(3) > clip_rect.bottom(2)\n"},
      {[](B b) { b.Clip().top = 1; }, "p_area_info[0].clip_height(4) != p_area_info[1].clip_height(3)\n"},
      {[](B b) { b.areas[0].clip_rect.top = -1, b.Clip().bottom = kHuge; },
       "p_area_info[1]: band_height(4) < clip_rect.bottom(2147483647)\n"},

      {[](B b) { b.planar[1].area_info_index = -1; }, "p_bandbmp_info[1].area_info_index(-1) < 0\n"},
      {[](B b) { b.planar[1].area_info_index = 2; }, "p_bandbmp_info[1].area_info_index(2) >= area_info_num(2)\n"},
      {[](B b) { b.planar[1].pp_bits = nullptr; }, "BandBmpInfo[1].p_bits = ZT_NULL\n", kNull},
      {[](B b) { b.planes[0][3] = nullptr; }, "BandBmpInfo[0].p_bits = ZT_NULL\n", kNull},
      {[](B b) { b.planar[1].bytes_for_next_line = 79; },
       "p_bandbmp_info[1].bytes_for_next_line(79) is too small for its area\n"},
      {[](B b) { b.planar[0].bytes_for_next_line = kHuge; },
       "p_bandbmp_info[0].bytes_for_next_line(2147483647) is too large for its area\n"},
  };
  TestHost host(kDumping);
  Open(host, TwoAreas::kPage);
  for (const auto& each : cases) {
    TwoAreas band;
    each.spoil(band);
    EXPECT_EQ(band.Send(host), (Outcome{each.result, each.text}));
  }

  // None of that has harmed the page, and RGB does without its fourth plane.
  TwoAreas band;
  band.areas[0].clip_rect.left = -1;
  band.planes[1][3] = nullptr;
  EXPECT_EQ(band.Send(host), Outcome());
  host.Check(host.EndPage());
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(TwoAreas::kPage, {Lines(TwoAreas::kPage, 2, 6)})), "");
}

TEST(BandChecks, EachFormHasItsOwnFirstChecks) {
  TestHost host(kDumping);
  const TAVO_HANDLE handle = host.Handle();
  Open(host, TwoAreas::kPage);
  TwoAreas band;
  const AREA_INFO* areas = band.areas.data();
  band.interleaved[1].p_bits = nullptr;
  const std::pair<Outcome, Outcome> cases[] = {
      {host.OutcomeOf(TAVO_BandOut(handle, 1, nullptr, 2, band.interleaved.data())), {kNull, ""}},
      {host.OutcomeOf(TAVO_BandOut2(handle, 1, areas, 2, nullptr, 0)), {kNull, ""}},
      {host.OutcomeOf(TAVO_BandOut(handle, 1, areas, 1, band.interleaved.data())),
       {kRange, "image_info_num(2) != bandbmp_info_num(1)\n"}},
      {host.OutcomeOf(TAVO_BandOut(handle, 1, areas, 2, band.interleaved.data())),
       {kNull, "p_bandbmp_info->p_bits = ZT_NULL\n"}},
      {host.OutcomeOf(TAVO_HtBandOutIA(handle, 1, nullptr, 1, nullptr, 0)), {kNull, "AreaInfo = ZT_NULL\n"}},
      {host.OutcomeOf(TAVO_HtBandOutIA(handle, 1, areas, 1, nullptr, 0)), {kNull, "BandBmpInfo = ZT_NULL\n"}},
      {host.OutcomeOf(TAVO_HtBandOutIA(handle, 1, areas, 2, band.planar.data(), 0)),
       {kRange, "bandbmp_info num(2) <= 1\n"}},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(BandChecks, AModuleThatHoldsLinesRefusesClipsOfUnequalHeight) {
  TestHost host({.mode = mode::kHeldLines});
  Open(host, TwoAreas::kPage);
  TwoAreas band;
  band.areas[0].clip_rect.left = -1;  // so that the page's checks leave the clips alone
  band.Clip().top = 1;
  EXPECT_EQ(
      band.Send(host),
      (Outcome{kRange, "CONV_INFO[1] clip height (3) != CONV_INFO[0] clip height (4) while process line (4) > 1\n"}));

  band.Clip().top = 0;
  EXPECT_EQ(band.Send(host), Outcome());
  host.Check(host.EndPage());
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(TwoAreas::kPage, {Lines(TwoAreas::kPage, 2, 6)})), "");
}

TEST(BandChecks, FollowThePrintModeButNotBeyondTheSlots) {
  TestHost host;
  host.Check(host.StartJob());
  const auto send = [&](int32_t id, const Ints& values, int32_t areaCount, int32_t bitmapCount) {
    host.Set(id, values);
    host.Check(host.StartPage(TwoAreas::kPage));
    TwoAreas band;
    band.areaCount = areaCount;
    band.bitmapCount = bitmapCount;
    const Outcome outcome = band.Send(host);
    host.Check(host.EndPage());
    return outcome;
  };
  EXPECT_EQ(send(param::AreaMax, {1}, 2, 2), (Outcome{kRange, "area_info num(2) <= 1\n"}));
  EXPECT_EQ(send(param::AreaMax, {50}, 11, 2), (Outcome{kRange, "area_info num(11) <= 10\n"}));
  EXPECT_EQ(send(param::BandRecordMax, {0}, 2, 2), (Outcome{kRange, "bandbmp_info num(0) >= 1\n"}));
  EXPECT_EQ(send(param::BandRecordMax, {kHuge}, 2, 11), (Outcome{kRange, "bandbmp_info num(11) <= 10\n"}));

  // An image whose type is only in the second list comes without pixels.
  host.Set(param::ExtraDataTypes, TAVO_DATA_RGB_16);
  EXPECT_EQ(send(param::SupportedDataTypes, {TAVO_DATA_CMYK}, 1, 2),
            (Outcome{kRange, "image_info_num(1) with support data type != bandbmp_info_num(2)\n"}));
  EXPECT_EQ(send(param::SupportedDataTypes, {TAVO_DATA_CMYK}, 1, 1), Outcome());
}

// A colour-conversion channel image brings a record of its own, beyond the print mode's count and the halftoned one.
TEST(BandChecks, CountTheRecordsOfConversionChannelsOnTop) {
  const Page page{{TestImage(TAVO_DATA_RGB, 8, 4), TestImage(TAVO_DATA_MONO, 8, 4, 2, {TAVO_CODE_CCC})},
                  {Conversion()},
                  {},
                  {{1, {0}, {0}}}};
  TestHost host;
  host.Set(param::BandRecordMax, 2);
  Open(host, page);
  BandRecords band(page, Lines(page, 0, 4));
  band.planar.resize(4, band.planar[1]);
  const auto send = [&](auto form, int32_t count) {
    return host.OutcomeOf(form(host.Handle(), 1, band.areas.data(), count, band.planar.data(), 0));
  };
  const std::pair<Outcome, Outcome> cases[] = {
      {send(TAVO_BandOut2, 4), {kRange, "bandbmp_info num(4) <= 2\n"}},
      {send(TAVO_BandOut2, 3), {kRange, "image_info_num(2) != bandbmp_info_num(3)\n"}},
      {send(TAVO_HtBandOutIA, 3), {kRange, "bandbmp_info num(3) <= 1\n"}},
      {send(TAVO_HtBandOutIA, 2), {}},
      {send(TAVO_BandOut2, 2), {}},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// The sanitizers would see a plane that begins before the data, or a sample that ends behind them.
TEST(BandChecks, PlanesSplitFromOnePointerStayInsideTheData) {
  TestHost host;
  host.Check(host.StartJob());
  const Page halftoned{{HalftonedImage(2, 8, 1)}};
  const Page narrow{{TestImage(TAVO_DATA_CMYK_16, 2, 1)}};
  for (const auto& [page, step, size] : {std::tuple(&halftoned, -2, 2), std::tuple(&narrow, 4, 8)}) {
    PageRecords records(*page);
    records.images[0].bytes_for_next_pixel = step;
    host.Check(host.StartPage(records));
    const Bytes data(size);
    const BandRecords band(*page, Lines(*page, 0, 1));
    const BANDBMP_INFO bitmap{data.data(), size, 0};
    EXPECT_EQ(TAVO_BandOut(host.Handle(), 1, band.areas.data(), 1, &bitmap), TAVO_OK);
    host.Check(host.EndPage());
  }
}

// ---- The pixels that are taken. Spool type 5 shows them as they are. ----

using Pixels = std::map<std::pair<int32_t, int32_t>, Bytes>;

Pixels PixelsSent(const TestHost& host) {
  const Printout printout = host.Decode();
  Pixels pixels;
  for (const sample::ToneChunk& chunk : printout.pages.back().tones) {
    for (int32_t y = 0; y < chunk.height; ++y) {
      for (int32_t x = 0; x < chunk.width; ++x) {
        pixels[{chunk.left + x, chunk.top + y}].assign(chunk.Pixel(x, y).begin(), chunk.Pixel(x, y).end());
      }
    }
  }
  return pixels;
}

// Those of the bands' pixels whose coordinates are multiples of `period`, moved together.
Pixels PixelsOf(const Image& image, const Bands& bands, int32_t period = 1) {
  Pixels pixels;
  for (const Band& band : bands) {
    for (int32_t y = band.rect.top; y < band.rect.bottom; ++y) {
      for (int32_t x = band.rect.left; x < band.rect.right; ++x) {
        for (int32_t c = 0; c < image.channelCount && x % period == 0 && y % period == 0; ++c) {
          pixels[{x / period, y / period}].push_back(static_cast<uint8_t>(image.Sample(x, y, c)));
        }
      }
    }
  }
  return pixels;
}

TEST(SixteenBits, RoundByTheTopByteOfTheSequence) {
  // The sequence begins 0x0000006F, 0x430D71D4, 0xE0C8DC05: its top byte passes 0x80 at the third pixel.
  TestHost host({.spoolType = TAVO_SPOOL_DIRECT_RASTER});
  const Page page{{TestImage(TAVO_DATA_CMYK_16, 3, 1).Fill({0, 0xFFFF, 0x80FF, 0x00BD})}};
  host.PrintJob(page);
  EXPECT_EQ(PixelsSent(host),
            (Pixels{{{0, 0}, {0, 0xFF, 0x80, 0}}, {{1, 0}, {0, 0xFF, 0x80, 1}}, {{2, 0}, {0, 0xFF, 0x81, 1}}}));
}

TEST(SixteenBits, TheDitherDependsOnlyOnThePlaceInTheImage) {
  TestHost host({.spoolType = TAVO_SPOOL_DIRECT_RASTER});
  const Image image = TestImage(TAVO_DATA_CMYK_16, 13, 300);
  // A gap, a narrow area, a clip that ends before its band, and a step back.
  const Bands bands = {{{0, 0, 13, 3}}, {{5, 257, 11, 262}, {0, 0, 6, 2}}, {{0, 262, 13, 264}}, {{1, 9, 13, 10}}};
  for (const Image& layout : {image, image.Rearranged(true, 3)}) {
    host.PrintJob({{layout}}, bands);
    EXPECT_EQ(PixelsSent(host), PixelsOf(EightBit(image), bands));
  }
}

void SkipPixels(TestHost& host, int32_t count) {
  host.Set(param::InkAmountMode, ink_amounts::kWithoutPrinting);
  host.Set(param::InkAmountSkipPixels, count);
  host.Set(param::OutputSelection, 1);  // print all the same, to see what is counted
}

TEST(SkipMode, KeepsThePixelsAtMultiplesOfThePeriod) {
  TestHost host({.spoolType = TAVO_SPOOL_DIRECT_RASTER});
  const Image image = TestImage(TAVO_DATA_CMYK, 10, 13);
  // Some begin between the pixels that are kept, and the second holds none of them.
  const Bands bands = {{{0, 0, 10, 1}}, {{0, 1, 10, 2}}, {{0, 3, 10, 9}}, {{1, 11, 10, 13}}};
  for (const int32_t skip : {1, 2, -5}) {
    SkipPixels(host, skip);
    for (const Image& layout : {image, image.Rearranged(true, 2)}) {
      host.PrintJob({{layout}}, bands);
      EXPECT_EQ(PixelsSent(host), PixelsOf(image, bands, std::max(skip, 0) + 1)) << skip;
    }
  }
}

TEST(SkipMode, ScalesClipsAndHalftonesWhatIsLeft) {
  TestHost host;
  SkipPixels(host, 1);
  const Page page{{TestImage(TAVO_DATA_RGB_16, 19, 12)}};
  host.PrintJob(page, {{{1, 1, 19, 12}, {2, 2, 15, 8}}});

  const Page kept{{TestImage(TAVO_DATA_RGB_16, 10, 6).Fill([&](int32_t x, int32_t y, int32_t channel) {
    return page.images[0].Sample(2 * x, 2 * y, channel);
  })}};
  const DotPage expected = host.ExpectedDots(kept, {{{2, 2, 8, 5}}});
  const DotPage actual = host.OnlyPage();
  for (const int32_t ink : sample::kCmyk) {
    for (int32_t y = 0; y < expected.Height(); ++y) {
      EXPECT_TRUE(std::ranges::equal(actual.Line(ink, y).first(10), expected.Line(ink, y))) << ink << ", line " << y;
    }
  }
}

// The halftone side's colour query is not about bands, and skips no pixel.
TEST(SkipMode, ConvertsEachPixelOfTheHostsQuery) {
  TestHost host;
  SkipPixels(host, 1);
  host.Check(host.StartJob());
  const Page page{{TestImage(TAVO_DATA_RGB, 8, 2)}};
  host.Check(host.StartPage(page));
  const Bytes pixels = {255, 0, 0, 0, 10, 20, 30, 0, 0, 0, 0, 0};  // red, dark blue and black, four bytes apart
  Bytes inks(12, 0xEE);
  const TAVO_IDF_INPUT in{pixels.data(), 12};
  const TAVO_IDF_OUTPUT out{inks.data()};
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), &out, &in), TAVO_OK);
  // C, M, Y are the brightest channel less R, G, B; K is 255 less that channel.
  EXPECT_EQ(inks, (Bytes{0, 255, 255, 0, 20, 10, 0, 225, 0, 0, 0, 255}));
}

TEST(SkipMode, StillRefusesWhatCannotBeRead) {
  using B = TwoAreas&;
  const std::pair<void (*)(B), const char*> cases[] = {
      {[](B b) { b.planar[0].area_info_index = b.planar[1].area_info_index = 7; },
       "p_bandbmp_info[0].area_info_index(7) >= area_info_num(2)\n"},
      {[](B b) {
         b.Rect() = {-kHuge, 2, kHuge, 6};
       },
       "p_area_info[1].band_rect.left(-1073741822) < 0\n"},
      {[](B b) { b.Clip().bottom = kHuge; }, "p_area_info[1]: band_height(2) < clip_rect.bottom(1073741824)\n"},
      {[](B b) { b.planar[0].bytes_for_next_line = 39; },
       "p_bandbmp_info[0].bytes_for_next_line(39) is too small for its area\n"},
  };
  TestHost host(kDumping);
  SkipPixels(host, 1);
  Open(host, TwoAreas::kPage);
  for (const auto& [spoil, text] : cases) {
    TwoAreas band;
    spoil(band);
    EXPECT_EQ(band.Send(host), (Outcome{kRange, text}));
  }
}

}  // namespace
}  // namespace tavo::test
