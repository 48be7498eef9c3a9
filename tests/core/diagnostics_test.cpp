/*
 * Checks the diagnostic logs and raw image dumps by writing real files into temporary directories
 * and reading them back. The log tests cover how a run gets its number, which switches are on and
 * how texts and values are formatted. The dump tests share a fixture with one small page and
 * compare files byte by byte. Run prefixes contain the date and hour, so tests mask those digits,
 * or skip when the hour changes between two logs.
 */
#include <gmock/gmock.h>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/diagnostics/raw_image_dump.h"
#include "tests/support/files.h"

namespace tavo::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// "VIR2_1231_23h_1_" and the like, with the digits of date and hour replaced by '#'.
std::string Undated(std::string prefix) {
  const size_t start = prefix.rfind("VIR2_") + 5;
  // Offsets 0 to 3 are the date and 5 and 6 the hour; the underscore at 4 and the run number after
  // them stay. Only digits are replaced, so a malformed prefix still fails the comparison.
  for (const size_t i : {0, 1, 2, 3, 5, 6}) {
    if (std::isdigit(prefix.at(start + i))) prefix[start + i] = '#';
  }
  return prefix;
}

TEST(DebugLog, StaysSilentWithoutADirectory) {
  const TempDir dir;
  ApiTraceLogger logger;
  // Neither a missing directory nor a plain file is accepted as the log directory. Everything
  // after that must do nothing, down to the error text, which stays empty.
  EXPECT_FALSE(logger.SetLogDir(dir.Path("none").c_str()));
  EXPECT_FALSE(logger.SetLogDir(dir.Write("file", "").c_str()));
  EXPECT_FALSE(logger.SetImageDir(nullptr));
  logger.LogError("lost\n");
  EXPECT_STREQ(logger.GetErrorText(), "");
  EXPECT_STREQ(logger.GetOpLogPath().data(), "");
  EXPECT_EQ(DebugLog::OpenWithRetry(logger.GetTableInfoPath().data()), nullptr);
}

TEST(DebugLog, EachRunTakesTheNextFreeNumber) {
  const TempDir dir;
  DebugLog first;
  // The trailing backslash must not be doubled in the run prefix.
  ASSERT_TRUE(first.SetLogDir((dir.Path() + "\\").c_str()));
  EXPECT_EQ(Undated(first.RunPrefix()), dir.Path() + "\\VIR2_####_##h_1_");
  // A number is taken by a file on disk, so the first run has to leave one before the second
  // looks.
  DebugLog::AppendNewLine(first.PathOf("API.log").data());

  DebugLog second;
  ASSERT_TRUE(second.SetLogDir(dir.Path().c_str()));
  ASSERT_TRUE(second.SetImageDir(dir.Path().c_str()));
  // The 14 characters after the directory are the backslash and "VIR2_1231_23h", so this compares
  // date and hour but not the run number.
  const std::string_view firstHour(first.RunPrefix(), dir.Path().size() + 14);
  if (!std::string_view(second.RunPrefix()).starts_with(firstHour)) GTEST_SKIP() << "the hour has just changed";
  EXPECT_EQ(Undated(second.RunPrefix()), dir.Path() + "\\VIR2_####_##h_2_");
  EXPECT_EQ(Undated(second.ImagePrefix()), dir.Path() + "\\\\VIR2_####_##h_2_");
}

TEST(DebugLog, AnyFileOfARunTakesItsNumber) {
  const TempDir dir;
  dir.Write("6", "");  // no API trace
  DebugLog first;
  ASSERT_TRUE(first.SetLogDir(dir.Path().c_str()));
  first.WriteError("failed\n");
  DebugLog second;
  ASSERT_TRUE(second.SetLogDir(dir.Path().c_str()));
  const std::string runOne = first.RunPrefix();
  const std::string hour = runOne.substr(runOne.rfind("VIR2_")).substr(0, 14);  // "VIR2_1231_23h_"
  if (std::string_view(second.RunPrefix()).find(hour) == std::string_view::npos)
    GTEST_SKIP() << "the hour has just changed";
  EXPECT_THAT(second.RunPrefix(), EndsWith(hour + "2_"));

  // The lowest number without a file is taken, so files of runs 1 and 3 give 2. In the last case
  // no name counts as run 1: 11 is another number, and a leading zero, a missing underscore, a
  // letter or a sign spoils the rest.
  const struct {
    std::vector<std::string> files;
    int32_t run;
  } cases[] = {
      {{"1_TableInfo.log"}, 2},
      {{"1_HTO_p1_g0_c0.dat", "2_API.log"}, 3},
      {{"1_IMG_p2_i0.dat", "3_Op.log"}, 2},
      {{"11_API.log", "01_API.log", "1API.log", "x_API.log", "-1_API.log"}, 1},
  };
  for (const auto& c : cases) {
    const TempDir other;
    for (const std::string& file : c.files) other.Write(hour + file, "");
    other.Write("VIR2_0000_00h_1_API.log", "");  // of another hour
    DebugLog log;
    ASSERT_TRUE(log.SetLogDir(other.Path().c_str()));
    EXPECT_THAT(log.RunPrefix(), EndsWith(hour + std::to_string(c.run) + "_")) << c.files[0];
  }
}

TEST(DebugLog, MaskComesFromMarkerSwitchFileAndLevel) {
  // The second case shows that markers are not combined, as 6 | 10 would be 14. In the third, the
  // switch file adds 0x90 to marker 258, which is 0x102, and gives 0x192.
  const struct {
    std::vector<std::string> markers;
    std::string switches;
    int32_t level;
    int32_t mask;
  } cases[] = {
      {{}, "", 0, 0x1},
      {{"6", "10", "513"}, "", 0, 10},
      {{"258"}, "InternalData=1\nCMC_C=0\nZU_API=2\nInternalAPI=-1\n", 0, 0x192},
      {{}, "InputImage=1\nInternalAPI=1\nInternalImage=1\nCMC_C=1\n", 0x40, 0x6F},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    for (const std::string& marker : c.markers) dir.Write(marker, "");
    dir.Write("tavolog.ini", c.switches);
    DebugLog log;
    ASSERT_TRUE(log.SetLogDir(dir.Path().c_str()));
    log.AddLevel(c.level);
    // Going through all ten bits also catches a bit that is set but should not be.
    for (int32_t bit = 1; bit <= 0x200; bit <<= 1)
      EXPECT_EQ(log.IsSet(bit), (c.mask & bit) != 0) << c.mask << ' ' << bit;
  }
}

TEST(DebugLog, LogsEveryFailureAndKeepsTheFirst) {
  const TempDir dir;
  ApiTraceLogger logger;
  ASSERT_TRUE(logger.SetLogDir(dir.Path().c_str()));
  const ErrorReporter reporter(&logger);

  EXPECT_EQ(reporter.Fail(TAVO_ERR_PARAM, "first %d", 1), TAVO_ERR_PARAM);
  logger.LogError("second\n");
  // The later error does not replace the first text; only ClearErrorText makes room for another.
  EXPECT_STREQ(logger.GetErrorText(), "first 1");
  logger.ClearErrorText();
  reporter.Fail(TAVO_ERR_PARAM, "%s", std::string(3000, 'x').c_str());
  EXPECT_EQ(logger.GetErrorText(), std::string(2047, 'x'));
  // The file gets every message, just as it was given: the first has no line end, so the second
  // follows directly. The long one is cut to 2047 characters here too.
  EXPECT_EQ(ReadText(dir.FilesEndingIn("_1_ErrStrInfo.log").at(0)), "first 1second\n" + std::string(2047, 'x'));
}

TEST(DebugLog, WritesValueLists) {
  const TempDir dir;
  const std::string path = dir.Path("values.log");
  DebugLog::AppendText(path.c_str(), "list: ", 2);
  {
    // The inner block ends the log's life before the file is read back.
    const auto log = DebugLog::OpenWithRetry(path.c_str());
    ASSERT_NE(log, nullptr);
    log->PutValues(std::vector<int16_t>{-2});
    log->PutValues(std::vector<int64_t>{int64_t{1} << 40});
    // Doubles are printed in fixed notation, so -1e60 shows the digits of the nearest double and
    // needs far more room than usual values.
    log->PutValues(std::vector<double>{0.5, -1e60});
    log->PutHexValues(std::vector<int32_t>{-1, 26});
    log->PutValues(std::span<const int32_t>());
    // Of these 40 bytes the first 32 are listed, followed by a note with the full count.
    log->PutValues(Bytes(40, 0x0A));
  }
  std::string expected =
      "\t\tlist: -2 1099511627776 0.500000 -999999999999999949387135297074018866963645011013410073083904.000000 "
      "ffffffff 1a NULL";
  for (int i = 0; i < 32; ++i) expected += "0a ";
  EXPECT_EQ(ReadText(path), expected + "... more data exist* [40]");
}

TEST(ApiTraceLogger, ALongPathKeepsItsLineEnd) {
  const TempDir dir;
  ApiTraceLogger logger;
  ASSERT_TRUE(logger.SetLogDir(dir.Path().c_str()));
  const std::string path(3000, 'p');
  logger.TraceCreateInstance(path.c_str());
  // A return code is traced in hexadecimal and then in decimal: 2000000h is 33554432.
  logger.TraceReturn(TAVO_ERR_BUFFER);
  logger.TraceCreateInstance2(path.c_str(), 6);
  logger.TraceReturn(TAVO_OK);
  EXPECT_EQ(ReadText(dir.FilesEndingIn("_1_API.log").at(0)),
            "[TAVO_CreateInstance]\n\t p_ini_filepath = " + path + "\n\t return_code = 2000000h(33554432)\n\n" +
                "[CreateInstance2]\n\t p_ini_filepath = " + path +
                "\n\t spool_func_type = 6\n\t return_code = 0h(0)\n\n");
}

class RawDump : public testing::Test {
 protected:
  RawDump() { dump_.Reset(true); }

  const TempDir dir_;
  const std::string prefix_ = dir_.Path("P_");
  const std::vector<int32_t> inks_ = {201, 202};
  // The page keeps a pointer into prefix_, which in turn needs dir_, so the members must stay
  // declared in this order.
  const DumpPage page_ = {prefix_.c_str(), "HT[0]", 600, 300, 5, 3, inks_};
  RawImageDump dump_;
};

TEST_F(RawDump, HeadFilesHoldTheInksInTheirOwnOrderAndArePadded) {
  ASSERT_EQ(dump_.StartHeadPage(page_, 2, 2), TAVO_OK);
  // Two heads of one line each; the planes are those of inks 209 and 202.
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(dump_.WriteInkLines(data, 1, 2, 1, std::vector{209, 202}, 2, 2, 1), TAVO_OK);
  ASSERT_EQ(dump_.EndPage(), TAVO_OK);

  const std::string stem = prefix_ + "HT[0]5x3_2bit_2c";
  EXPECT_THAT(ReadBytes(stem + "_0h_1p.RAW"), ElementsAre(0, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0));
  EXPECT_THAT(ReadBytes(stem + "_1h_1p.RAW"), ElementsAre(0, 0, 0, 0, 0, 0, 7, 8, 0, 0, 0, 0));
  EXPECT_EQ(ReadText(stem + ".ini"),
            "[Information_Page_1]\n\ndata_type=0\nh_resolution=600\nv_resolution=300\nh_size=5\nv_size=3\nhead_num=2\n"
            "bit_p_pixel=2\nbyte_p_next_color=2\nbytes_for_next_pixel=0\nbyte_p_next_line=4\nbyte_width_p_color=2\n"
            "ink_num=2\nink_code[0]=201\nink_code[1]=202\n\n\n"
            "head0_page1_filename=" +
                stem + "_0h_1p.RAW\nhead1_page1_filename=" + stem + "_1h_1p.RAW\n\n");
}

TEST_F(RawDump, ConversionFilesHoldEachLinesPlanesInTurn) {
  const std::string stem = prefix_ + "HT[0]5x3_8bit_2c";
  ASSERT_EQ(dump_.StartConvPageEx(page_, 3, 1, 3), TAVO_OK);
  EXPECT_THAT(ReadText(stem + ".ini"), HasSubstr("byte_p_next_color=15\nbytes_for_next_pixel=1\nbyte_p_next_line=5\n"));

  ASSERT_EQ(dump_.StartConvPage(page_, 3), TAVO_OK);
  // The planes are 3 bytes apart, so they start at 1 and at 3, and the 0 between them is never
  // written. After one blank line come 1 and 3, then 2 and 4.
  const uint8_t data[] = {1, 2, 0, 3, 4};
  ASSERT_EQ(dump_.WritePlanes(data, 1, 1, 2, 2, 3), TAVO_OK);
  EXPECT_THAT(ReadBytes(stem + "_3_2p.RAW"), ElementsAre(0, 0, 1, 3, 2, 4));
  const std::string description = ReadText(stem + ".ini");
  EXPECT_THAT(description, StartsWith("[Information_Page_1]\n\ndata_type=1\n"));
  EXPECT_THAT(description,
              HasSubstr("conv3_page1_filename=" + stem + "_3_1p.RAW\n\n[Information_Page_2]\n\ndata_type=1\n"));
  EXPECT_THAT(description, HasSubstr("byte_p_next_color=5\nbytes_for_next_pixel=1\nbyte_p_next_line=10\n"));
  EXPECT_THAT(description, EndsWith("conv3_page2_filename=" + stem + "_3_2p.RAW\n\n"));

  // The next job describes its pages afresh.
  dump_.Reset(true);
  ASSERT_EQ(dump_.StartConvPage(page_, 3), TAVO_OK);
  EXPECT_THAT(ReadText(stem + ".ini"), AllOf(StartsWith("[Information_Page_1]\n"), Not(HasSubstr("Page_2"))));
}

TEST_F(RawDump, ReportsWhatItCannotWrite) {
  const std::string nowhere = dir_.Path("none/P_");
  EXPECT_EQ(dump_.StartHeadPage({nowhere.c_str(), "HT", 1, 1, 1, 1, inks_}, 1, 1), TAVO_ERR_OUTPUT);
  // After a page that could not be started, writing reports the failure as well. Missing data is
  // still told apart as a parameter error.
  EXPECT_EQ(dump_.WritePlanes(Bytes(1).data(), 0, 1, 1, 1, 1), TAVO_ERR_OUTPUT);
  EXPECT_EQ(dump_.WritePlanes(nullptr, 0, 1, 1, 1, 1), TAVO_ERR_PARAM);
  EXPECT_EQ(dump_.StartHeadPageSingle(page_, 21, 1), TAVO_ERR_OUTPUT);
}

TEST_F(RawDump, TouchesNoFileWhileDisabled) {
  dump_.Reset(false);
  EXPECT_EQ(dump_.StartHeadPage(page_, 1, 1), TAVO_OK);
  // Null data is accepted because nothing is read. The lines are counted all the same, 4 blank and
  // 2 with data.
  EXPECT_EQ(dump_.WritePlanes(nullptr, 4, 1, 2, 1, 1), TAVO_OK);
  EXPECT_EQ(dump_.LinesWritten(), 6);
  EXPECT_EQ(dump_.EndPage(), TAVO_OK);
  EXPECT_THAT(dir_.FilesEndingIn(""), IsEmpty());
}

}  // namespace
}  // namespace tavo::test
