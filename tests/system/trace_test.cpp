// API.log, TableInfo.log and the dumps of band data.
#include <gmock/gmock.h>

#include <filesystem>
#include <numeric>
#include <sstream>

#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using sample::Group;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int32_t kShortsId = 700, kLongId = 701, kDoublesId = 702;

void AddOtherTypes(Printer& printer) {
  printer.index.params.push_back({1792, "SHORTS", pmi::Type::Shorts});
  printer.index.params.push_back({1793, "", pmi::Type::Long});
  printer.index.params.push_back({1794, "DOUBLES", pmi::Type::Doubles});
}

std::string Hex(const void* address) {
  std::ostringstream text;
  text << std::hex << std::uppercase << reinterpret_cast<uintptr_t>(address);
  return text.str();
}

// Gives what has been added to API.log since the last time.
class ApiLog {
 public:
  explicit ApiLog(const TestHost& host) : host_(host) {}
  std::string Take() {
    const std::string text = host_.Log("API.log");
    return text.substr(std::exchange(taken_, text.size()));
  }

 private:
  const TestHost& host_;
  size_t taken_ = 0;
};

const std::string kSuccess = "\t return_code = 0h(0)\n\n";

TEST(ApiTrace, RecordsAShortJob) {
  TestHost host({.spoolType = TAVO_SPOOL_DEFAULT, .logs = Logs::ApiTrace});
  Page page{{TestImage(TAVO_DATA_RGB, 8, 2)}};
  page.conversions[0].custom = {{public_id::DensityPercent, {100, 90, 80, 70}}};
  page.groups = {{{ink::kCyan, ink::kBlack}, {0}}};
  host.Set(param::Bidirectional, 0);
  host.Get(param::Bidirectional);  // a private call leaves no trace
  host.Check(host.StartJob());
  host.PrintPage(page, {{{0, 0, 8, 2}, {1, 0, 7, 2}}});
  EXPECT_EQ(host.EndPage(TAVO_PAGE_ABORT), TAVO_ERR_STATE);
  host.Check(host.EndJob());
  host.Check(host.Delete());

  // clang-format off
  EXPECT_EQ(host.Log("API.log"),
            "[TAVO_CreateInstance]\n"
            "\t p_ini_filepath = " + host.IniPath() + "\n" + kSuccess +
            "[TAVO_SetValue]\n"
            "\t param_id = ZTBidirectional (306)\n"
            "\t value_num = 1\n"
            "\t p_value = 0 \n" + kSuccess +
            "[TAVO_StartJob]\n" + kSuccess +
            "[TAVO_StartPage]\n"
            "\t p_base_info\n"
            "\t\t paper_size_id = 1\n"
            "\t\t paper_size_x = 0\n"
            "\t\t paper_size_y = 0\n"
            "\t\t out_group_info_num = 1\n"
            "\t\t p_out_group_info\n"
            "\t\t\t [0]\n"
            "\t\t\t\t out_ink_num = 2\n"
            "\t\t\t\t p_out_ink_code = 201 204 \n"
            "\t\t\t\t use_conv_num = 1\n"
            "\t\t\t\t p_use_conv_index = 0 \n"
            "\t\t color_conv_ch_info_num = 0\n"
            "\t\t p_color_conv_ch_info = NULL\n"
            "\t image_info_num = 1\n"
            "\t p_image_info\n"
            "\t\t [0]\n"
            "\t\t\t image_res_x = 600\n"
            "\t\t\t image_res_y = 600\n"
            "\t\t\t image_size_x = 8\n"
            "\t\t\t image_size_y = 2\n"
            "\t\t\t data_type = 1\n"
            "\t\t\t data_ch_num = 1\n"
            "\t\t\t data_ch_code = 50 \n"
            "\t\t\t bytes_for_next_pixel = 4\n"
            "\t conv_info_num = 1\n"
            "\t p_conv_info\n"
            "\t\t [0]\n"
            "\t\t\t image_index = 0\n"
            "\t\t\t out_ink_num = 1\n"
            "\t\t\t p_out_ink_code = 100 \n"
            "\t\t\t color_reproduction = 1\n"
            "\t\t\t custom_param_num =  1\n"
            "\t\t\t p_custom_param[0]\n"
            "\t\t\t\t id =  624\n"
            "\t\t\t\t num = 4\n"
            "\t\t\t\t the_value = 100 90 80 70 \n" + kSuccess +
            "[TAVO_BandOut]\n"
            "\t p_area_info[0]\n"
            "\t\t band_rect0 = {(0,0),(8,2)}\n"
            "\t\t clip_rect0 = {(1,0),(7,2)}\n"
            "\t p_bandbmp_info\n"
            "\t\t [0]\n"
            "\t\t\t p_bits = " + Hex(page.images[0].data.data()) + "\n"
            "\t\t\t bytes_for_next_line0 = 32\n"
            "\t\t\t area_info_index0 = 0\n" + kSuccess +
            "[TAVO_EndPage]\n"
            "\t terminate = 1\n" + kSuccess +
            "[TAVO_EndPage]\n"
            "\t terminate = 0\n"
            "\t return_code = 1000000h(16777216)\n\n"
            "[TAVO_EndJob]\n" + kSuccess +
            "[TAVO_DeleteInstance]\n" + kSuccess);
  // clang-format on
}

TEST(ApiTrace, RecordsTheOtherCalls) {
  TestHost host({.logs = Logs::ApiTrace});
  ApiLog log(host);
  EXPECT_EQ(log.Take(),
            "[CreateInstance2]\n\t p_ini_filepath = " + host.IniPath() + "\n\t spool_func_type = 6\n" + kSuccess);

  const Page page{{TestImage(TAVO_DATA_INK_DIRECT, 4, 1, 1, {ink::kCyan, ink::kBlack}).Rearranged(true)}};
  host.Check(host.StartJob());
  log.Take();
  host.Check(TAVO_StartRepeatMode(host.Handle()));
  TAVO_StartPage(host.Handle(), nullptr, 0, nullptr, 0, nullptr);
  EXPECT_EQ(log.Take(), "[TAVO_StartRepeatMode]\n" + kSuccess);
  host.Check(host.StartPage(page));
  EXPECT_THAT(log.Take(), HasSubstr("\t\t p_out_group_info = NULL\n"));

  BandRecords band(page, Lines(page, 0, 1));
  band.planar.insert(band.planar.end(), {band.planar[0], {nullptr, 5, 6}});
  host.BandOut(page, band);
  // clang-format off
  EXPECT_THAT(log.Take(), EndsWith("\t\t clip_rect0 = {(-1,-1),(-1,-1)}\n"
                                   "\t p_bandbmp_info\n"
                                   "\t\t [0]\n"
                                   "\t\t\t pp_bits\n"
                                   "\t\t\t\t [0] = " + Hex(band.planes[0][0]) + "\n"
                                   "\t\t\t\t [1] = " + Hex(band.planes[0][1]) + "\n"
                                   "\t\t\t bytes_for_next_line0 = 4\n"
                                   "\t\t\t area_info_index0 = 0\n"
                                   "\t\t [1]\n"
                                   "\t\t\t pp_bits[0] = " + Hex(band.planes[0][0]) + "\n"
                                   "\t\t\t bytes_for_next_line1 = 4\n"
                                   "\t\t\t area_info_index1 = 0\n"
                                   "\t\t [2]\n"
                                   "\t\t\t pp_bits = NULL\n"
                                   "\t\t\t bytes_for_next_line2 = 5\n"
                                   "\t\t\t area_info_index2 = 6\n"
                                   "\t return_code = 3000000h(50331648)\n\n"));
  // clang-format on

  host.Check(TAVO_HtBandOutIA(host.Handle(), 1, band.areas.data(), 1, band.planar.data(), 0));
  EXPECT_EQ(log.Take(), "[TAVO_HtBandOutIA]\n" + kSuccess);
  host.Check(host.EndPage());
  log.Take();
  host.Check(TAVO_DoRepeat(host.Handle()));
  host.Check(TAVO_EndRepeatMode(host.Handle()));
  EXPECT_EQ(log.Take(), "[TAVO_DoRepeat]\n" + kSuccess + "[TAVO_EndRepeatMode]\n" + kSuccess);
}

TEST(ApiTrace, ShowsChannelRecordsAndCustomValues) {
  TestHost host({.logs = Logs::ApiTrace, .change = AddOtherTypes});
  const Page page{{TestImage(TAVO_DATA_RGB, 8, 2)}};
  const std::vector<int16_t> shorts(17, -3);
  const Bytes bytes = {200};
  // Shown as 32-bit words, as many as the count: 5000000000 is 1 * 2^32 + 705032704, and 0.5 is 0x3FE00000 00000000.
  const std::vector<int64_t> longs = {5'000'000'000, -1};
  const std::vector<double> doubles = {0.5, 2.0};
  const Ints values = {0, 255};
  const TAVO_CUSTOM_PARAM custom[] = {{kShortsId, 17, shorts.data()}, {public_id::JobOptionBlob, 1, bytes.data()},
                                      {9999, 1, bytes.data()},        {1, 1},
                                      {kLongId, 2, longs.data()},     {kDoublesId, 2, doubles.data()}};
  const CCC channel{1, 2, nullptr, values.data()};
  PageRecords records(page);
  records.conversions[0].custom_param_num = std::ssize(custom);
  records.conversions[0].p_custom_param = custom;
  records.base.color_conv_ch_info_num = 1;
  records.base.p_color_conv_ch_info = &channel;
  host.StartPage(records);

  const std::string log = host.Log("API.log");
  EXPECT_THAT(log, HasSubstr("\t\t color_conv_ch_info_num = 1\n"
                             "\t\t p_color_conv_ch_info[0]\n"
                             "\t\t\t image_index = 1\n"
                             "\t\t\t color_conv_index_value_num = 2\n"
                             "\t\t\t p_conv_info_index = (NULL) (NULL) \n"
                             "\t\t\t p_color_conv_ch_value = (NULL) 255 \n"));
  EXPECT_THAT(log, HasSubstr("the_value = -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 -3 \n\t\t\t\t\t\t -3 \n"));
  EXPECT_THAT(log, HasSubstr("id =  517\n\t\t\t\t num = 1\n\t\t\t\t the_value = 200 \n"));
  EXPECT_THAT(log, HasSubstr("id =  9999\n\t\t\t\t num = 1\n\t\t\t\t the_value = \n"));
  EXPECT_THAT(log, HasSubstr("id =  1\n\t\t\t\t num = 1\n\t\t\t\t the_value = NULL\n"));
  EXPECT_THAT(log, HasSubstr("id =  701\n\t\t\t\t num = 2\n\t\t\t\t the_value = 705032704 1 \n"));
  EXPECT_THAT(log, HasSubstr("id =  702\n\t\t\t\t num = 2\n\t\t\t\t the_value = 0 1071644672 \n"));
}

TEST(ApiTrace, ShowsValuesByTypeAndReadsNoMoreThanItWasGiven) {
  TestHost host({.logs = Logs::ApiTrace, .change = AddOtherTypes});
  ApiLog log(host);
  log.Take();
  const auto set = [&](int32_t id, const auto& values) {
    TAVO_SetValue(host.Handle(), id, values.data(), static_cast<int32_t>(values.size()));
    return log.Take();
  };
  EXPECT_EQ(set(kShortsId, std::vector<int16_t>{-2, 7}),
            "[TAVO_SetValue]\n\t param_id = ZTSHORTS (700)\n\t value_num = 2\n\t p_value = -2 7 \n" + kSuccess);
  EXPECT_THAT(set(kLongId, std::vector<int64_t>{5'000'000'000}),
              HasSubstr("\t param_id = 701\n\t value_num = 1\n\t p_value = 5000000000 \n"));
  EXPECT_THAT(set(kDoublesId, std::vector{0.5, -1.0}), HasSubstr("p_value = 0.500000 -1.000000 \n"));
  EXPECT_THAT(set(public_id::UserText, std::vector{'a', 'b'}), HasSubstr("p_value = ab\n\t return_code = 3000000h"));
  EXPECT_THAT(set(public_id::UserText, std::vector{'a', '\0', 'b'}), HasSubstr("p_value = a\n"));
  EXPECT_THAT(set(public_id::JobOptionBlob, Bytes()), HasSubstr("\t value_num = 0\n\t p_value = NULL\n"));

  Bytes bytes(200);
  std::iota(bytes.begin(), bytes.end(), 0);
  const std::string many = set(public_id::JobOptionBlob, bytes);
  EXPECT_THAT(many, HasSubstr("\t p_value = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \n\t\t\t 10 11 "));
  EXPECT_THAT(many, EndsWith("9E 9F \n\t\t\t ...(more data exist)\n" + kSuccess));

  // Room for one value.
  const auto ask = [&](const auto& call) {
    Ints buffer = {-9};
    int32_t count = 1;
    call(buffer.data(), &count);
    return log.Take();
  };
  const TAVO_HANDLE handle = host.Handle();
  EXPECT_EQ(ask([&](int32_t* v, int32_t* n) { TAVO_GetValue(handle, public_id::InkSetAll, v, n); }),
            "[TAVO_GetValue]\n\t param_id = ZTInkSetAll (318)\n\t p_value_num = 4\n\t p_value = -9 \n"
            "\t return_code = 2000000h(33554432)\n\n");
  EXPECT_THAT(ask([&](int32_t* v, int32_t* n) { TAVO_GetValue(handle, 9999, v, n); }),
              HasSubstr("]\n\t param_id = 9999\n\t p_value_num = 1\n\t return_code"));
  EXPECT_THAT(ask([&](int32_t* v, int32_t*) { TAVO_GetValue(handle, public_id::PrintMode, v, nullptr); }),
              HasSubstr("(102)\n\t p_value_num = NULL\n\t return_code"));
  EXPECT_EQ(
      ask([&](int32_t* v, int32_t* n) { TAVO_GetPmInfoValue(handle, 2, public_id::BitsPerColor, v, n); }),
      "[TAVO_GetPmInfoValue]\n\t pmindex = 2\n\t param_id = 632\n\t p_data_num = 1\n\t p_value[0] = 1\n" + kSuccess);
  EXPECT_EQ(ask([&](int32_t* v, int32_t* n) { TAVO_EnumPmInfoID(handle, v, n); }),
            "[TAVO_EnumPmInfoID]\n\t p_data_num = 8\n\t p_param_id[0] = -9\n\t return_code = 2603100h(39858432)\n\n");
  EXPECT_THAT(ask([&](int32_t*, int32_t*) { TAVO_EnumPmIndex(handle, nullptr, nullptr); }),
              HasSubstr("[TAVO_EnumPmIndex]\n\t p_pm_index = NULL\n\t p_data_num = NULL\n\t return_code"));
}

TEST(ApiTrace, ShowsTheRecordListInBytesWhateverItsType) {
  TestHost host({.logs = Logs::ApiTrace,
                 .change = [](Printer& printer) { printer.Definition(param::RecordList).type = pmi::Type::Ints; }});
  Bytes record(16, 0xAB);
  int32_t count = 16;
  host.Check(TAVO_SetValue(host.Handle(), public_id::RecordList, record.data(), 1));
  host.Check(TAVO_GetValue(host.Handle(), public_id::RecordList, record.data(), &count));
  EXPECT_THAT(host.Log("API.log"),
              EndsWith("\t p_value = AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB \n" + kSuccess));
}

TEST(ApiTrace, ShowsAPrintModesTextByteByByte) {
  TestHost host({.logs = Logs::ApiTrace, .change = [](Printer& printer) {
                   printer.index.infoIds = {param::ModelText};
                   printer.Mode(mode::kOneBit).own.push_back({param::ModelText, "AB"});
                 }});
  Ints buffer(1);
  int32_t count = sizeof(int32_t);
  host.Check(TAVO_GetPmInfoValue(host.Handle(), mode::kOneBit, public_id::ModelText, buffer.data(), &count));
  EXPECT_THAT(host.Log("API.log"), EndsWith("\t p_value[0] = 65\n\t p_value[1] = 66\n\t p_value[2] = 0\n" + kSuccess));
}

// Little more than what a page needs, so that the whole table can be written out.
void MakeSmallPrinter(Printer& printer) {
  using namespace param;
  using enum pmi::Type;
  const auto row = [](int32_t id, pmi::Type type, pmi::Value value = {}) {
    return pmi::Param{.id = id, .type = type, .defaults = value, .publicId = id};
  };
  const pmi::Value inks = {ink::kCyan, ink::kBlack};
  // clang-format off
  printer.index = {
      .params = {row(PrintMode, Int, 5), row(PrintModeCount, Int), row(IdLimit, Int), row(IniDirectory, Text),
                 row(PmiPath, Text), row(HalftoneModulePath, Text), row(HalftoneResourcePath, Text),
                 row(CommandResourcePath, Text), row(LogDirectory, Text), row(ImageMax, Int, 1), row(ConvMax, Int, 1),
                 row(OutGroupMax, Int, 1), row(AreaMax, Int, 1), row(BandRecordMax, Int, 1), row(CccMax, Int),
                 row(SupportedInkCodes, Ints, 100), row(SupportedDataTypes, Ints, 1),
                 row(SupportedChannelCounts, Ints, 1), row(SupportedChannelCodes, Ints, 50),
                 row(RepeatModeSupported, Bool, true), row(InterfaceLevel, Int), row(EngineVersion, Text),
                 row(SpoolTypeList, Ints, {0, 6}), row(SpoolType, Ints), row(PaperResX, Int, 720),
                 row(PaperResY, Int, 360), row(SourceInkSetAll, Ints, inks), row(SourceInkSetColor, Ints, inks),
                 row(PrintResX, Int, 720), row(PrintResY, Int, 720), row(BannerMode, Int), row(PaperSizeId, Int),
                 row(PaperSizeX, Int), row(PaperSizeY, Int), row(InkSetAll, Ints, {ink::kCyan, -1, ink::kBlack}),
                 row(InkSetColor, Ints, inks), row(RepeatModeOn, Bool, true), row(JobOptionHead, Bytes),
                 row(JobOptionData, Bytes), row(InkAmountMode, Int), row(JobName, Text), row(HalftoneResX, Int, 720),
                 row(HalftoneResY, Int, 720), row(BitsPerColor, Int, 2), row(FirstTable, Bytes),
                 row(SecondTable, Bytes), row(2048, Short, -2), row(2049, Long, int64_t{1} << 32),
                 row(2050, Double, 0.25), row(2051, Shorts, {1, -1}), row(2052, Longs), row(2053, Doubles, 3.0),
                 row(EscISeen, Int), row(OutputWidth, Int), row(OutputHeight, Int)},
      .modes = {{.index = 5, .own = {{BitsPerColor, 1}}, .colorReproductions = {1}}}};
  // clang-format on
  for (const char* key : {"LS", "MR", "AR"}) printer.ini.erase(key);
}

TEST(TableInfo, RecordsAShortJob) {
  TestHost host({.change = MakeSmallPrinter});
  const Page page{
      .images = {TestImage(TAVO_DATA_RGB, 8, 2).At(360)}, .paperId = 3, .paperWidth = 100, .paperHeight = 200};
  host.SetText(param::JobName, "a job");
  host.SetBytes(param::JobOptionHead, Bytes(29, 0xAB));
  host.PrintJob(page);

  const auto path = [&](const char* name) { return host.Directory().Path(name); };
  // clang-format off
  EXPECT_EQ(host.Log("TableInfo.log"),
            "[ParamID]\n"
            " 102 [SINT32  ] 5 \n"
            " 103 [SINT32  ] 1 \n"
            " 104 [SINT32  ] 2366 \n"
            " 105 [STR*    ] " + path("") + "\n"
            " 106 [STR*    ] " + path("printer_modes.tdf") + "\n"
            " 107 [STR*    ] " + BuiltLibrary("sample_halftone") + "\n"
            " 108 [STR*    ] " + path("printer_halftone.tdf") + "\n"
            " 10c [STR*    ] " + path("printer_commands.bin") + "\n"
            " 10d [STR*    ] " + path("log") + "\n"
            " 116 [SINT32  ] 1 \n"
            " 117 [SINT32  ] 1 \n"
            " 118 [SINT32  ] 1 \n"
            " 119 [SINT32  ] 0 \n"
            " 11a [SINT32  ] 1 \n"
            " 11b [SINT32  ] 1 \n"
            " 11c [SINT32* ] 100 \n"
            " 11d [SINT32* ] 1 \n"
            " 11e [SINT32* ] 1 \n"
            " 11f [SINT32* ] 50 \n"
            " 120 [BOOL    ] ZT_TRUE\n"
            " 12d [SINT32  ] 300 \n"
            " 12e [STR*    ] 2.0.1.15031\n"
            " 12f [SINT32* ] 0 6 \n"
            " 134 [SINT32* ] 6 \n"
            " 200 [SINT32  ] 720 \n"
            " 201 [SINT32  ] 360 \n"
            " 206 [SINT32* ] 201 204 \n"
            " 207 [SINT32* ] 201 204 \n"
            " 302 [SINT32  ] 720 \n"
            " 303 [SINT32  ] 720 \n"
            " 309 [SINT32  ] 0 \n"
            " 30f [SINT32  ] 3 \n"
            " 310 [SINT32  ] 158 \n"  // 16 dots and two margins of 71
            " 311 [SINT32  ] 200 \n"
            " 312 [SINT32* ] 201 -1 204 \n"
            " 313 [SINT32* ] 201 204 \n"
            " 31b [BOOL    ] ZT_FALSE\n"
            " 434 [UINT08* ] 1d 00 00 00 ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab "
                             "ab ab ... more data exist* [33]\n"
            " 435 [UINT08* ] ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab \n"
            " 513 [SINT32  ] 0 \n"
            " 516 [STR*    ] a job\n"
            " 61e [SINT32  ] 720 \n"
            " 61f [SINT32  ] 720 \n"
            " 620 [SINT32  ] 1 \n"
            " 631 [UINT08* ] NULL\n"
            " 632 [UINT08* ] NULL\n"
            " 800 [SINT16  ] -2 \n"
            " 801 [SINT64  ] 4294967296 \n"
            " 802 [DOUBLE  ] 0.250000 \n"
            " 803 [SINT16* ] 1 -1 \n"
            " 804 [SINT64* ] NULL\n"
            " 805 [DOUBLE* ] 3.000000 \n"
            " 913 [SINT32  ] 0 \n"
            " 925 [SINT32  ] 16 \n"
            " 926 [SINT32  ] 4 \n");
  // clang-format on
}

TEST(TableInfo, ShowsTheParametersAsEachPageFindsThem) {
  TestHost host;
  host.SetText(param::UserText, "someone");
  host.SetBytes(param::JobOptionHead, {0xAB});
  const Page page{{TestImage(TAVO_DATA_RGB, 8, 2).At(300)}};
  host.PrintJob(page);
  const std::string first = host.Log("TableInfo.log");
  EXPECT_THAT(first, testing::StartsWith("[ParamID]\n"
                                         " 101 [SINT32  ] 0 \n"
                                         " 102 [SINT32  ] 1 \n"));
  EXPECT_THAT(first, HasSubstr(" 30f [SINT32  ] 1 \n"
                               " 310 [SINT32  ] 4960 \n"
                               " 311 [SINT32  ] 7015 \n"
                               " 312 [SINT32* ] 201 202 203 204 \n"
                               " 313 [SINT32* ] 201 202 203 204 \n"
                               " 315 [SINT32* ] NULL\n"
                               " 317 [SINT32  ] 1 \n"
                               " 31b [BOOL    ] ZT_FALSE\n"));
  EXPECT_THAT(first, HasSubstr(" 434 [UINT08* ] 01 00 00 00 ab \n"));
  EXPECT_THAT(first, HasSubstr(" 500 [STR*    ] someone\n"));
  EXPECT_THAT(first, HasSubstr(" 925 [SINT32  ] 16 \n 926 [SINT32  ] 4 \n"));

  host.PrintJob(page);
  EXPECT_THAT(host.Log("TableInfo.log"), testing::StartsWith(first + "[ParamID]\n"));
}

// ---- Dumps ----

HostOptions DumpingInput() {
  return {.change = [](Printer& printer) { printer.ini["LogLevel"] = "2"; }};
}

// The names of the input dumps, from their own part on.
std::vector<std::string> DumpNames(const TestHost& host) {
  std::vector<std::string> names;
  for (const std::string& path : host.Directory().FilesEndingIn(".dat")) {
    if (const size_t at = path.rfind("_IMG_"); at != std::string::npos) names.push_back(path.substr(at + 1));
  }
  return names;
}

Bytes Dump(const TestHost& host, const char* name) { return ReadBytes(host.Directory().FilesEndingIn(name).at(0)); }

TEST(BandDumps, AreNamedByPageRepetitionImageAndChannel) {
  TestHost host(DumpingInput());
  const auto numbered = [](int32_t x, int32_t y, int32_t channel) { return 100 * channel + 10 * y + x + 1; };
  const Image image = TestImage(TAVO_DATA_INK_DIRECT, 2, 2, 1, {ink::kCyan, ink::kBlack}).Fill(numbered);
  const Page interleaved{{image}};
  const Page planar{{image.Rearranged(true)}};
  host.Check(host.StartJob());
  host.PrintPage(interleaved, BandsOf(interleaved, 1));
  host.PrintPage(planar);
  host.Check(TAVO_StartRepeatMode(host.Handle()));
  host.PrintPage(interleaved);
  host.Check(TAVO_DoRepeat(host.Handle()));
  host.PrintPage(interleaved);
  host.Check(TAVO_EndRepeatMode(host.Handle()));

  // The plane form of interleaved pixels. Those of the narrow area end with the host's memory, short of a whole line.
  host.Check(host.StartPage(interleaved));
  const BandRecords narrow(interleaved, {{1, 0, 2, 2}});
  host.Check(TAVO_BandOut2(host.Handle(), 1, narrow.areas.data(), 1, narrow.planar.data(), 0));

  EXPECT_THAT(DumpNames(host), ElementsAre("IMG_p1_i0.dat", "IMG_p2_i0_c0.dat", "IMG_p2_i0_c1.dat", "IMG_p3_r1_i0.dat",
                                           "IMG_p3_r2_i0.dat", "IMG_p4_i0.dat"));
  EXPECT_THAT(Dump(host, "p1_i0.dat"), ElementsAre(1, 101, 2, 102, 11, 111, 12, 112));
  EXPECT_THAT(Dump(host, "p2_i0_c1.dat"), ElementsAre(101, 102, 111, 112));
  EXPECT_THAT(Dump(host, "p4_i0.dat"), ElementsAre(2, 102, 11, 111, 12, 112, 0, 0));
}

TEST(BandDumps, LeaveOutBandsThatCannotBe) {
  TestHost host(DumpingInput());
  const Page page{{TestImage(TAVO_DATA_RGB, 4, 2)}};
  host.BandOut(page, Lines(page, 0, 2));  // no page is open
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  host.BandOut(page, Lines(page, 0, 3));
  host.BandOut(page, {{0, 1, 4, 0}});
  for (const int32_t stride : {-16, 15, 0x7FFFFFFF}) {
    BandRecords band(page, Lines(page, 0, 2));
    band.interleaved[0].bytes_for_next_line = stride;
    host.BandOut(page, band);
  }
  EXPECT_THAT(DumpNames(host), IsEmpty());
}

TEST(HalftoneDumps, HoldEachGroupsDotsAndBlankLinesForTheRest) {
  TestHost host({.mode = mode::kOneBit, .imageDumps = true});
  const Page page{{TestImage(TAVO_DATA_CMYK, 8, 3).Fill({255, 0, 0, 255})}};
  host.PrintJob(page, {Lines(page, 1, 2)});
  EXPECT_THAT(Dump(host, "HT[0]8x3_1bit_4c_0h_1p.RAW"), ElementsAre(0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0));
}

TEST(HalftoneDumps, ThatCannotBeBegunRefuseThePageBeforeThePrinterHearsOfIt) {
  // The directory goes once the halftoning has begun its own dumps, and before the groups begin theirs.
  ModuleTap halftone("sample_halftone");
  std::string dumps;
  halftone.SetScript([&](const ModuleCall& call) {
    if (call.Entry() == "HTIF_GetInkOrder") std::filesystem::remove_all(dumps);
    return call.Proceed();
  });
  TestHost host({.imageDumps = true, .change = [&](Printer& printer) { printer.ini["HT"] = halftone.Path(); }});
  dumps = host.Directory().Path("dumps");
  const Page page{{TestImage(TAVO_DATA_CMYK, 8, 3)}};
  host.Check(host.StartJob());
  const uint64_t before = host.ByteCount();
  EXPECT_EQ(host.OutcomeOf(host.StartPage(page)), (Outcome{TAVO_ERR_OUTPUT, "Fail [Debug] file open()\n"}));
  EXPECT_EQ(host.ByteCount(), before);
  EXPECT_EQ(host.EndPage(), TAVO_ERR_STATE);

  halftone.SetScript({});
  std::filesystem::create_directory(dumps);
  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, Lines(page, 0, 3)));
  host.Check(host.EndPage());
  host.Check(host.EndJob());
  EXPECT_THAT(host.Decode().Groups(), ElementsAre(Group::Loaded, Group::JobStart, Group::PageSetup, Group::PageStart,
                                                  Group::PageEnd, Group::PageEject, Group::JobEnd));
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");
}

}  // namespace
}  // namespace tavo::test
