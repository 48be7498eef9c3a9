// Spool type 5, from the host's bands to the pixels that the sample printer decodes.
#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>

#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using sample::ToneChunk;
using sample::ToneKind;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

using Chunks = std::vector<ToneChunk>;
using ByteAt = std::function<int32_t(int32_t x, int32_t y, int32_t byte)>;

// Values of OutputSelection: 1 brings the commands and the dot counts, 2 the counts without a
// stream, as the tests below check; the 0 in one of them brings commands alone.
constexpr int32_t kCommandsAndDots = 1;
constexpr int32_t kDotsOnly = 2;

HostOptions Raster(HostOptions options = {}) {
  options.spoolType = TAVO_SPOOL_DIRECT_RASTER;
  return options;
}

Chunks Print(TestHost& host, const Page& page, const Bands& bands = {}) {
  // Clears first, so that the page at index 0 belongs to this job and not to an earlier one on the
  // same host.
  host.ClearOutput();
  host.PrintJob(page, bands);
  return host.Decode().pages.at(0).tones;
}

// The image's channels in their own order, and then zeros.
ByteAt ChannelsOf(const Image& image) {
  // The lambda owns an eight-bit copy, so the comparison holds for 16-bit images too and does not
  // depend on the image's lifetime. Bytes past the last channel are expected to be 0: with six
  // inks in a pixel of eight bytes, those are bytes 6 and 7.
  return [image = EightBit(image)](int32_t x, int32_t y, int32_t byte) {
    return byte < image.channelCount ? image.Sample(x, y, byte) : 0;
  };
}

// Empty when the chunks hold the lines of the bands, in order, with the expected pixels.
std::string Mismatch(const Chunks& chunks, const Bands& bands, const ByteAt& expected) {
  // Both lists hold one entry for each line, with its y, left and right. How the lines are cut
  // into chunks thus makes no difference, while a line that is missing, doubled, out of order or
  // of another width does.
  std::vector<std::array<int32_t, 3>> sent, received;
  for (const Band& band : bands) {
    for (int32_t y = band.rect.top; y < band.rect.bottom; ++y) sent.push_back({y, band.rect.left, band.rect.right});
  }
  for (const ToneChunk& chunk : chunks) {
    for (int32_t y = 0; y < chunk.height; ++y)
      received.push_back({chunk.top + y, chunk.left, chunk.left + chunk.width});
  }
  if (received != sent) return "other lines than were sent: " + testing::PrintToString(received);

  for (const ToneChunk& chunk : chunks) {
    // The pixels lie line after line without padding. With four bytes to a pixel and a width of 5,
    // byte 46 is byte 2 of pixel 11, which is at left + 1, top + 2.
    for (int32_t i = 0; i < std::ssize(chunk.pixels); ++i) {
      const int32_t pixel = i / chunk.pixelBytes, x = chunk.left + pixel % chunk.width,
                    y = chunk.top + pixel / chunk.width;
      if (chunk.pixels[i] != expected(x, y, i % chunk.pixelBytes)) {
        return "x, y, byte = " + testing::PrintToString(Ints{x, y, i % chunk.pixelBytes});
      }
    }
  }
  return "";
}

void ExpectPixels(TestHost& host, const Page& page, ToneKind kind, int32_t pixelBytes, const ByteAt& expected) {
  const Bands bands = BandsOf(page, 7);
  const Chunks chunks = Print(host, page, bands);
  EXPECT_EQ(Mismatch(chunks, bands, expected), "");
  for (const ToneChunk& chunk : chunks) {
    EXPECT_EQ(chunk.kind, kind);
    EXPECT_EQ(chunk.pixelBytes, pixelBytes);
    EXPECT_EQ(chunk.resolution, page.images[0].resolutionX);
  }
}

std::vector<std::pair<int32_t, int32_t>> TopsAndHeights(const Chunks& chunks) {
  std::vector<std::pair<int32_t, int32_t>> places;
  for (const ToneChunk& chunk : chunks) places.emplace_back(chunk.top, chunk.height);
  return places;
}

// For texts with the sv suffix, whose length counts the zeros inside; a plain char pointer would
// end at the first of them.
Bytes BytesOf(const auto& range) { return {range.begin(), range.end()}; }

// With a conversion for each image.
Page PageOf(std::vector<Image> images) {
  Page page{std::move(images), {}};
  for (int32_t image = 0; image < std::ssize(page.images); ++image) page.conversions.push_back({.image = image});
  return page;
}

std::vector<uint64_t> CountsOf(const DotPage& dots) {
  // Flattened ink by ink, with the counts of one ink side by side, which is the order in which
  // DotCounts reports them.
  std::vector<uint64_t> counts;
  for (const int32_t ink : dots.Inks()) {
    for (const uint64_t count : dots.Count(ink)) counts.push_back(count);
  }
  return counts;
}

// ---- Pixels ----

TEST(DirectRaster, SendsRgbAndCmykInAnyLayout) {
  TestHost host(Raster());
  for (const int32_t type : {TAVO_DATA_RGB, TAVO_DATA_CMYK, TAVO_DATA_RGB_16, TAVO_DATA_CMYK_16}) {
    for (const int32_t width : {1, 2, 17, 70}) {
      const Image image = TestImage(type, width, 11, width).At(width == 17 ? 300 : 600);
      for (const Image& layout : {image, image.Rearranged(false, 6), image.Rearranged(true, 2)}) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", width " << width << ", planar " << layout.planar);
        // The 16-bit types are the negatives of the 8-bit ones, so the absolute value joins the
        // two RGB types; the expected bytes come from the image before its layout was changed.
        ExpectPixels(host, {{layout}}, std::abs(type) == TAVO_DATA_RGB ? ToneKind::Rgb : ToneKind::Cmyk, 4,
                     ChannelsOf(image));
      }
    }
  }
}

TEST(DirectRaster, LeavesOutTheFifthPlaneOfACmykImage) {
  TestHost host(Raster());
  const Image image = TestImage(TAVO_DATA_CMYK, 19, 9, 1, {TAVO_CODE_CMYK_PLUS}, 5);
  ExpectPixels(host, {{image}}, ToneKind::Cmyk, 4, ChannelsOf(image));
}

TEST(DirectRaster, SendsEveryNumberOfInks) {
  for (const int32_t count : {2, 3, 4, 5, 6, 8, 11, 20}) {
    Ints inks(count);
    std::iota(inks.begin(), inks.end(), 301);
    TestHost host(Raster({.inks = inks}));
    for (const int32_t type : {TAVO_DATA_INK_DIRECT, TAVO_DATA_INK_DIRECT_16}) {
      const Image image = TestImage(type, 21, 9, count, {TAVO_CODE_INKSET_ALL}, count);
      for (const Image& layout : {image, image.Rearranged(true, 4)}) {
        SCOPED_TRACE(testing::Message() << count << " inks, type " << type << ", planar " << layout.planar);
        // Rounded up to a multiple of 4: five inks take (5 + 3) / 4 * 4 = 8 bytes, eight take 8
        // and eleven take 12. ChannelsOf expects zeros in the bytes left over. The counts start at
        // 2 because a lone ink is refused, as a later test shows.
        ExpectPixels(host, {{layout}}, ToneKind::Inks, (count + 3) / 4 * 4, ChannelsOf(image));
      }
    }
  }
}

TEST(DirectRaster, PutsEachChannelAtItsInkAndLeavesTheOtherInksEmpty) {
  TestHost host(Raster({.inks = {201, 202, 203, 204, 205}}));
  for (const int32_t type : {TAVO_DATA_INK_DIRECT, TAVO_DATA_INK_DIRECT_16}) {
    for (const Ints& codes : {Ints{205, 202}, Ints{201, 202}}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", first ink " << codes[0]);
      const Image image = TestImage(type, 18, 9, 1, codes);
      // Channels of 16 bits that are in their places already are sent without the other inks.
      const bool asGiven = type == TAVO_DATA_INK_DIRECT_16 && codes[0] == 201;
      ExpectPixels(host, {{image}}, ToneKind::Inks, asGiven ? 4 : 8,
                   [&, own = ChannelsOf(image)](int32_t x, int32_t y, int32_t byte) {
                     // Byte n of the pixel belongs to ink 201 + n. For the codes 205 and 202, byte
                     // 4 takes channel 0 and byte 1 takes channel 1. An ink that is not among the
                     // codes gives the index 2, past the last channel, for which ChannelsOf
                     // expects 0.
                     return own(x, y, std::ranges::find(codes, 201 + byte) - codes.begin());
                   });
    }
  }
}

TEST(DirectRaster, KeepsRunsAroundTheLongestCount) {
  const Ints lengths = {254, 255, 256, 257, 258, 509, 510, 511, 512};
  Image image = TestImage(TAVO_DATA_CMYK, 530, std::ssize(lengths));
  image.Fill([&](int32_t x, int32_t y, int32_t channel) {
    // The run is the first value, a swap, a single, and the end of literals.
    const int32_t start[] = {0, 0, 0, 2}, value[] = {255, 0, 90, 90};
    // Outside the run the values alternate between 40 and 41, so nothing there repeats. In the
    // first line channel 3 is 40, 41, then 254 times 90 from x = 2 to 255; even the longest run
    // ends at x = 513 and leaves literals behind it in the 530 columns.
    return x >= start[channel] && x < start[channel] + lengths[y] ? value[channel] : 40 + x % 2;
  });
  TestHost host(Raster());
  ExpectPixels(host, {{image}}, ToneKind::Cmyk, 4, ChannelsOf(image));
}

TEST(DirectRaster, ComposesSixBytePixelsOnlyOnPagesThatAskForIt) {
  TestHost host(Raster());
  const Image colors = TestImage(TAVO_DATA_CMYK, 23, 10, 1);
  const Image fifth = TestImage(TAVO_DATA_INK_DIRECT, 23, 10, 2, {TAVO_INK_COMPOSED_5TH}).Rearranged(false, 3);
  const Image sixth = TestImage(TAVO_DATA_INK_DIRECT_16, 23, 10, 3, {TAVO_INK_COMPOSED_6TH});
  const Image inks = TestImage(TAVO_DATA_INK_DIRECT, 23, 10, 4);
  const auto composed = [&](const Image& first, bool withSixth) -> ByteAt {
    return [=, last = ChannelsOf(sixth)](int32_t x, int32_t y, int32_t byte) {
      // Bytes 0 to 3 are the first image, 4 the fifth ink and 5 the sixth. For bytes 6 and 7 the
      // sixth image is asked for channels 1 and 2, which it lacks, and ChannelsOf answers 0.
      return byte < 4    ? first.Sample(x, y, byte)
             : byte == 4 ? fifth.Sample(x, y, 0)
             : withSixth ? last(x, y, byte - 5)
                         : 0;
    };
  };

  host.Set(param::ComposePixels, 1);
  ExpectPixels(host, PageOf({colors, fifth, sixth}), ToneKind::Composed, 8, composed(colors, true));
  ExpectPixels(host, PageOf({inks, fifth}), ToneKind::Composed, 8, composed(inks, false));
  // Colours alone are composed as well, with zeros for the missing inks, while an ink image alone
  // keeps the plain four-byte form.
  ExpectPixels(host, {{colors}}, ToneKind::Composed, 8, ChannelsOf(colors));
  ExpectPixels(host, {{inks}}, ToneKind::Inks, 4, ChannelsOf(inks));
}

TEST(DirectRaster, ComposesAreasOfDifferentWidths) {
  TestHost host(Raster());
  host.Set(param::ComposePixels, 1);
  const Page page =
      PageOf({TestImage(TAVO_DATA_CMYK, 20, 5, 1), TestImage(TAVO_DATA_INK_DIRECT, 20, 5, 2, {TAVO_INK_COMPOSED_5TH})});
  for (const auto& [first, second] : {std::pair(20, 12), std::pair(12, 20)}) {
    const Band band = {{0, 0, first, 5}};
    BandRecords records(page, band);
    // The colours have the second area: it is theirs that counts, and not the first.
    records.areas.insert(records.areas.begin(), {{0, 0, second, 5}, band.clip});
    records.interleaved[0].area_info_index = 1;

    host.ClearOutput();
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    ASSERT_EQ(host.BandOut(page, records), TAVO_OK);
    host.Check(host.EndPage());
    host.Check(host.EndJob());
    const auto expected = [&, width = second](int32_t x, int32_t y, int32_t byte) {
      return byte < 4 ? page.images[0].Sample(x, y, byte) : byte == 4 && x < width ? page.images[1].Sample(x, y, 0) : 0;
    };
    EXPECT_EQ(Mismatch(host.Decode().pages.at(0).tones, {band}, expected), "");
  }
}

// Composed pixels have room for colours and inks only. A band of 70 lines completes a chunk, which would go out at
// once, and its dots would be counted.
TEST(DirectRaster, RefusesToComposeAnImageOfAKindThatComposedPixelsHaveNoRoomFor) {
  const Image colors = TestImage(TAVO_DATA_CMYK, 6, 70);
  const Image fifth = TestImage(TAVO_DATA_INK_DIRECT, 6, 70, 2, {TAVO_INK_COMPOSED_5TH});
  const struct {
    Page page;
    const char* text;
  } cases[] = {
      {PageOf({TestImage(TAVO_DATA_RGB, 6, 70)}),
       "IMAGE_INFO[0] data_type (1) data_ch_num (4) cannot be composed into six-byte pixels\n"},
      {PageOf({TestImage(TAVO_DATA_RGB_16, 6, 70)}),
       "IMAGE_INFO[0] data_type (-1) data_ch_num (4) cannot be composed into six-byte pixels\n"},
      {PageOf({colors, TestImage(TAVO_DATA_RGB, 6, 70).Rearranged(true)}),
       "IMAGE_INFO[1] data_type (1) data_ch_num (4) cannot be composed into six-byte pixels\n"},
      {PageOf({TestImage(TAVO_DATA_MONO, 6, 70), fifth}),
       "IMAGE_INFO[0] data_type (4) data_ch_num (1) cannot be composed into six-byte pixels\n"},
      // Ink-direct images give the colours from four or six channels, or a special ink from one.
      {PageOf({colors, TestImage(TAVO_DATA_INK_DIRECT, 6, 70, 3, {ink::kCyan})}),
       "IMAGE_INFO[1] data_type (3) data_ch_num (1) cannot be composed into six-byte pixels\n"},
      {PageOf({colors, TestImage(TAVO_DATA_INK_DIRECT, 6, 70, 4, {TAVO_INK_COMPOSED_5TH, TAVO_INK_COMPOSED_6TH})}),
       "IMAGE_INFO[1] data_type (3) data_ch_num (2) cannot be composed into six-byte pixels\n"},
  };
  for (const auto& [page, text] : cases) {
    SCOPED_TRACE(text);
    TestHost host(Raster());
    host.Set(param::ComposePixels, 1);
    host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
    host.Set(param::OutputSelection, kCommandsAndDots);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    // The refusal has to come before the first write and the first count, so the number of blocks
    // is taken here, between the page start and the band.
    const size_t blocks = host.Blocks().size();
    EXPECT_EQ(host.OutcomeOf(host.BandOut(page, Lines(page, 0, 70))), (Outcome{TAVO_ERR_PARAM_OUTRANGE, text}));
    EXPECT_EQ(host.Blocks().size(), blocks);
    EXPECT_THAT(host.DotCounts(param::DotCountRaw), Each(0));
    host.Check(host.EndPage());
    EXPECT_THAT(host.Decode().pages.at(0).tones, IsEmpty());
  }

  // Without commands nothing is composed, and the dots are counted as ever.
  const Page page = cases[0].page;
  TestHost counting(Raster());
  counting.Set(param::ComposePixels, 1);
  counting.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
  counting.Set(param::OutputSelection, kDotsOnly);
  counting.PrintJob(page);
  EXPECT_EQ(counting.DotCounts(), CountsOf(counting.ExpectedDots(page)));
}

// Every band of a page of such images is refused alike, before it reaches the halftoning, so a band that follows one
// on that page is refused as well, also after a gap, and the next page begins afresh.
TEST(DirectRaster, RefusesImagesThatThePrinterCannotTakeAndChangesNothing) {
  const Image colors = TestImage(TAVO_DATA_CMYK, 6, 70);
  const Image cyan = TestImage(TAVO_DATA_INK_DIRECT, 6, 70, 2, {ink::kCyan});
  constexpr char kLoneCyan[] = "IMAGE_INFO[0] ink (201) cannot be sent as the only channel\n";
  const struct {
    Page page;
    bool composed;
    Outcome outcome;
    Ints inks = sample::kCmyk;
  } cases[] = {
      {PageOf({colors, colors}), false, {TAVO_ERR_PARAM_OUTRANGE, "image_info_num (2) > 1 without six-byte pixels\n"}},
      {{{cyan}}, false, {TAVO_ERR_PARAM_OUTRANGE, kLoneCyan}},
      {{{cyan}}, true, {TAVO_ERR_PARAM_OUTRANGE, kLoneCyan}},
      // On a printer of one ink, its whole set and that ink again: the printer would get the ink once, alone.
      {{{TestImage(TAVO_DATA_INK_DIRECT, 6, 70, 2, {TAVO_CODE_INKSET_ALL, ink::kCyan}, 2)}},
       false,
       {TAVO_ERR_PARAM_OUTRANGE, kLoneCyan},
       {ink::kCyan}},
      {{{TestImage(TAVO_DATA_MONO, 6, 70)}},
       false,
       {TAVO_ERR_PARAM, "IMAGE_INFO[0] data_type (4) cannot be sent as pixels\n"}},
      {{{TestImage(TAVO_DATA_MONO_16, 6, 70)}},
       true,
       {TAVO_ERR_PARAM, "IMAGE_INFO[0] data_type (-4) cannot be sent as pixels\n"}},
      {{{HalftonedImage(2, 8, 70)}}, false, {TAVO_ERR_PARAM, "IMAGE_INFO[0] data_type (8) cannot be sent as pixels\n"}},
  };
  const Page good{{colors}};
  ModuleTap tap("sample_halftone");
  for (const auto& [page, composed, outcome, inks] : cases) {
    SCOPED_TRACE(outcome.text);
    TestHost host(Raster({.inks = inks, .change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }}));
    host.Set(param::ComposePixels, composed);
    host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
    host.Set(param::OutputSelection, kCommandsAndDots);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    const size_t blocks = host.Blocks().size();
    // Set after the page start, so that the CallCount of 0 below speaks of the two bands alone and
    // not of what creation and the page start asked of the module.
    tap.SetScript([](const ModuleCall& call) { return call.Proceed(); });
    EXPECT_EQ(host.OutcomeOf(host.BandOut(page, Lines(page, 0, 32))), outcome);
    EXPECT_EQ(host.OutcomeOf(host.BandOut(page, Lines(page, 40, 70))), outcome);
    EXPECT_EQ(tap.CallCount(), 0);
    EXPECT_EQ(host.Blocks().size(), blocks);
    EXPECT_THAT(host.DotCounts(param::DotCountRaw), Each(0));
    host.Check(host.EndPage());
    EXPECT_THAT(host.DotCounts(), Each(0));
    EXPECT_THAT(host.GetInts(param::InkAmounts), Each(0));
    EXPECT_THAT(host.Decode().pages.at(0).tones, IsEmpty());

    // The next page comes out as on a host that never had the refused one.
    host.ClearOutput();
    // Printed in the same job: a line or a dot kept from the refused bands would show in its
    // chunks or its counts.
    host.PrintPage(good);
    EXPECT_EQ(Mismatch(host.Decode().pages.at(0).tones, {Lines(good, 0, 70)}, ChannelsOf(colors)), "");
    EXPECT_EQ(host.DotCounts(), CountsOf(host.ExpectedDots(good)));
  }
}

TEST(DirectRaster, LimitsInkOnItsOwnCopyAndOnlyWithStackedLayers) {
  Image image = TestImage(TAVO_DATA_INK_DIRECT, 9, 4);
  // Even columns have 10 in each ink, far below the limit; odd ones have 255 in four inks, which
  // is 400 percent against the 200 allowed. Only the odd ones are reduced, and without stacked
  // layers not even they.
  image.Fill([](int32_t x, int32_t, int32_t) { return x % 2 ? 255 : 10; });
  const Page page{{image}};

  TestHost single(Raster());
  single.Set(param::InkLimitPercent, 200);
  ExpectPixels(single, page, ToneKind::Inks, 4, ChannelsOf(image));

  TestHost stacked(Raster({.mode = mode::kStackedRaster}));
  stacked.Set(param::InkLimitPercent, 200);
  const Chunks chunks = Print(stacked, page);
  EXPECT_THAT(BytesOf(chunks.at(0).Pixel(8, 3)), Each(10));
  EXPECT_THAT(BytesOf(chunks.at(0).Pixel(7, 3)), Each(testing::AllOf(testing::Gt(10), testing::Lt(255))));
  // The page has its own copy of the image, and that copy is what gets printed; the comparison
  // shows that the limit was not applied in place.
  EXPECT_EQ(page.images[0].data, image.data);
}

// ---- Chunks ----

TEST(DirectRaster, WritesEachCommandAndEachStripAsABlock) {
  using namespace std::string_view_literals;
  Page page{{TestImage(TAVO_DATA_CMYK, 1, 192)}};
  page.images[0].width = 4800;
  page.images[0].bytesPerLine = 4800 * 4;
  page.images[0].data.assign(192 * 4800 * 4, 0xFF);
  TestHost host(Raster());
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  host.ClearOutput();
  host.Check(host.BandOut(page, Lines(page, 128, 192)));

  Bytes strip = {0xFF, 0, 4, 0, 0, 0, 0, 8};
  // A strip covers eight lines of four channels, so there are 32 entries of each kind: 8 + 32 * 4
  // + 32 * 2 = 200 bytes, the 0xC8 at the end of the dsnd command before it.
  for (int i = 0; i < 32; ++i) strip.insert(strip.end(), {0, 0, 0, 2});
  for (int i = 0; i < 32; ++i) strip.insert(strip.end(), {0xFB, 0x01});
  std::vector<Bytes> expected = {
      BytesOf(
          "\033o\0\x2Cmkim#:\0\0D:\x02\x58X:\0\0\0\0Y:\0\0\0\x80W:\0\0\x12\xC0H:\0\0\0\x40L:\x01I:\0J:\0\0\0\x80"sv),
      BytesOf("\033p\0\0proc"sv)};
  for (int i = 0; i < 8; ++i)
    expected.insert(expected.end(), {BytesOf("\033d\0\016dsnd#:\0\0S:\0\0+:\0\0\0\xC8"sv), strip});
  // Closes the chunk, after 2 commands and 8 strips of two blocks each: 19 blocks in total. The 14
  // is written in octal because a hex escape would take the d of dsnd for another digit.
  expected.push_back(BytesOf("\033d\0\016dsnd#:\0\0S:\0\x01+:\0\0\0\0"sv));

  std::vector<Bytes> blocks;
  for (const Block& block : host.Blocks()) blocks.push_back(block.data);
  EXPECT_EQ(blocks, expected);
}

TEST(DirectRaster, SendsAChunkAsSoonAsItIsFullAndTheRestAtThePageEnd) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 5, 150)}};
  TestHost host(Raster());
  const auto sent = [&] { return TopsAndHeights(host.Decode().pages.back().tones); };
  host.Check(host.StartJob());

  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, Lines(page, 0, 150)));
  // Of 150 lines, two chunks of 64 go out within the band call, and the 22 left over wait for the
  // page's end.
  EXPECT_THAT(sent(), ElementsAre(Pair(0, 64), Pair(64, 64)));
  host.Check(host.EndPage());
  EXPECT_THAT(sent(), ElementsAre(Pair(0, 64), Pair(64, 64), Pair(128, 22)));

  host.Check(host.StartPage(page));
  for (int32_t top = 0; top < 60; top += 10) host.Check(host.BandOut(page, Lines(page, top, top + 10)));
  EXPECT_THAT(sent(), IsEmpty());
  host.Check(host.BandOut(page, Lines(page, 60, 70)));
  EXPECT_THAT(sent(), ElementsAre(Pair(0, 64)));
  host.Check(host.Delete());
  EXPECT_THAT(sent(), ElementsAre(Pair(0, 64), Pair(64, 6)));
}

TEST(DirectRaster, StartsANewChunkAtAGapAndWhereTheAreaChanges) {
  const Bands bands = {
      {{0, 3, 30, 10}},   {{0, 20, 30, 90}}, {{4, 90, 30, 95}}, {{0, 95, 26, 97}}, {{0, 97, 26, 99}, {2, 1, 9, 2}},
      {{25, 99, 30, 170}}};
  TestHost host(Raster());
  for (const int32_t type : {TAVO_DATA_CMYK, TAVO_DATA_INK_DIRECT_16}) {
    const Image image = TestImage(type, 30, 170);
    for (const Image& layout : {image, image.Rearranged(true)}) {
      const Chunks chunks = Print(host, {{layout}}, bands);
      EXPECT_THAT(TopsAndHeights(chunks), ElementsAre(Pair(3, 7), Pair(20, 64), Pair(84, 6), Pair(90, 5), Pair(95, 4),
                                                      Pair(99, 64), Pair(163, 7)));
      EXPECT_EQ(Mismatch(chunks, bands, ChannelsOf(image)), "") << "type " << type << ", planar " << layout.planar;
    }
  }
}

TEST(DirectRaster, TheStreamIsTheSameForAnyThreadsBandsAndRing) {
  // Large enough and busy enough for several threads to be worth starting.
  const Page page{{TestImage(TAVO_DATA_CMYK, 1000, 333)}};
  TestHost plain(Raster());
  EXPECT_EQ(Mismatch(Print(plain, page), {Lines(page, 0, 333)}, ChannelsOf(page.images[0])), "");

  const struct {
    int32_t threads, bandLines, ringMegabytes;
  } cases[] = {{1, 1, 0}, {3, 333, 0}, {16, 333, 0}, {40, 170, 0}, {2, 63, 0}, {8, 200, 1}};
  for (const auto& way : cases) {
    TestHost host(Raster({.threads = way.threads, .ringMegabytes = way.ringMegabytes}));
    host.ClearOutput();
    host.PrintJob(page, BandsOf(page, way.bandLines));
    EXPECT_TRUE(host.Stream() == plain.Stream()) << way.threads << " threads, bands of " << way.bandLines;
    if (way.ringMegabytes > 0) continue;
    // However many threads are allowed, the host is called on its own thread unless there is a
    // ring.
    for (const Block& block : host.Blocks()) ASSERT_EQ(block.thread, std::this_thread::get_id());
  }
}

TEST(DirectRaster, CountsDotsOnlyWhenAskedAndSendsTheSamePixels) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 40, 20)}};
  TestHost host(Raster());
  const std::vector<uint64_t> counts = CountsOf(host.ExpectedDots(page));

  host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
  host.Set(param::OutputSelection, kCommandsAndDots);
  ExpectPixels(host, page, ToneKind::Cmyk, 4, ChannelsOf(page.images[0]));
  EXPECT_EQ(host.DotCounts(), counts);

  host.Set(param::OutputSelection, kDotsOnly);
  host.ClearOutput();
  host.PrintJob(page);
  EXPECT_EQ(host.DotCounts(), counts);
  EXPECT_THAT(host.Stream(), IsEmpty());
}

TEST(DirectRaster, CountsTheDotsOfInksThatItRearrangesForThePrinter) {
  using namespace ink;
  for (const int32_t printMode : {mode::kDirectRaster, mode::kStackedRaster}) {
    TestHost host(Raster({.mode = printMode}));
    host.Set(param::InkAmountMode, ink_amounts::kWhilePrinting);
    host.Set(param::OutputSelection, kCommandsAndDots);
    for (const int32_t type : {TAVO_DATA_INK_DIRECT, TAVO_DATA_INK_DIRECT_16}) {
      // An order unlike the printer's, a set with inks left out between, and one already in place;
      // codes[1] == kCyan picks the second for the planar layout.
      for (const Ints& codes : {Ints{kBlack, kYellow, kCyan, kMagenta}, Ints{kBlack, kCyan}, Ints{kCyan, kMagenta}}) {
        SCOPED_TRACE(testing::Message() << "mode " << printMode << ", type " << type << testing::PrintToString(codes));
        const Page page{{TestImage(type, 20, 9, 1, codes).Rearranged(codes[1] == kCyan, 2)}};
        host.PrintJob(page, BandsOf(page, 5));
        const auto layerDots = [&](const Screening& screening) { return ExpectedDots(screening, page); };
        const Screening screening = host.CurrentScreening();
        EXPECT_EQ(host.DotCounts(), CountsOf(printMode == mode::kStackedRaster ? MergedLayers(screening, layerDots)
                                                                               : layerDots(screening)));
      }
    }
  }
}

TEST(DirectRaster, CallsTheHalftonerOnlyWhileRasterOutputIsOn) {
  ModuleTap tap("sample_halftone");
  const Page page{{TestImage(TAVO_DATA_CMYK, 4, 40)}};
  const Bands bands = {Lines(page, 0, 16), Lines(page, 16, 30), Lines(page, 34, 40)};
  for (const int32_t selection : {0, kCommandsAndDots}) {
    SCOPED_TRACE(selection);
    TestHost host(Raster({.change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }}));
    host.Set(param::OutputSelection, selection);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    std::atomic<int32_t> calls = 0;
    tap.SetScript([&](const ModuleCall& call) { return ++calls, call.Proceed(); });
    for (const Band& band : bands) host.Check(host.BandOut(page, band));
    host.Check(host.EndPage());
    // The counting script refers to calls, which is destroyed before the host, so it is replaced
    // before the host's own end can call the module again.
    tap.SetScript([](const ModuleCall& call) { return call.Proceed(); });
    EXPECT_EQ(calls == 0, selection == 0);
    EXPECT_EQ(Mismatch(host.Decode().pages.at(0).tones, bands, ChannelsOf(page.images[0])), "");
  }
}

TEST(DirectRaster, ABandThatTheHalftonerCannotTakeFailsAndIsNotSent) {
  ModuleTap tap("sample_halftone");
  const Page page{{TestImage(TAVO_DATA_CMYK, 4, 4)}};
  TestHost host(Raster({.change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }}));
  host.Set(param::OutputSelection, kCommandsAndDots);
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  tap.SetScript([](const ModuleCall& call) {
    // Fails only the request for the buffer size; the band call passes that result on, and the
    // page's end sends nothing of the band either.
    return call.Entry() == "HTIF_GetOutputBufferSize" ? TAVO_RESULT{TAVO_ERR_RESOURCE} : call.Proceed();
  });
  EXPECT_EQ(host.BandOut(page, Lines(page, 0, 4)), TAVO_ERR_RESOURCE);
  tap.SetScript([](const ModuleCall& call) { return call.Proceed(); });
  host.Check(host.EndPage());
  EXPECT_THAT(host.Decode().pages.at(0).tones, IsEmpty());
}

// ---- A host that refuses ----

// The refused band was halftoned all the same, and the next one follows it without a flush of the halftoning.
TEST(DirectRaster, ABandThatTheHostRefusedStillEndsWhereTheNextBegins) {
  ModuleTap tap("sample_halftone");
  const Page page{{TestImage(TAVO_DATA_CMYK, 4, 128)}};
  // Run once with a refusal and once without; the module calls of the band after it have to match,
  // for a difference would mean that the halftoning was flushed or begun anew.
  const auto callsOfTheNextBand = [&](bool refused) {
    TestHost host(Raster({.change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }}));
    host.Set(param::OutputSelection, kCommandsAndDots);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    host.Check(host.BandOut(page, Lines(page, 0, 32)));
    if (refused) host.RefuseWrite(1);
    EXPECT_EQ(host.BandOut(page, Lines(page, 32, 96)), refused ? TAVO_ERR_OUTPUT : TAVO_OK);

    std::mutex lock;
    std::vector<std::string> entries;
    // The script refers to lock and entries, locals of this lambda, and must be replaced before
    // they go; the mutex keeps the list whole if calls come from several threads.
    tap.SetScript([&](const ModuleCall& call) {
      const std::lock_guard held(lock);
      entries.emplace_back(call.Entry());
      return call.Proceed();
    });
    host.Check(host.BandOut(page, Lines(page, 96, 128)));
    tap.SetScript([](const ModuleCall& call) { return call.Proceed(); });
    host.Check(host.EndPage());
    return entries;
  };
  const std::vector<std::string> afterARefusal = callsOfTheNextBand(true);
  EXPECT_THAT(afterARefusal, testing::Contains("HTIF_DoHalftone"));
  EXPECT_EQ(afterARefusal, callsOfTheNextBand(false));
}

TEST(DirectRaster, AnyRefusedWriteFailsItsCallAndNothingFollowsIt) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 3, 70)}};
  // The full chunk has mkim and proc, eight strips of two writes each and the closing dsnd: 19.
  // The six lines left of 70 make one strip: 5. Refusals 1 to 19 thus fall within the band call
  // and 20 to 24 in the page's end.
  constexpr int32_t kFullChunkWrites = 2 + 2 * 8 + 1, kLastChunkWrites = 2 + 2 + 1;
  TestHost host(Raster());
  host.Check(host.StartJob());
  for (int32_t refused = 1; refused <= kFullChunkWrites + kLastChunkWrites; ++refused) {
    SCOPED_TRACE(refused);
    host.AnswerWrites({});
    host.Check(host.StartPage(page));
    host.ClearOutput();
    host.RefuseWrite(refused);
    const bool inBand = refused <= kFullChunkWrites;
    ASSERT_EQ(host.BandOut(page, Lines(page, 0, 70)), inBand ? TAVO_ERR_OUTPUT : TAVO_OK);
    if (!inBand) {
      ASSERT_EQ(host.EndPage(), TAVO_ERR_OUTPUT);
    }
    // The refused write itself is not recorded, so with the fifth refused four blocks stand, and a
    // fifth would mean that writing went on.
    EXPECT_EQ(std::ssize(host.Blocks()), refused - 1);
    host.Check(host.EndPage(TAVO_PAGE_ABORT));
  }
}

// Seven bands of 10 lines: the seventh completes a gathered chunk, and the host refuses its first strip.
TEST(DirectRaster, AChunkThatTheHostRefusedPartwayIsNotWrittenAgain) {
  using namespace std::string_view_literals;
  const Page page{{TestImage(TAVO_DATA_CMYK, 6, 100)}};
  const auto isRaster = [](const Block& block) {
    // Eight bytes are enough to tell the commands apart: the escape, a letter, two bytes and a
    // name of four letters. A strip's data does not begin so and is not counted below.
    const std::string_view start(reinterpret_cast<const char*>(block.data.data()),
                                 std::min<size_t>(block.data.size(), 8));
    return start == "\033o\0\x2Cmkim"sv || start == "\033p\0\0proc"sv || start.starts_with("\033d\0\016dsnd"sv);
  };
  for (const bool gap : {false, true}) {
    SCOPED_TRACE(gap ? "a band after a gap" : "the page's end");
    TestHost host(Raster());
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    for (int32_t top = 0; top < 60; top += 10) host.Check(host.BandOut(page, Lines(page, top, top + 10)));
    host.ClearOutput();
    host.RefuseWrite(3);
    ASSERT_EQ(host.BandOut(page, Lines(page, 60, 70)), TAVO_ERR_OUTPUT);
    ASSERT_EQ(std::ssize(host.Blocks()), 2);  // mkim and proc of lines 0 to 63

    host.ClearOutput();
    if (gap) {
      host.Check(host.BandOut(page, Lines(page, 80, 90)));
      EXPECT_THAT(host.Blocks(), IsEmpty());
    }
    host.Check(host.EndPage());
    std::vector<Block> raster;
    std::ranges::copy_if(host.Blocks(), std::back_inserter(raster), isRaster);
    // Only the commands of lines 80 to 89: one chunk of two strips.
    EXPECT_EQ(std::ssize(raster), gap ? 2 + 2 + 1 : 0);
    if (gap) {
      // The first 8 bytes run up to the end of mkim, then come 4 for #, 4 for D and 6 for X; Y and
      // its colon are bytes 22 and 23, and the four-byte value ends at 27.
      EXPECT_EQ(raster[0].data[27], 80);  // the low byte of Y
    }
  }
}

TEST(DirectRaster, ACancellingHostGetsOutAndTheNextPageIsClean) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 6, 20)}};
  TestHost host(Raster());
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, Lines(page, 0, 5)));
  host.RefuseWritesFrom(1);
  EXPECT_EQ(host.EndPage(TAVO_PAGE_ABORT), TAVO_OK);

  host.AnswerWrites({});
  const Bands bands = {Lines(page, 5, 20)};
  host.PrintPage(page, bands);
  EXPECT_EQ(Mismatch(host.Decode().pages.at(1).tones, bands, ChannelsOf(page.images[0])), "");

  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, Lines(page, 0, 5)));
  host.RefuseWritesFrom(1);
  // A page is open with five lines gathered, which deletion cannot write now; it succeeds
  // nonetheless.
  EXPECT_EQ(host.Delete(), TAVO_OK);
}

// ---- What the page's commands are given ----

TEST(DirectRaster, PublishesResolutionPrintableSizeAndDirection) {
  const Page page{.images = {TestImage(TAVO_DATA_CMYK, 4, 4).At(600, 300)},
                  .paperId = sample::paper::kCustom,
                  .paperWidth = 2000,
                  .paperHeight = 3000};
  TestHost host(Raster({.change = [](Printer& printer) {
    printer.Set(param::MarginLeft, 10);
    printer.Unset(param::MarginRight);
    printer.Set(param::MarginTop, 20);
    printer.Set(param::MarginBottom, 30);
  }}));
  host.PrintJob(page);
  EXPECT_EQ(host.Get(param::SourceResX), 600);
  EXPECT_EQ(host.Get(param::SourceResY), 300);
  // 2000 - 10 - 71 = 1919: the right margin has been taken from the printer, and 71 is used in its
  // place.
  EXPECT_EQ(host.Get(param::PrintableWidth), 2000 - 10 - 71);
  EXPECT_EQ(host.Get(param::PrintableHeight), 3000 - 20 - 30);
  EXPECT_EQ(host.Get(param::Unidirectional), 0);

  host.Set(param::Bidirectional, 0);
  host.PrintJob(page);
  EXPECT_EQ(host.Get(param::Unidirectional), 1);

  TestHost undecided(Raster({.change = [](Printer& printer) {
    printer.Unset(param::Bidirectional);
    printer.Set(param::Unidirectional, 1);
  }}));
  // Confirms the starting value, so that the 0 after printing is known to come from the page:
  // without Bidirectional, the page counts as not unidirectional.
  ASSERT_EQ(undecided.Get(param::Unidirectional), 1);
  undecided.PrintJob(page);
  EXPECT_EQ(undecided.Get(param::Unidirectional), 0);
}

TEST(DirectRaster, APageNeedsItsMarginsAndAThreadCount) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 4, 4)}};
  // The page start is what fails, not the job. PrintableWidth is needed although the page computes
  // it itself: the parameter has to exist to take the value.
  const std::pair<int32_t, TAVO_RESULT> cases[] = {{param::MarginTop, TAVO_ERR_UNKNOWN},
                                                   {param::PrintableWidth, TAVO_ERR_UNKNOWN},
                                                   {param::ThreadCount, TAVO_ERR_PARAM_OUTRANGE}};
  for (const auto& [id, result] : cases) {
    TestHost host(Raster({.change = [missing = id](Printer& printer) { printer.Unset(missing); }}));
    host.Check(host.StartJob());
    EXPECT_EQ(host.StartPage(page), result) << id;
  }
}

TEST(DirectRaster, AnInstanceNeedsTheLayerCount) {
  TestHost host(Raster({.change = [](Printer& printer) { printer.Unset(param::StackedLayers); }, .create = false}));
  EXPECT_EQ(host.Create(), TAVO_ERR_MEMORY);
}

TEST(DirectRaster, FillsInTheRasterHeader) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 4, 4)}};
  TestHost host(Raster());
  host.Set(param::PaperResX, 600);
  host.Set(param::TargetSizeX, 0x1234);
  host.Set(param::TargetSizeY, 0x5678);
  host.SetBytes(param::RasterHeaderTemplate, Bytes(20, 9));
  host.SetBytes(param::RasterTrailerTemplate, {1, 2, 3});
  host.PrintJob(page);
  // Of the twenty 9s of the template, bytes 6 and 7 become 600 as 0x0258, 10 to 13 the X size and
  // 16 to 19 the Y size, high byte first; the rest stays. The trailer is passed on unchanged.
  EXPECT_THAT(host.GetBytes(param::RasterHeader),
              ElementsAre(9, 9, 9, 9, 9, 9, 0x02, 0x58, 9, 9, 0, 0, 0x12, 0x34, 9, 9, 0, 0, 0x56, 0x78));
  EXPECT_THAT(host.GetBytes(param::RasterTrailer), ElementsAre(1, 2, 3));

  // A size of 0 turns both off, and the values of the job before are emptied, not left standing.
  host.Set(param::TargetSizeY, 0);
  host.PrintJob(page);
  EXPECT_THAT(host.GetBytes(param::RasterHeader), IsEmpty());
  EXPECT_THAT(host.GetBytes(param::RasterTrailer), IsEmpty());

  host.Set(param::TargetSizeY, 1);
  host.SetBytes(param::RasterHeaderTemplate, Bytes(14, 9));
  host.PrintJob(page);
  // The X size ends at byte 13, so a template of 14 bytes just holds it and is taken; one of 13 is
  // refused at the page start.
  host.SetBytes(param::RasterHeaderTemplate, Bytes(13, 9));
  host.Check(host.StartJob());
  EXPECT_EQ(host.StartPage(page), TAVO_ERR_PARAM_OUTRANGE);
}

}  // namespace
}  // namespace tavo::test
