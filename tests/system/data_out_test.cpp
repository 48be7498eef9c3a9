// Spool types 2 and 3, which hand the host planes and no stream.
#include <gmock/gmock.h>

#include <map>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What MakerText has to say before the ink planes are handed out; with another text, or with none
// set, the job prints without them.
const std::string kMakerText = std::string("Made by ") + TAVO_MAKER_NAME;

Ints Shape(const DataOut& call) {
  return {call.rect.left, call.rect.top, call.rect.right, call.rect.bottom, call.bitsPerPixel, call.group};
}

// A group's planes put together, on a page shaped like another.
DotPage Collect(const TestHost& host, const DotPage& like, int32_t group = 0) {
  DotPage dots(like.Width(), like.Height(), like.BitsPerDot(), like.Inks());
  for (const DataOut& call : host.DataOuts()) {
    // Skips the calls of other groups. Each listed ink needs a plane here, since an empty one has
    // no lines to take; what no call covers stays without dots.
    for (size_t k = 0; call.group == group && k < call.inks.size(); ++k) {
      for (int32_t y = call.rect.top; y < call.rect.bottom; ++y) {
        const auto line = std::span(call.planes[k]).subspan((y - call.rect.top) * call.bytesPerLine, call.bytesPerLine);
        dots.UnpackLine(call.inks[k], y, line);
      }
    }
  }
  return dots;
}

TEST(DotPlanes, AreTheHalftonedPageInTheGroupsInkOrder) {
  Page page{{TestImage(TAVO_DATA_RGB, 11, 19).At(300)}};
  page.groups = {{{ink::kBlack, ink::kCyan, ink::kYellow}, {0}}};
  for (const int32_t printMode : {mode::kTwoBit, mode::kOneBit}) {
    TestHost host({.spoolType = TAVO_SPOOL_DOT_PLANES, .mode = printMode, .threads = 3});
    host.PrintJob(page, BandsOf(page, 12));
    const DotPage expected = host.ExpectedDots(page);
    EXPECT_EQ(Difference(Collect(host, expected), expected), "");

    const std::vector<DataOut> calls = host.DataOuts();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_THAT(Shape(calls[1]), ElementsAre(0, 24, 22, 38, expected.BitsPerDot(), 0));
    EXPECT_EQ(calls[1].inks, page.groups[0].inks);
  }
}

TEST(DotPlanes, TheFirstGroupIsServedFromTheLastDescriptor) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 12, 6, 1), TestImage(TAVO_DATA_CMYK, 12, 6, 2)},
                  {{.image = 0}, {.image = 1}},
                  {{sample::kCmyk, {0}}, {sample::kCmyk, {1}}}};
  TestHost host({.spoolType = TAVO_SPOOL_DOT_PLANES});
  host.PrintJob(page);
  for (const int32_t group : {0, 1}) {
    EXPECT_EQ(host.DataOuts().at(group).group, group);
    // Group 0 of the calls carries the dots of the page's group 1 and the reverse, hence 1 -
    // group; the two images differ, so a mix-up shows.
    const DotPage expected = ExpectedDots(host.CurrentScreening(), page, {}, 1 - group);
    EXPECT_EQ(Difference(Collect(host, expected, group), expected), "");
  }
}

TEST(DotPlanes, AnInkThatThePageLacksHasNoPlane) {
  const auto change = [](Printer& printer) {
    printer.Set(param::InkSetAll, Ints{ink::kCyan, ink::kMagenta, ink::kBlack});
  };
  TestHost host({.spoolType = TAVO_SPOOL_DOT_PLANES, .change = change});
  host.PrintJob(Page{{TestImage(TAVO_DATA_CMYK, 8, 2)}, {{.inks = {ink::kCyan, ink::kMagenta, ink::kBlack}}}});
  const DataOut call = host.DataOuts().at(0);
  EXPECT_EQ(call.inks, sample::kCmyk);
  // Yellow keeps its place, with an empty plane, so that an index still leads to the same ink in
  // planes and in inks.
  EXPECT_THAT(call.planes, ElementsAre(Not(IsEmpty()), Not(IsEmpty()), IsEmpty(), Not(IsEmpty())));
}

TEST(InkPlanes, AreTheUnscaledInkLevelsAndNeedTheMakersName) {
  const Page page{{TestImage(TAVO_DATA_RGB, 11, 39).At(300)}};
  TestHost host({.spoolType = TAVO_SPOOL_INK_PLANES, .threads = 3});
  host.PrintJob(page);
  host.SetText(param::MakerText, "Somebody else");
  host.PrintJob(page);
  // Covers both jobs so far, one without the text and one with a wrong one; the planes looked at
  // further down thus belong to the third job alone.
  EXPECT_THAT(host.DataOuts(), IsEmpty());

  host.SetText(param::MakerText, kMakerText);
  host.PrintJob(page, BandsOf(page, 20));
  DotPage levels(11, 39, 8, sample::kCmyk);
  for (const int32_t ink : levels.Inks()) {
    for (int32_t y = 0; y < levels.Height(); ++y) {
      for (int32_t x = 0; x < levels.Width(); ++x)
        levels.Line(ink, y)[x] = InkLevel(page.images[0], x, y, ink, levels.Inks());
    }
  }
  EXPECT_EQ(Difference(Collect(host, levels), levels), "");
  EXPECT_THAT(Shape(host.DataOuts().at(1)), ElementsAre(0, 20, 11, 39, 8, 0));
}

TEST(DataOutCalls, AreTracedAndARefusalEndsTheBand) {
  // Both groups use the same conversion. The refusal comes with the first group's call, and the
  // log has to end with that call's layer number 0: an entry for the second group would follow if
  // the band went on.
  const Page page{{TestImage(TAVO_DATA_CMYK, 8, 5)}, {Conversion()}, {{sample::kCmyk, {0}}, {sample::kCmyk, {0}}}};
  const struct {
    int32_t spoolType;
    const char* log;
    const char* title;
    const char* bits;
  } cases[] = {{TAVO_SPOOL_INK_PLANES, "IKO.log", "CallBack_InkAmount\n", "\t bit_per_pixel = 8\n"},
               {TAVO_SPOOL_DOT_PLANES, "HTO.log", "CallBack_Halftone\n", "\t bit_per_pixel = 2\n"}};
  for (const auto& each : cases) {
    const auto traceInkPlanes = [](Printer& printer) { printer.ini["LogLevel"] = "256"; };
    TestHost host({.spoolType = each.spoolType, .logs = Logs::ApiTrace, .change = traceInkPlanes});
    host.SetText(param::MakerText, kMakerText);
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    host.RefuseWrite(1);
    EXPECT_EQ(host.BandOut(page, Lines(page, 1, 5)), TAVO_ERR_OUTPUT);
    // A refused call is traced, but it is not among those that the host keeps.
    EXPECT_THAT(host.DataOuts(), IsEmpty());

    const std::string trace = host.Log(each.log);
    EXPECT_THAT(trace, testing::StartsWith(each.title));
    EXPECT_THAT(trace, HasSubstr(std::string("\t ink_num = 4\n\t p_ink_order = 201 202 203 204 \n"
                                             "\t p_data_rect = {left = 0, top = 1, right = 8, bottom = 5}\n") +
                                 each.bits));
    EXPECT_THAT(trace, testing::EndsWith("\t layer_number = 0\n\n"));
  }
}

// Dump files by their names from "HTO_" on.
using Dumps = std::map<std::string, Bytes>;

Dumps HtoDumps(const TestHost& host) {
  Dumps dumps;
  for (const std::string& path : host.Directory().FilesEndingIn(".dat")) {
    // Takes the last _HTO_ in the path, in case the directory has one as well, and keeps the name
    // from the H on, so that whatever stands before it does not matter. Other .dat files are left
    // out.
    if (const size_t at = path.rfind("_HTO_"); at != std::string::npos) dumps[path.substr(at + 1)] = ReadBytes(path);
  }
  return dumps;
}

// What the dumps should hold: each plane that the host was given, call after call.
void AddPlanes(const TestHost& host, const std::string& page, Dumps& dumps) {
  for (const DataOut& call : host.DataOuts()) {
    for (size_t ink = 0; ink < call.planes.size(); ++ink) {
      // An empty plane makes no dump but uses up its number: without yellow, the dumps are c0, c1
      // and c3. Later bands are appended to the dump of the first.
      if (call.planes[ink].empty()) continue;
      Bytes& dump = dumps["HTO_" + page + "_g" + std::to_string(call.group) + "_c" + std::to_string(ink) + ".dat"];
      dump.insert(dump.end(), call.planes[ink].begin(), call.planes[ink].end());
    }
  }
}

TEST(DataOutCalls, AreDumpedUnderTheirOwnCategory) {
  const Page page{{TestImage(TAVO_DATA_CMYK, 8, 5).Fill({10, 20, 30, 40})},
                  {{.inks = {ink::kCyan, ink::kMagenta, ink::kBlack}}}};
  // The planes that a dump is expected for: the dot planes have one for each ink of the group, and none for the
  // yellow that the page lacks; the ink planes have the page's own.
  const struct {
    int32_t spoolType;
    const char* logLevel;
    std::vector<int> planes;
  } cases[] = {{TAVO_SPOOL_DOT_PLANES, "2", {0, 1, 3}},
               {TAVO_SPOOL_INK_PLANES, "256", {0, 1, 2}},
               {TAVO_SPOOL_DOT_PLANES, "256", {}},
               {TAVO_SPOOL_INK_PLANES, "2", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spoolType << " " << c.logLevel);
    TestHost host({.spoolType = c.spoolType, .change = [&](Printer& printer) {
                     printer.Set(param::InkSetAll, Ints{ink::kCyan, ink::kMagenta, ink::kBlack});
                     printer.ini["LogLevel"] = c.logLevel;
                   }});
    host.SetText(param::MakerText, kMakerText);
    Dumps expected;
    host.Check(host.StartJob());
    host.PrintPage(page, BandsOf(page, 3));
    AddPlanes(host, "p1", expected);
    // AddPlanes takes every call that the host holds, so the calls of the page before have to go
    // first.
    host.ClearOutput();
    host.Check(TAVO_StartRepeatMode(host.Handle()));
    host.PrintPage(page);
    AddPlanes(host, "p2_r1", expected);
    host.ClearOutput();
    // The page number stays at 2 while the repeat count goes from r1 to r2.
    host.Check(TAVO_DoRepeat(host.Handle()));
    host.PrintPage(page);
    AddPlanes(host, "p2_r2", expected);
    host.Check(TAVO_EndRepeatMode(host.Handle()));
    host.Check(host.EndJob());

    std::vector<std::string> names;
    for (const std::string stem : {"HTO_p1_g0_c", "HTO_p2_r1_g0_c", "HTO_p2_r2_g0_c"}) {
      // Built in alphabetical order, stems first and then plane numbers, because the map gives the
      // found names back sorted.
      for (const int plane : c.planes) names.push_back(stem + std::to_string(plane) + ".dat");
    }
    const Dumps dumps = HtoDumps(host);
    std::vector<std::string> found;
    for (const auto& [name, bytes] : dumps) found.push_back(name);
    EXPECT_EQ(found, names);
    // The host is handed planes whatever the log level, so expected is filled even in the rows
    // where no dump may appear; the contents are compared just for the others.
    if (!names.empty()) {
      EXPECT_EQ(dumps, expected);
    }
  }
}

}  // namespace
}  // namespace tavo::test
