// What no host can see: the engine's own reads and writes, the modules' callbacks, and the holder's copy of a page.
#include <gmock/gmock.h>
#include <tavo/tavo.h>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/param_callbacks.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/resources/resource_pair.h"
#include "sample/resources/printer.h"
#include "tests/support/files.h"

namespace tavo {
namespace {

namespace pmi = sample::pmi;
using pmi::Type;
using sample::Ints;
using test::Bytes;
using testing::ElementsAre;
using testing::IsEmpty;

// A manager that is initialised from an index.
struct Manager {
  explicit Manager(const pmi::Index& index) {
    const pmi::Image image = pmi::Build(index);
    EXPECT_EQ(resources.AttachBuffers(image, std::nullopt), TAVO_OK);
    EXPECT_EQ(params.Initialize(nullptr, nullptr), TAVO_OK) << params.Message();
  }

  ParamIDTable table;
  ResourcePair resources;
  CPRTInfoSet params{table, resources};
};

constexpr Param kAny{1792};

pmi::Index IndexWith(std::vector<pmi::Param> params) {
  params.push_back({Param::PrintModeCount, "COUNT"});
  params.push_back({Param::IdLimit, "LIMIT"});
  return {.params = params};
}

TEST(EngineAccess, NumbersAreConvertedToWhateverTypeCanHoldThem) {
  const struct {
    Type type;
    int64_t fits;
    size_t size;
    std::optional<int64_t> tooLarge;
  } cases[] = {
      {Type::Int, -70000, 4, int64_t{1} << 31},
      {Type::Ints, -70000, 4, int64_t{1} << 31},
      {Type::Short, -300, 2, 32768},
      {Type::Shorts, -300, 2, 32768},
      {Type::Bytes, 255, 1, -1},
      {Type::Long, -70000, 8},
      {Type::Doubles, -70000, 8},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(static_cast<int>(each.type));
    Manager manager(IndexWith({{kAny, "A", each.type}}));
    CPRTInfoSet& params = manager.params;
    EXPECT_EQ(params.WriteInt(kAny, each.fits), TAVO_OK);
    if (each.tooLarge) {
      EXPECT_EQ(params.WriteInt(kAny, *each.tooLarge), TAVO_ERR_PARAM_OUTRANGE);
    }
    EXPECT_EQ(params.Int(kAny), each.fits);
    EXPECT_EQ(params.Bytes(kAny).size(), each.size);

    params.Overwrite(kAny, Ints{7, 8, 9});
    EXPECT_THAT(params.Ints(kAny), ElementsAre(7));
    params.OverwriteBytes(kAny, Bytes(100));
    EXPECT_THAT(params.Ints(kAny), ElementsAre(0));
  }
}

TEST(EngineAccess, WhatMakesNoSenseForATypeIsRefused) {
  constexpr Param kText{1793};
  Manager manager(
      IndexWith({{kAny, "A", Type::Longs}, {kText, "B", Type::Text}, {Param::RecordList, "C", Type::Bytes}}));
  CPRTInfoSet& params = manager.params;
  params.Overwrite(kAny, 1);
  EXPECT_FALSE(params.Has(kAny));
  EXPECT_EQ(params.WriteInt(kAny, int64_t{1} << 32), TAVO_OK);
  EXPECT_EQ(params.Int(kAny), std::nullopt);
  EXPECT_EQ(params.Text(kAny), std::nullopt);
  EXPECT_EQ(params.WriteText(kAny, "1234567"), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(params.WriteBytes(kAny, Bytes(12)), TAVO_ERR_PARAM_OUTRANGE);

  EXPECT_EQ(params.WriteText(kText, "abc"), TAVO_OK);
  EXPECT_EQ(params.WriteInt(kText, 0), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_THAT(params.Ints(kText), IsEmpty());
  params.OverwriteBytes(kText, Bytes(9, 'x'));
  EXPECT_EQ(params.Text(kText), "xxx");

  // Only hosts count this one in records.
  int32_t records = 0;
  EXPECT_EQ(params.WriteBytes(Param::RecordList, Bytes(40)), TAVO_OK);
  EXPECT_EQ(params.GetValueNum(Param::RecordList, &records, Access::Internal), TAVO_OK);
  EXPECT_EQ(records, 2);
}

TEST(EngineAccess, ResettingRestoresTheSelectedModesValue) {
  Manager manager(sample::Printer().index);
  CPRTInfoSet& params = manager.params;
  ASSERT_EQ(params.WriteInt(Param::PrintMode, sample::mode::kOneBit), TAVO_OK);
  params.Overwrite(Param::BitsPerColor, 8);
  EXPECT_EQ(params.ResetToDefault(Param::BitsPerColor, Access::Public), TAVO_ERR_PARAM_OUTRANGE);
  EXPECT_EQ(params.ResetToDefault(Param::BitsPerColor, Access::Internal), TAVO_OK);
  EXPECT_EQ(params.Int(Param::BitsPerColor), 1);
  EXPECT_EQ(params.ResetToDefault(Param::PrintMode, Access::Public), TAVO_OK);
  EXPECT_EQ(params.Int(Param::BitsPerColor), 2);
}

TEST(EngineAccess, TheInkSetThatStandsInForAModesKeepsItsPositions) {
  Manager manager(IndexWith(
      {{Param::PrintMode, "MODE"}, {Param::OutInkSetAll, "INKS", Type::Ints, pmi::kInternal, {201, -1, 202}}}));
  InkList inks;
  EXPECT_EQ(manager.params.ReadModeInkSet(&inks), TAVO_OK);
  EXPECT_THAT(Ints(inks.begin(), inks.end()), ElementsAre(201, -1, 202));
}

TEST(Initialisation, ARecordThatCannotBeReadKeepsItsCodeAndNoRecordsLackThem) {
  // A public id that is no integer is a TDFF_ERR_PARAM.
  pmi::Index fractional = IndexWith({});
  fractional.extra = {{{PMIID_PARAM_INFO, PMIID_PARAM_INFO_TABLE, kAny, PMIID_PI_PUBLIC_ID},
                       pmi::Stored{TDFF_TYPE_SRATIONAL, 1, Bytes(8)}}};
  const std::pair<pmi::Index, Result> cases[] = {{fractional, 0x0A603000}, {pmi::Index{}, TAVO_ERR_PMI_INFO}};
  for (const auto& [index, result] : cases) {
    ParamIDTable table;
    ResourcePair resources;
    CPRTInfoSet params{table, resources};
    ASSERT_EQ(resources.AttachBuffers(pmi::Build(index), std::nullopt), TAVO_OK);
    EXPECT_EQ(params.Initialize(nullptr, nullptr), result);
    EXPECT_STREQ(params.Message(), "Initialize Parameter Error! : EnumParamIDInfo() failed.\n");
  }
}

TEST(MakerName, IsFoundInEitherCaseButNotBehindAFalseStart) {
  Manager manager(IndexWith({{Param::MakerText, "A", Type::Text}}));
  std::string_view untouched = "x";
  EXPECT_EQ(manager.params.HasMakerName(&untouched), MakerName::NoText);
  EXPECT_EQ(untouched, "x");
  const std::string name = TAVO_MAKER_NAME;
  const std::string mixedCase = static_cast<char>(name[0] ^ ' ') + name.substr(1);
  const std::pair<std::string, MakerName> cases[] = {{"1 " + mixedCase + " 2", MakerName::Found},
                                                     {name.substr(0, 2) + "-" + name, MakerName::Found},
                                                     {name.substr(0, 4), MakerName::NotFound},
                                                     {name[0] + name, MakerName::NotFound}};
  for (const auto& [text, expected] : cases) {
    manager.params.WriteText(Param::MakerText, text);
    std::string_view scanned;
    EXPECT_EQ(manager.params.HasMakerName(&scanned), expected) << text;
    EXPECT_EQ(scanned, std::string_view(text.c_str(), text.size() + 1));
  }
}

TEST(ParamCallbacks, ReadAndWritePastTheAccessRules) {
  Manager manager(IndexWith({{1792, "A", Type::Shorts, pmi::kInternal, {1, 2, 3, 4, 5, 6}, pmi::Between(0, 9)},
                             {1793, "B", Type::Bool, pmi::kInternal, true}}));
  const void* values = nullptr;
  const auto get = [&](void* context, int32_t id) {
    int32_t size = -1;
    int32_t type = -1;
    const int32_t count = ParamGetCallback(context, id, &values, &size, &type);
    return Ints{count, size, type};
  };
  EXPECT_THAT(get(nullptr, 1792), ElementsAre(0, 0, 0));
  EXPECT_THAT(get(&manager.table, 1794), ElementsAre(0, 0, 0));
  EXPECT_THAT(get(&manager.table, 1793), ElementsAre(1, 1, TAVO_TYPE_BOOL));
  EXPECT_THAT(get(&manager.table, 1792), ElementsAre(6, 2, TAVO_TYPE_SINT16_ARRAY));

  // A module may write back a part of what it has read.
  EXPECT_EQ(ParamSetCallback(&manager.table, 1792, static_cast<const int16_t*>(values) + 1, 4), 4);
  const int16_t tooLarge = 10;
  EXPECT_EQ(ParamSetCallback(&manager.table, 1792, &tooLarge, 1), 0);
  EXPECT_EQ(ParamSetCallback(nullptr, 1792, &tooLarge, 1), 1);
  EXPECT_THAT(manager.params.Ints(kAny), ElementsAre(2, 3, 4, 5));
}

TEST(ParamDump, LinesUpTheNamesAndShowsEveryType) {
  Manager manager(IndexWith({{1792, std::string(60, 'N'), Type::Bool, pmi::kInternal, true},
                             {1793, "SHORT", Type::Short, pmi::kInternal, -2},
                             {1794, "LONGS", Type::Longs, pmi::kInternal, {-1, int64_t{1} << 32}},
                             {1795, "DOUBLE", Type::Double, pmi::kInternal, 0.5},
                             {1796, "BYTES", Type::Bytes, pmi::kInternal, {10, 255}},
                             {1797, "NONE", Type::Ints},
                             {1798, "TEXT", Type::Text, pmi::kInternal, "a%sb"}}));
  const test::TempDir directory;
  ApiTraceLogger logger;
  EXPECT_EQ(manager.table.Dump(logger, true), TAVO_ERR_FILE_OPEN);
  ASSERT_TRUE(logger.SetLogDir(directory.Path().c_str()));
  EXPECT_EQ(manager.table.Dump(logger, true), TAVO_OK);
  EXPECT_EQ(test::ReadText(directory.FilesEndingIn("TableInfo.log").at(0)),
            "[ParamID]\n"
            " 103 COUNT                                   [SINT32  ] 0 \n"
            " 104 LIMIT                                   [SINT32  ] 2366 \n"
            " 700 NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN [BOOL    ] ZT_TRUE\n"
            " 701 SHORT                                   [SINT16  ] -2 \n"
            " 702 LONGS                                   [SINT64* ] -1 4294967296 \n"
            " 703 DOUBLE                                  [DOUBLE  ] 0.500000 \n"
            " 704 BYTES                                   [UINT08* ] 0a ff \n"
            " 705 NONE                                    [SINT32* ] NULL\n"
            " 706 TEXT                                    [STR*    ] a%sb\n");
}

// The printer's inks are 201, 218 and 202; the source has 202 and 201; tinted white is 218.
class JobDescription : public testing::Test {
 protected:
  JobDescription() {
    params_.WriteInts(Param::SourceInkSetAll, Ints{202, -1, 201});
    params_.WriteInt(Param::InkSetTintedWhite, TAVO_INK_WHITE);
    holder_.SetParameterManager(&params_);
  }

  const int32_t* Keep(Ints list) { return lists_.emplace_back(std::move(list)).data(); }
  void AddImage(int32_t dataType, const Ints& codes) {
    images_.push_back({600, 600, 10, 9, dataType, CountOf(codes), Keep(codes), 4});
  }
  void AddConv(int32_t image, const Ints& inks) {
    convs_.push_back({image, CountOf(inks), Keep(inks), sample::reproduction::kPhoto});
  }
  Result Validate() {
    return holder_.Validate({&base_, CountOf(images_), images_.data(), CountOf(convs_), convs_.data()});
  }
  Ints PrintedBy(int32_t group) const {
    return {holder_.GroupHasInk(group, 0), holder_.GroupHasInk(group, 1), holder_.GroupHasInk(group, 2)};
  }

  Manager manager_{sample::Printer({201, TAVO_INK_WHITE, 202}).index};
  CPRTInfoSet& params_ = manager_.params;
  HSCtrl holder_;
  BASE_INFO base_{0, 1, 1};
  std::vector<IMAGE_INFO> images_;
  std::vector<CONV_INFO> convs_;
  std::vector<Ints> lists_;
};

Ints ToInts(std::span<const int32_t> list) { return {list.begin(), list.end()}; }

TEST_F(JobDescription, GroupCodesAreSpeltOut) {
  AddImage(TAVO_DATA_RGB, {TAVO_CODE_RGB});
  AddImage(TAVO_DATA_CMYK_16, {TAVO_CODE_CMYK_PLUS});
  AddImage(TAVO_DATA_INK_DIRECT, {TAVO_CODE_INKSET_ALL, 201, TAVO_CODE_INKSET_TINTED_WHITE});
  AddConv(0, {202, TAVO_CODE_INKSET_ALL});
  AddConv(2, {TAVO_CODE_INKSET_COLOR});
  ASSERT_EQ(Validate(), TAVO_OK) << holder_.Message();

  EXPECT_THAT(ToInts(ChannelsOf(holder_.Images()[0])), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(ToInts(ChannelsOf(holder_.Images()[1])), ElementsAre(4, 5, 6, 7, 3));
  EXPECT_THAT(ToInts(ChannelsOf(holder_.Images()[2])), ElementsAre(202, 201, 201, 218));
  EXPECT_THAT(ToInts(InksOf(holder_.Convs()[0])), ElementsAre(202, 201, 218));
  EXPECT_THAT(ToInts(InksOf(holder_.Convs()[1])), ElementsAre(201, 202));
  EXPECT_FALSE(holder_.ConvUsesTintedWhite(0));
  EXPECT_TRUE(holder_.ConvUsesTintedWhite(1));
  EXPECT_THAT(ToInts(holder_.PmInkSet()), ElementsAre(201, 218, 202));
  ASSERT_EQ(holder_.Base().out_group_info_num, 1);
  EXPECT_THAT(ToInts(InksOf(holder_.Base().p_out_group_info[0])), ElementsAre(201, 218, 202));
  EXPECT_THAT(ToInts(ConvsOf(holder_.Groups()[0])), ElementsAre(0, 1));

  holder_.SetSpoolType(TAVO_SPOOL_DOT_PLANES);
  ASSERT_EQ(Validate(), TAVO_OK);
  EXPECT_THAT(ToInts(InksOf(holder_.Groups()[0])), ElementsAre(202, 201));
  EXPECT_THAT(PrintedBy(0), ElementsAre(1, 0, 1));
}

TEST_F(JobDescription, MergedGroupsPrintWhatAnyOfThemPrinted) {
  AddImage(TAVO_DATA_RGB, {TAVO_CODE_RGB});
  AddConv(0, {202});
  AddConv(0, {201});
  const OUTGROUP groups[] = {{1, Keep({202}), 1, Keep({0})}, {1, Keep({201}), 1, Keep({1})}};
  base_.out_group_info_num = 2;
  base_.p_out_group_info = groups;
  holder_.SetSpoolType(TAVO_SPOOL_FIXED_LINES);
  ASSERT_EQ(Validate(), TAVO_OK) << holder_.Message();
  EXPECT_THAT(PrintedBy(0), ElementsAre(0, 0, 1));

  holder_.MergeGroups(holder_.InkAll());
  EXPECT_EQ(holder_.Base().out_group_info_num, 1);
  EXPECT_THAT(ToInts(InksOf(holder_.Groups()[0])), ElementsAre(201, 218, 202));
  EXPECT_THAT(ToInts(ConvsOf(holder_.Groups()[0])), ElementsAre(0, 1));
  EXPECT_THAT(PrintedBy(0), ElementsAre(1, 0, 1));
}

TEST_F(JobDescription, CustomPercentagesBecomeListsOfUnits) {
  AddImage(TAVO_DATA_RGB, {TAVO_CODE_RGB});
  AddConv(0, {201});
  const TAVO_CUSTOM_PARAM custom[] = {
      {624, 2, Keep({80, 15})}, {625, 1, Keep({25})}, {626, 1, Keep({50})}, {627, 1, Keep({50})}, {306, 1, Keep({0})}};
  convs_[0].custom_param_num = CountOf(custom);
  convs_[0].p_custom_param = custom;
  ASSERT_EQ(Validate(), TAVO_OK) << holder_.Message();

  std::vector<std::pair<int32_t, Ints>> converted;
  for (const TAVO_CUSTOM_PARAM& record : AsSpan(holder_.Convs()[0].p_custom_param, CountOf(custom))) {
    converted.emplace_back(record.id, ToInts(AsSpan(static_cast<const int32_t*>(record.the_value), record.num)));
  }
  const decltype(converted) expected = {
      {619, {819, 154}}, {619, {256, 1024, 256}}, {619, {1024, 512, 1024}}, {619, {1024, 1024, 1024}}, {306, {0}}};
  EXPECT_EQ(converted, expected);
}

TEST_F(JobDescription, SkippingPixelsShrinksTheImageButNotThePaper) {
  AddImage(TAVO_DATA_RGB, {TAVO_CODE_RGB});
  AddConv(0, {201});
  const auto copyFor = [this](int32_t mode, int32_t skip) {
    params_.WriteInt(Param::InkAmountMode, mode);
    params_.WriteInt(Param::InkAmountSkipPixels, skip);
    if (Validate() != TAVO_OK) return Ints{};
    const IMAGE_INFO& copy = holder_.Images()[0];
    return Ints{copy.image_size_x, copy.image_size_y, copy.bytes_for_next_pixel, holder_.Base().paper_size_x};
  };
  EXPECT_THAT(copyFor(2, 2), ElementsAre(4, 3, 12, 152));
  EXPECT_THAT(copyFor(1, 2), ElementsAre(10, 9, 4, 152));
  EXPECT_THAT(copyFor(2, -1), ElementsAre(10, 9, 4, 152));
  EXPECT_THAT(copyFor(2, 1 << 30), IsEmpty());
}

TEST_F(JobDescription, ResolutionsAndLimitsDependOnTheListAndTheEdgeMode) {
  AddImage(TAVO_DATA_RGB, {TAVO_CODE_RGB});
  AddConv(0, {201});
  const auto accepts = [this](int32_t x, int32_t y) {
    images_[0].image_res_x = x;
    images_[0].image_res_y = y;
    return Validate() == TAVO_OK;
  };
  params_.WriteInts(Param::SupportedResolutions, Ints{300, 300, 300});  // no list of pairs
  EXPECT_TRUE(accepts(360, 720));
  EXPECT_TRUE(accepts(600, 600));
  EXPECT_FALSE(accepts(300, 300));

  holder_.SetGeometricMode(GeometricMode::StackedAnyResolution);
  EXPECT_TRUE(accepts(123, 45));
  accepts(600, 600);
  convs_.resize(3, convs_[0]);
  for (const GeometricMode mode : {GeometricMode::Stacked, GeometricMode::StackedAnyResolution}) {
    holder_.SetGeometricMode(mode);
    EXPECT_EQ(Validate(), TAVO_ERR_PARAM_OUTRANGE);
    EXPECT_STREQ(holder_.Message(), "conv_info_num (3) < support_conv_index_max(2)\n");
  }
  holder_.SetGeometricMode(GeometricMode::Off);
  EXPECT_EQ(Validate(), TAVO_OK) << holder_.Message();
}

}  // namespace
}  // namespace tavo
