// What is special to the streams of spool types 6 and 7.
#include <gmock/gmock.h>

#include <map>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using ::testing::ElementsAre;

// Lowest byte first, so 0x101 becomes 01 01 00 00.
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (const uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  }
  return bytes;
}

// The blocks of a page, without any command.
std::vector<Bytes> DataBlocks(HostOptions options, const Page& page, const Bands& bands) {
  // Takes a copy of the caller's change before replacing it. The commands are cleared first, so
  // the blocks that remain are data. The caller must supply a change, because calling an empty
  // std::function throws.
  options.change = [change = options.change](Printer& printer) {
    printer.commands.clear();
    change(printer);
  };
  TestHost host(options);
  host.PrintJob(page, bands);
  std::vector<Bytes> blocks;
  for (const Block& block : host.Blocks()) blocks.push_back(block.data);
  return blocks;
}

TEST(Type6, WritesAHeaderForEveryInkAndLineAndOnlyThePlanesThatHaveDots) {
  Page page{{HalftonedImage(2, 32, 4).Fill({0, 0, 0, 0})}};
  // The samples 3 and 2 share the high bit, so dots 0 and 31 give the word 0x80000001 under 0x401.
  // The low bit is set in dot 0 alone, which gives 1 under 0x402.
  page.images[0].SetSample(0, 1, 3, 3);
  page.images[0].SetSample(31, 1, 3, 2);
  // This line has a low bit only, at dot 1, which gives the word 2. Its high plane is blank and is
  // left out.
  page.images[0].SetSample(1, 2, 3, 1);
  const auto twoInks = [](Printer& printer) {
    printer.Set(param::OutputInks, Ints{299, ink::kBlack});  // the band has no plane for the first
    printer.Set(param::OutputInkIds, Ints{0x0A0B0C0D, 7});
  };

  const Bytes none = Words({0x101, 4, 0x0A0B0C0D}), black = Words({0x101, 4, 7});
  EXPECT_THAT(DataBlocks({.change = twoInks}, page, {Lines(page, 1, 3)}),
              ElementsAre(none, black,                                                       // the gap
                          none, black, Words({0x401, 1, 0x80000001}), Words({0x402, 1, 1}),  //
                          none, black, Words({0x402, 1, 2}),                                 //
                          none, black));                                                     // the fill
}

TEST(Type6, RefusesABandWhoseInksHaveNoIdentifiers) {
  const Page page{{HalftonedImage(2, 8, 2)}};
  // Three identifiers do not fit the inks of the band. The job and the page start do not notice;
  // the band does.
  TestHost host({.change = [](Printer& printer) { printer.Set(param::OutputInkIds, Ints{1, 2, 3}); }});
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  EXPECT_EQ(host.BandOut(page, Lines(page, 0, 2)), TAVO_ERR_UNKNOWN);
}

TEST(Type6, MeasuresAPageOfLayersAtTheResolutionOfItsDots) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 7, 5).At(300)}};
  const struct {
    const char* what;
    std::map<int32_t, int32_t> settings;
    Ints size;
  } cases[] = {
      {"no layers", {}, {14, 10}},
      {"split", {{param::SplitLayers, 2}}, {21, 20}},
      {"stacked goes first", {{param::SplitLayers, 2}, {param::StackedLayers, 4}, {param::MergedResY, 2500}}, {14, 40}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    TestHost host({.change = [&each](Printer& printer) {
      printer.Set(param::HalftoneResX, 900);
      printer.Set(param::HalftoneResY, 1200);
      for (const auto& [id, value] : each.settings) printer.Set(id, value);
    }});
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    const sample::PageHeader header = host.Decode().pages.at(0).header;
    EXPECT_EQ((Ints{header.width, header.height}), each.size);
  }
}

TEST(Type6, FillsThePageDownToTheHeightThatItAnnounces) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 8, 6).At(300)}};
  const auto split = [](Printer& printer) {
    printer.Set(param::HalftoneResX, 900);
    printer.Set(param::HalftoneResY, 1200);
    printer.Set(param::SplitLayers, 2);
  };
  const struct {
    const char* what;
    HostOptions options;
    int32_t height;
  } cases[] = {
      {"no layers", {}, 6 * 600 / 300},
      {"stacked", {.mode = mode::kStacked}, 2 * (6 * 600 / 300)},
      {"split", {.change = split}, 6 * 1200 / 300},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    TestHost host(each.options);
    // Two of the six image lines are sent. The rest has to be filled in, so that the decoded dots
    // reach the height in the header: 12 lines without layers, 24 in the other two cases.
    host.PrintJob(page, {Lines(page, 0, 2)});
    const sample::PrintedPage printed = host.Decode().pages.at(0);
    EXPECT_EQ(printed.header.height, each.height);
    EXPECT_EQ(printed.dots.Height(), each.height);
  }
}

TEST(Type6, GivesTheCommandsTheJobNameIn16BitUnits) {
  TestHost host({.change = [](Printer& printer) {
    using namespace sample::commands;
    // Leaves a single group, written at the job start, so the stream holds these two fields and
    // nothing else.
    printer.commands = {{static_cast<uint32_t>(Group::JobStart),
                         {{Field(param::JobNameLength, Format::Byte), Field(param::JobNameUtf16, Format::Raw)}}}};
  }});
  host.SetText(param::JobName, "A\xC3\xA9\xE2\x82\xAC");  // A, e acute, euro
  host.Check(host.StartJob());
  // The length counts 16-bit units, 3, not the 6 bytes of the UTF-8 name. Each unit goes low byte
  // first, so 0x20AC becomes AC 20.
  EXPECT_EQ(host.Stream(), (Bytes{3, 0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20}));
}

TEST(Type7, AnnouncesTheSizeThatItSends) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 1001, 10)}};
  for (const int32_t printMode : {mode::kTwoBit, mode::kOneBit}) {
    const auto change = [](Printer& printer) { printer.Set(param::PageDataExtraBytes, 5); };
    TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .mode = printMode, .change = change});
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    // Lines are padded to a multiple of 4 bytes. 1001 dots of two bits need 251 bytes and get 252;
    // of one bit they need 126 and get 128.
    const int32_t lineBytes = printMode == mode::kTwoBit ? 252 : 128;
    EXPECT_EQ(host.Get(param::OutputLineBytes), lineBytes);
    EXPECT_EQ(host.GetLong(param::PageDataSize), 4 * 10 * lineBytes + 72 + 5);

    host.Check(host.BandOut(page, Lines(page, 3, 5)));
    host.Check(host.EndPage());
    EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page, {Lines(page, 3, 5)})), "");
  }
}

TEST(Type7, CutsLinesAndBandsToTheAnnouncedPage) {
  // The module halftones at twice the resolution by which the page is measured.
  const Page page{{HalftonedImage(2, 64, 6).Fill({1, 2, 3, 0})}};
  const auto coarse = [](Printer& printer) {
    printer.Set(param::PrintResX, 300);
    printer.Set(param::PrintResY, 300);
    printer.Set(param::OutputSelection, 1);
    printer.Set(param::OutputInks, Ints{ink::kYellow, ink::kCyan});
  };
  const HostOptions options = {.spoolType = TAVO_SPOOL_FIXED_LINES, .change = coarse};
  // Half the halftoned size is announced: 32 dots and 3 lines. A line of 32 two-bit dots takes 8
  // bytes; yellow has the value 3 in every dot, which is 0xFF, and cyan has 1, which is 0x55.
  const Bytes yellow(8, 0xFF), cyan(8, 0x55), blank(8, 0);
  // One block is one line of one ink. The first band gives two lines, the second one more, and the
  // third lies wholly below the page's end.
  EXPECT_THAT(DataBlocks(options, page, BandsOf(page, 2)), ElementsAre(yellow, cyan, yellow, cyan, yellow, cyan));
  // A band below the page, after a gap, leaves only the gap's lines above the page's end.
  const Bands belowAGap = {Lines(page, 0, 1), Lines(page, 4, 6)};
  EXPECT_THAT(DataBlocks(options, page, belowAGap), ElementsAre(yellow, cyan, blank, blank, blank, blank));

  for (const auto& [bands, lines] : {std::pair(BandsOf(page, 2), 3u), std::pair(belowAGap, 1u)}) {
    TestHost host(options);
    host.PrintJob(page, bands);
    // Lines that are cut off are not counted, but a counted line has all its 64 halftoned dots,
    // not just the 32 that are sent.
    EXPECT_EQ(host.DotCounts().front(), lines * 64);
  }
}

TEST(Type7, SendsTheKindsOfInkThatThePageUses) {
  constexpr int32_t kCyan = ink::kCyan, kBlack = ink::kBlack, kWhite = TAVO_INK_WHITE, kSpecial = TAVO_INK_SPECIAL;
  const Ints inks = {kWhite, kCyan, kBlack, kSpecial};
  const Image rgb = TestImage(TAVO_DATA_RGB, 20, 3);
  const auto direct = [](const Ints& codes) { return TestImage(TAVO_DATA_INK_DIRECT, 20, 3, 1, codes); };
  // Inks are sent by kind: white, colour, special. Black alone brings cyan along, since both are
  // colours. Generated inks are added to the RGB pages, but the white is not added to the page
  // that names its inks directly. The scales follow the order of the inks above, so {0, 0, 0, 50}
  // leaves density to the special ink alone.
  const struct {
    const char* what;
    Page page;
    Ints generated;
    Ints scales;
    Ints sent;
  } cases[] = {
      {"RGB", {{rgb}}, {}, {}, {kCyan, kBlack}},
      {"RGB with generated white", {{rgb}}, {kWhite}, {}, {kWhite, kCyan, kBlack}},
      {"one colour brings all", {{direct({kBlack, kSpecial})}}, {kWhite}, {}, {kCyan, kBlack, kSpecial}},
      {"white alone", {{direct({kWhite})}}, {}, {}, {kWhite}},
      {"the conversion leaves colour out", {{direct({kBlack, kWhite})}, {{0, {kWhite}}}}, {}, {}, {kWhite}},
      {"the group leaves colour out", {{direct({kBlack, kWhite})}, {{}}, {{{kWhite}, {0}}}}, {}, {}, {kWhite}},
      {"only special ink has density", {{rgb}}, {kWhite, kSpecial}, {0, 0, 0, 50}, {kSpecial}},
      {"no ink", {{rgb}}, {}, {0, 0, 0, 50}, {}},
  };
  for (const auto& use : cases) {
    SCOPED_TRACE(use.what);
    const auto change = [&use](Printer& printer) {
      printer.Set(param::GeneratedInks, use.generated);
      printer.Set(param::InkScalePercent, use.scales);
    };
    TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .inks = inks, .change = change});
    host.Check(host.StartJob());
    // A page that would send nothing is refused at its start, so there is no output to decode.
    if (use.sent.empty()) {
      EXPECT_EQ(host.OutcomeOf(host.StartPage(use.page)), (Outcome{TAVO_ERR_PARAM, "There is no ink to output\n"}));
      continue;
    }
    host.PrintPage(use.page);
    EXPECT_EQ(host.Get(param::OutputInkCount), std::ssize(use.sent));
    const sample::PrintedPage printed = host.Decode().pages.at(0);
    const auto sends = [&use](int32_t ink) { return std::ranges::count(use.sent, ink) > 0; };
    // Cyan can stand for colour here because the colours are sent together or not at all.
    EXPECT_EQ(printed.header.sendsColor, sends(kCyan));
    EXPECT_EQ(printed.header.sendsWhite, sends(kWhite));
    EXPECT_EQ(printed.header.sendsSpecial, sends(kSpecial));
    const DotPage expected = host.ExpectedDots(use.page);
    for (const int32_t ink : use.sent) EXPECT_EQ(printed.dots.Count(ink), expected.Count(ink)) << ink;
    EXPECT_EQ(printed.dots.Height(), 3);
  }
}

TEST(Type7, MergesTheOutputGroupsIntoOne) {
  // Black is in both groups, fed from a different image in each, so its two parts have to meet in
  // the lines of one ink. Magenta is in neither group.
  const Page page{{TestImage(TAVO_DATA_CMYK, 30, 5, 1), TestImage(TAVO_DATA_CMYK, 30, 5, 2)},
                  {{0}, {1}},
                  {{{ink::kYellow, ink::kBlack}, {0}}, {{ink::kCyan, ink::kBlack}, {1}}}};
  TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES});
  host.PrintJob(page);
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");
}

}  // namespace
}  // namespace tavo::test
