// What the print-mode index decides: definitions, modes, the second index and the rules.
#include <gmock/gmock.h>

#include <filesystem>
#include <tuple>
#include <utility>

#include "tests/system/parameter_calls.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr TAVO_RESULT kRange = TAVO_ERR_PARAM_OUTRANGE;
constexpr int32_t kSecondMode = 100000000;

// Writes a second index of these modes into a directory of the host's, and gives the directory.
std::string WriteSecondIndex(const TestHost& host, const std::string& directory, std::vector<pmi::Mode> modes,
                             int32_t setId = 1) {
  host.Directory().Write(directory + "/" + pmi::kSecondIndexFileName,
                         pmi::Build({.kind = pmi::Kind::Second, .setId = setId, .modes = std::move(modes)}));
  return host.Directory().Path(directory);
}

// The count as the last call left it, the second index's directory, and the listing.
std::tuple<int32_t, std::string, Ints> ModesOf(const TestHost& host) {
  const int32_t count = host.Get(param::PrintModeCount);
  return {count, host.GetText(param::SecondPmiDirectory), ListedModes(host)};
}

// Starts and aborts a page in the open job.
Outcome TryPage(TestHost& host, const Page& page = {{TestImage(TAVO_DATA_RGB, 16, 8)}}) {
  const Outcome outcome = host.OutcomeOf(host.StartPage(page));
  if (outcome.result == TAVO_OK) host.Check(host.EndPage(TAVO_PAGE_ABORT));
  return outcome;
}

TEST(PrintModes, AnIndexThatContradictsItselfFailsCreation) {
  static const pmi::Stored kOneByte = pmi::StoredBytes({1});
  const struct {
    void (*change)(Printer&);
    TAVO_RESULT result;
    const char* text;
  } cases[] = {
      {[](Printer& p) {
         p.index.params.push_back({316, "X"});
       },
       kRange, "Initialize ParameterID Error! : Not found parameter id information in PMI resource. (id = 316) \n"},
      {[](Printer& p) { p.Set(param::BannerMode, 3); }, TAVO_ERR_PMI_INFO,
       "Initialize ParameterID Error! : Set value(id = BannerMode) failed.\n"},
      {[](Printer& p) { p.Set(param::BannerMode, kOneByte); }, TAVO_ERR_PMI_INFO,
       "Initialize ParameterID Error! : Set default value(id = BannerMode) failed.\n"},
      {[](Printer& p) { p.ini["LS_SpoolBufferSize"] = "5000"; }, kRange,
       "Initialize Parameter Error! : SetValue(id=12Ch, value=5000) failed. id \n"},
      {[](Printer& p) { p.Remove(param::InkResourcePath); }, TAVO_ERR_UNKNOWN,
       "Initialize Parameter Error! : SetValue(id=139h, path="},
      {[](Printer& p) { p.Remove(param::IdLimit); }, TAVO_ERR_UNKNOWN,
       "Initialize Parameter Error! : SetValue(id=104h, value=2366) failed. id \n"},
      {[](Printer& p) { p.Set(param::PrintMode, 77); }, kRange, "PMI Error! : EnumPmInfoValue() failed.\n"},
      {[](Printer& p) {
         p.Mode(mode::kTwoBit).own.push_back({param::BannerMode, 3});
       },
       TAVO_ERR_PMI_INFO, "PMI Error! : Set value(id = BannerMode) failed.\n"},
      {[](Printer& p) {
         p.Mode(mode::kTwoBit).own.push_back({param::PrintUnit, ""});
       },
       TAVO_ERR_PMI_INFO, "PMI Error! : Set value(id = PrintUnit) failed.\n"},
      {[](Printer& p) {
         p.Mode(mode::kTwoBit).custom.push_back({param::BannerMode, 3});
       },
       TAVO_ERR_PMI_INFO, "Initialize Custom Parameter Error! : Set value(id = BannerMode) failed. \n"},
      {[](Printer& p) {
         p.Mode(mode::kTwoBit).custom.push_back({param::BannerMode, kOneByte});
       },
       TAVO_ERR_PMI_INFO, "Initialize Custom Parameter Error! : Set default value(id = BannerMode) failed.\n"},
  };
  for (const auto& each : cases) {
    TestHost host({.change = each.change, .create = false});
    EXPECT_EQ(host.Create(), each.result) << each.text;
    EXPECT_THAT(host.Log("ErrStrInfo.log"), HasSubstr(each.text));
  }
}

TEST(PrintModes, SelectingOneSetsItsValuesAndChecks) {
  TestHost host({.change = [](Printer& printer) {
    printer.Mode(mode::kOneBit).custom = {{param::BannerMode, 7, pmi::OneOf({7, 8})},
                                          {.id = param::JobInkList, .counts = {{2, 2}}}};
  }});
  host.Set(param::PrintMode, mode::kOneBit);
  EXPECT_EQ(host.Get(param::BitsPerColor), 1);
  EXPECT_EQ(host.Get(param::BannerMode), 7);
  EXPECT_EQ(SetValue(host, public_id::BannerMode, {8}), TAVO_OK);
  EXPECT_EQ(SetValue(host, public_id::BannerMode, {1}), kRange);
  EXPECT_EQ(SetValue(host, public_id::JobInkList, {201}), kRange);

  // The mode before changes neither.
  host.Set(param::PrintMode, mode::kTwoBit);
  EXPECT_EQ(host.Get(param::BannerMode), 0);
  EXPECT_EQ(SetValue(host, public_id::BannerMode, {1}), TAVO_OK);
  EXPECT_EQ(SetValue(host, public_id::JobInkList, {201}), TAVO_OK);
}

TEST(PrintModes, ARefusedSelectionLeavesNoneOfItsCustomSettings) {
  TestHost host({.change = [](Printer& printer) {
    // The second record is refused by the parameter's own checks.
    printer.Mode(mode::kOneBit).custom = {{.id = param::JobInkList, .counts = {{2, 2}}}, {param::BannerMode, 3}};
  }});
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {mode::kOneBit}), TAVO_ERR_PMI_INFO);
  EXPECT_EQ(host.Get(param::PrintMode), mode::kTwoBit);
  EXPECT_EQ(SetValue(host, public_id::JobInkList, {201}), TAVO_OK);
}

TEST(PrintModes, AFailedSelectionReturnsToTheModeBefore) {
  TestHost host({.mode = mode::kHeldLines, .change = [](Printer& printer) {
                   // This value is refused after the mode's bits per colour have been loaded.
                   printer.Mode(mode::kOneBit).own.push_back({param::RowsPerLine, 0});
                 }});
  const std::pair<Ints, TAVO_RESULT> cases[] = {{{mode::kOneBit}, TAVO_ERR_PMI_INFO},
                                                {{mode::kTwoBit, mode::kTwoBit}, kRange},
                                                {{77}, kRange},
                                                {{-1}, kRange},
                                                {{}, TAVO_ERR_PARAM_NOT_SUPPORT}};
  for (const auto& [value, result] : cases) {
    EXPECT_EQ(SetValue(host, public_id::PrintMode, value), result);
    EXPECT_EQ(host.Get(param::PrintMode), mode::kHeldLines);
    EXPECT_EQ(host.Get(param::BitsPerColor), 2);
    EXPECT_EQ(host.Get(param::ProcessLine), sample::kHeldLineCount);
  }
}

// Two modes for the host's spool type, the second by listing none, and one for another type between them.
void KeepThreeModes(Printer& printer) {
  printer.index.modes = {printer.Mode(mode::kTwoBit), printer.Mode(mode::kDirectRaster), printer.Mode(mode::kOneBit)};
  printer.index.valueIds = {param::BitsPerColor, param::PrintResX};
  for (pmi::Mode& each : printer.index.modes) each.shared = {{param::BitsPerColor, 2}, {param::PrintResX, 600}};
  printer.Mode(mode::kTwoBit).own.push_back({param::ModeSpoolTypes, {0, TAVO_SPOOL_LINE_RECORDS}});
}

TEST(PrintModes, OnlyThoseForTheSpoolTypeAreListed) {
  const TestHost host({.change = KeepThreeModes});
  EXPECT_THAT(ListedModes(host), ElementsAre(mode::kTwoBit, mode::kOneBit));
  EXPECT_EQ(host.Get(param::PrintModeCount), 2);

  int32_t first = 0;
  int32_t count = 1;
  EXPECT_EQ(TAVO_EnumPmIndex(host.Handle(), &first, &count), TAVO_ERR_BUFFER);
  EXPECT_EQ(first, mode::kTwoBit);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(TAVO_EnumPmIndex(host.Handle(), nullptr, &count), TAVO_ERR_BUFFER);
  count = -1;
  EXPECT_EQ(TAVO_EnumPmIndex(host.Handle(), &first, &count), kRange);
}

// An edge page opens the command resource once more, and only the spool type's own key names it.
TEST(PrintModes, ReinitialisingKeepsWhatCreationSettled) {
  TestHost host({.mode = mode::kEdgeMerged, .change = [](Printer& printer) {
                   printer.ini["CD"] = std::exchange(printer.ini["CR"], "missing");
                   printer.Set(param::SpoolRingMegabytes, 1);
                 }});
  const Page page{{TestImage(TAVO_DATA_RGB, 16, 8)}};
  const auto stream = [&] {
    host.ClearOutput();
    host.PrintJob(page);
    return host.Stream();
  };
  const Ints modes = ListedModes(host);
  const Bytes before = stream();

  host.Set(param::Reinitialize, 1);
  EXPECT_EQ(ListedModes(host), modes);
  EXPECT_EQ(host.Get(param::SpoolRingMegabytes), 0);
  EXPECT_EQ(host.Get(param::InterfaceLevel), 300);
  EXPECT_EQ(host.GetText(param::EngineVersion), "2.0.1.15031");
  EXPECT_EQ(stream(), before);
}

TEST(PrintModes, ASecondIndexAddsModesUntilItIsClosed) {
  TestHost host({.change = KeepThreeModes});
  const auto write = [&](const std::string& directory, int32_t setId) {
    const pmi::Mode added{.index = kSecondMode, .baseMode = mode::kOneBit, .own = {{param::PrintResX, 1200}}};
    return WriteSecondIndex(host, directory, {added}, setId);
  };
  const int32_t id = public_id::SecondPmiDirectory;
  EXPECT_EQ(SetText(host, id, write("foreign", 2)), TAVO_ERR_PMI_INFO);
  EXPECT_EQ(SetText(host, id, host.Directory().Path("missing")), TAVO_ERR_FILE_OPEN);
  EXPECT_EQ(SetText(host, id, "bare"), TAVO_ERR_FILE_OPEN);
  EXPECT_EQ(SetValue<char>(host, id, {'.', '\\'}), kRange);
  EXPECT_EQ(host.GetText(param::SecondPmiDirectory), "");

  host.SetText(param::SecondPmiDirectory, write("second", 1));
  EXPECT_EQ(host.Get(param::PrintModeCount), 4);
  EXPECT_THAT(ListedModes(host), ElementsAre(mode::kTwoBit, mode::kOneBit, kSecondMode));
  host.Set(param::PrintMode, kSecondMode);
  EXPECT_EQ(host.Get(param::PrintResX), 1200);
  EXPECT_EQ(host.Get(param::BitsPerColor), 1);

  host.Set(param::PrintMode, mode::kTwoBit);
  EXPECT_EQ(SetValue(host, id, {}), TAVO_OK);
  EXPECT_EQ(host.Get(param::PrintModeCount), 3);
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {kSecondMode}), kRange);
}

TEST(PrintModes, ARefusedSecondDirectoryLeavesTheModesAsTheyWere) {
  TestHost host({.change = KeepThreeModes});
  const auto write = [&](const std::string& directory, int32_t mode, int32_t setId = 1) {
    return WriteSecondIndex(host, directory, {{.index = mode, .baseMode = mode::kOneBit}}, setId);
  };
  // Longer than the parameter may hold, yet naming the same directory.
  const auto tooLong = [](const std::string& directory) {
    return directory + std::string(300, static_cast<char>(std::filesystem::path::preferred_separator));
  };
  const int32_t id = public_id::SecondPmiDirectory;
  const std::string first = write("first", kSecondMode);
  ListedModes(host);  // which leaves the count at that of the modes for the spool type
  EXPECT_EQ(SetText(host, id, tooLong(first)), kRange);
  EXPECT_EQ(ModesOf(host), std::tuple(2, "", Ints{mode::kTwoBit, mode::kOneBit}));
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {kSecondMode}), kRange);

  host.SetText(param::SecondPmiDirectory, first);
  ListedModes(host);
  const auto loaded = std::tuple(3, first, Ints{mode::kTwoBit, mode::kOneBit, kSecondMode});
  ASSERT_EQ(ModesOf(host), loaded);
  const std::pair<std::string, TAVO_RESULT> refused[] = {{tooLong(write("other", kSecondMode + 1)), kRange},
                                                         {write("foreign", kSecondMode + 1, 2), TAVO_ERR_PMI_INFO}};
  for (const auto& [directory, result] : refused) {
    EXPECT_EQ(SetText(host, id, directory), result);
    EXPECT_EQ(ModesOf(host), loaded);
  }
  host.Set(param::PrintMode, kSecondMode);
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {kSecondMode + 1}), kRange);
}

TEST(PrintModes, ACountThatTheIndexRefusesLeavesTheModesAsTheyWere) {
  // The main index has three modes, two of them for the spool type. One more than these, or three, is refused.
  TestHost host({.change = [](Printer& printer) {
    KeepThreeModes(printer);
    printer.Definition(param::PrintModeCount).values = pmi::OneOf({0, 2, 4, 5});
    printer.ini["DefSpoolType"] = std::to_string(TAVO_SPOOL_LINE_RECORDS);  // or creation would count all three
  }});
  const auto write = [&](const std::string& directory, int32_t count) {
    std::vector<pmi::Mode> modes;
    for (int32_t i = 0; i < count; ++i) modes.push_back({.index = kSecondMode + i, .baseMode = mode::kOneBit});
    return WriteSecondIndex(host, directory, std::move(modes));
  };
  const int32_t id = public_id::SecondPmiDirectory;
  const std::string three = write("three", 3);
  EXPECT_EQ(SetText(host, id, three), kRange);
  EXPECT_EQ(ModesOf(host), std::tuple(2, "", Ints{mode::kTwoBit, mode::kOneBit}));
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {kSecondMode}), kRange);

  const std::string two = write("two", 2);
  host.SetText(param::SecondPmiDirectory, two);
  ListedModes(host);
  const auto loaded = std::tuple(4, two, Ints{mode::kTwoBit, mode::kOneBit, kSecondMode, kSecondMode + 1});
  ASSERT_EQ(ModesOf(host), loaded);
  EXPECT_EQ(SetText(host, id, three), kRange);
  EXPECT_EQ(ModesOf(host), loaded);
  EXPECT_EQ(SetValue(host, id, {}), kRange) << "closing it would leave three";
  EXPECT_EQ(ModesOf(host), loaded);
  host.Set(param::PrintMode, kSecondMode + 1);
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {kSecondMode + 2}), kRange);
}

TEST(PrintModes, AnIndexWhoseListingWouldLackAModeIsRefused) {
  const auto oneMode = [](Printer& printer) { printer.index.modes = {printer.Mode(mode::kTwoBit)}; };
  const pmi::Mode unlisted{.index = -2, .baseMode = mode::kTwoBit};  // its id reads negative
  TestHost host({.change = oneMode});
  const std::string directory = WriteSecondIndex(host, "second",
                                                 {{.index = kSecondMode, .baseMode = mode::kTwoBit},
                                                  {.index = kSecondMode + 1, .baseMode = mode::kTwoBit},
                                                  unlisted});
  EXPECT_EQ(SetText(host, public_id::SecondPmiDirectory, directory), TAVO_ERR_UNKNOWN);
  EXPECT_EQ(host.Error().origin, ERR_FROM_TDFF);
  for (int32_t call = 0; call < 2; ++call) EXPECT_EQ(ModesOf(host), std::tuple(1, "", Ints{mode::kTwoBit}));
  EXPECT_EQ(SetValue(host, public_id::PrintMode, {kSecondMode}), kRange);

  TestHost main({.change =
                     [](Printer& printer) {
                       printer.index.modes = {printer.Mode(mode::kTwoBit), printer.Mode(mode::kOneBit), {.index = -2}};
                     },
                 .create = false});
  EXPECT_EQ(main.Create(), TAVO_ERR_UNKNOWN);
  EXPECT_THAT(main.Log("ErrStrInfo.log"), HasSubstr("PMI path or PMI file analysis error\n"));
}

TEST(Rules, TheFirstMatchOfEachGroupIsApplied) {
  TestHost host({.change = [](Printer& printer) {
    using namespace param;
    printer.index.rules.push_back({
        {.when = {{JobInkList, {5, -1}}, {Bidirectional, 0}}, .then = {{TargetSizeX, 1}}},
        {.when = {{JobInkList, {5, -1}}}, .then = {{TargetSizeX, 2}}},
        {.when = {{JobInkList, {6, 0}}}, .then = {{TargetSizeX, 3}}},
    });
    printer.index.rules.push_back({{.when = {{TargetSizeX, 3}}, .then = {{ColorDensityPercent, 50}}}});
  }});
  host.Check(host.StartJob());
  const auto outcomeFor = [&](const Ints& list, int32_t bidirectional) {
    host.Set(param::TargetSizeX, 0);
    host.Set(param::JobInkList, list);
    host.Set(param::Bidirectional, bidirectional);
    host.Check(TryPage(host).result);
    return host.Get(param::TargetSizeX);
  };
  EXPECT_EQ(outcomeFor({5}, 0), 1);
  EXPECT_EQ(outcomeFor({5, 9, 9}, 1), 2);
  EXPECT_EQ(outcomeFor({6}, 0), 0);
  EXPECT_EQ(outcomeFor({6, 0}, 0), 3);
  EXPECT_THAT(host.GetInts(param::DensityUnits), ElementsAre(512, 512, 512, 512));

  host.Set(param::JobInkList, {6, 0, 0});
  EXPECT_EQ(TryPage(host), (Outcome{TAVO_ERR_BUFFER, "Internal parameter setting error\n"}));
}

TEST(Rules, APaperSizeRuleFillsInOnlyWhatTheHostLeftOut) {
  TestHost host;
  host.Set(param::PaperResY, 720);
  host.Check(host.StartJob());
  const Page page{.images = {TestImage(TAVO_DATA_RGB, 16, 8)}, .paperId = sample::paper::kLetter, .paperWidth = 500};
  host.Check(TryPage(host, page).result);
  EXPECT_EQ(host.Get(param::PaperSizeX), 500);
  EXPECT_EQ(host.Get(param::PaperSizeY), 11 * 720);
}

TEST(Rules, AHalftoneTableComesFromItsValueOrElseItsFile) {
  TestHost host;
  host.Check(host.StartJob());
  const auto tables = [&] {
    host.Check(TryPage(host).result);
    return std::vector{host.GetBytes(param::FirstTable), host.GetBytes(param::SecondTable)};
  };
  const Bytes file(20, 7);
  for (const int32_t id : {param::FirstTablePath, param::SecondTablePath}) {
    host.SetText(id, host.Directory().Write("table", file));
  }
  host.SetBytes(param::SecondTableGiven, {1, 2});
  EXPECT_THAT(tables(), ElementsAre(file, Bytes{1, 2}));

  host.SetText(param::FirstTablePath, host.Directory().Write("empty", ""));
  EXPECT_EQ(TryPage(host).result, TAVO_ERR_RESOURCE);
  host.SetText(param::FirstTablePath, host.Directory().Path("missing"));
  EXPECT_EQ(TryPage(host).result, TAVO_ERR_FILE_OPEN);
  host.SetBytes(param::FirstTablePath, {});
  EXPECT_THAT(tables(), ElementsAre(Bytes{}, Bytes{1, 2}));
}

TEST(Rules, AreAppliedAgainAtThePagesEndAndAtEachRepetition) {
  TestHost host;
  const Page page{{TestImage(TAVO_DATA_RGB, 16, 8)}};
  host.SetText(param::FirstTablePath, host.Directory().Write("table", "1"));
  host.Check(host.StartJob());
  host.Check(TAVO_StartRepeatMode(host.Handle()));
  host.Check(host.StartPage(page));

  const std::pair<std::function<TAVO_RESULT()>, const char*> calls[] = {
      {[&] { return host.EndPage(); }, "EndPage: Internal parameter setting error\n"},
      {[&] { return TAVO_DoRepeat(host.Handle()); }, "Internal parameter setting error\n"},
  };
  for (const auto& [call, text] : calls) {
    host.ClearOutput();
    host.Directory().Write("table", "");
    EXPECT_EQ(host.OutcomeOf(call()), (Outcome{TAVO_ERR_RESOURCE, text}));
    EXPECT_EQ(host.ByteCount(), 0u);
    host.Directory().Write("table", "2");
    EXPECT_EQ(call(), TAVO_OK);
  }
  EXPECT_THAT(host.GetBytes(param::FirstTable), ElementsAre('2'));
}

TEST(OnePassLayers, TheTableFollowsTheGroupsAndTheirOrder) {
  TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .change = [](Printer& printer) {
                   printer.Set(param::OnePassLayersOn, true);
                   printer.layerTables = {.oneGroup = pmi::StoredBytes({1, 1}), .split1 = pmi::StoredBytes({3})};
                 }});
  host.Check(host.StartJob());
  host.Check(TryPage(host).result);
  EXPECT_THAT(host.GetBytes(param::OnePassLayerTable), ElementsAre(1, 1));

  const Page split{.images = {TestImage(TAVO_DATA_RGB, 16, 8)}, .groups = {{{201, 202}, {0}}, {{203, 204}, {0}}}};
  EXPECT_EQ(TryPage(host, split), (Outcome{kRange, "One pass layer print setting error(out_group_info_num=2)\n"}));
  host.Set(param::HeadSplitCount, 2);
  EXPECT_EQ(TryPage(host, split), (Outcome{kRange, "Internal parameter(Set LS Parameters) error\n"}));
  EXPECT_EQ(host.Error().origin, ERR_FROM_TDFF);
  host.Set(param::ReverseGroupOrder, 1);
  host.Check(TryPage(host, split).result);
  EXPECT_THAT(host.GetBytes(param::OnePassLayerTable), ElementsAre(3));
}

}  // namespace
}  // namespace tavo::test
