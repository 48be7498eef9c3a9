// Jobs that the sample printer accepts, for calls_fuzzer to start from.
#include <algorithm>

#include "engine/core/os/bounded_list.h"
#include "tests/fuzz/calls.h"
#include "tests/fuzz/script.h"
#include "tests/fuzz/target.h"

namespace tavo::test {
namespace {

using namespace sample;
using Lines = std::vector<Ints>;

constexpr int32_t kDpi = kResolution;
constexpr int32_t kPhoto = reproduction::kPhoto;
constexpr int32_t kAllInks = TAVO_CODE_INKSET_ALL;
constexpr int32_t kNoise = 2;

// An id that is not in the list gives the list's size, one past the last place. Set() then throws
// in at(), but a direct use would not notice.
int32_t PlaceOf(int32_t id) {
  return static_cast<int32_t>(std::ranges::find(ScriptParameters(), pmi::Id(id), &pmi::Param::id) -
                              ScriptParameters().begin());
}

// A parameter that the public call may not write is set through the private one, or the seed would
// not be accepted.
Ints Set(int32_t id, const Ints& values) {
  const bool privately = ScriptParameters().at(PlaceOf(id)).access != pmi::kReadWrite;
  return Ints{kSet, PlaceOf(id), privately} + values;
}

// The added 0 ends the text, and it is counted among the values.
Ints Letters(std::string_view text) { return Ints(text.begin(), text.end()) + Ints{0}; }

struct Setup {
  int32_t spoolType;
  int32_t mode;
};

constexpr Setup kSetups[] = {
    {TAVO_SPOOL_INTERLEAVE, mode::kTwoBit},          {TAVO_SPOOL_INTERLEAVE, mode::kSplit},
    {TAVO_SPOOL_INTERLEAVE_TAGGED, mode::kStacked},  {TAVO_SPOOL_INTERLEAVE_TAGGED, mode::kHeldLines},
    {TAVO_SPOOL_INK_PLANES, mode::kTwoBit},          {TAVO_SPOOL_DOT_PLANES, mode::kOneBit},
    {TAVO_SPOOL_DIRECT_RASTER, mode::kDirectRaster}, {TAVO_SPOOL_DIRECT_RASTER, mode::kStackedRaster},
    {TAVO_SPOOL_LINE_RECORDS, mode::kOneBit},        {TAVO_SPOOL_LINE_RECORDS, mode::kStacked},
    {TAVO_SPOOL_LINE_RECORDS, mode::kEdgeMerged},    {TAVO_SPOOL_LINE_RECORDS, mode::kEdgeStacked},
    {TAVO_SPOOL_FIXED_LINES, mode::kTwoBit},
};

// Settings are sent before the job starts. The page's lines follow kNewPage, so they refer to
// images and conversions by their order here, from 0.
struct Job {
  Lines settings;
  Lines page;
  BandForm form = kInterleaved;
  int32_t dpi = kDpi;
  InkSet inks = kFourInks;
  bool vast = false;
};

// The bits per dot matter only to the halftoned job. It passes them as a negative step, which
// Limited() leaves as it is: -2 stays -2.
std::vector<Job> Jobs(int32_t bitsPerDot) {
  using namespace param;
  const Ints convert = {kAddConversion, 0, kPhoto, kAllInks};
  const Ints convertSecond = {kAddConversion, 1, kPhoto, kAllInks};
  const Ints rgb = {kAddImage, TAVO_DATA_RGB, 4, TAVO_CODE_RGB};
  const Ints cmyk = {kAddImage, TAVO_DATA_CMYK, 4, TAVO_CODE_CMYK};
  const Ints counting = Set(InkAmountMode, {ink_amounts::kWhilePrinting});
  return {
      {{counting, Set(JobName, Letters("A job"))}, {rgb, convert}},
      {{Set(BannerMode, {1}), Set(JobOptionBlob, {1, 0, 0, 0, 1, 0, 0, 0, 9}), Set(JobOptionHead, {1})},
       {{kAddImage, TAVO_DATA_CMYK_16, 8, TAVO_CODE_CMYK}, convert, {kAddCustom, PlaceOf(ColorDensityPercent), 50}},
       kPlanesOfOneBlock,
       kDpi / 2},
      {{Set(InkAmountMode, {ink_amounts::kWithoutPrinting}), Set(InkAmountSkipPixels, {1})}, {cmyk, convert}},
      {{Set(InkLimitPercent, {150}), Set(DerivedInkPercent, {50}), Set(DerivedInkLayers, {2}),
        Set(GeneratedInks, {TAVO_INK_DERIVED}), Set(InkScalePercent, {90, 80}), Set(SpecialInkClassSwitch, {-1})},
       {{kAddImage, TAVO_DATA_INK_DIRECT, 1, kAllInks}, convert},
       kPlanes,
       kDpi,
       kEightInks},
      {{counting}, {{kAddImage, TAVO_HALFTONE_DIRECT, -bitsPerDot, kAllInks}, convert}, kHalftonedPlanes},
      {{Set(HeadSplitCount, {2}), Set(OnePassLayersOn, {1}), Set(ReverseGroupOrder, {1})},
       {rgb,
        {kAddImage, TAVO_DATA_MONO_16, 2, ink::kBlack},
        convert,
        {kAddConversion, 1, kPhoto, ink::kBlack},
        {kAddGroup, 1, 0, ink::kYellow, ink::kCyan},
        {kAddGroup, 2, 0, 1, ink::kBlack}}},
      {{Set(SecondScreenOn, {1}), Set(SequenceBits, {1}), Set(SequenceModulus, {3}), Set(RowsPerLine, {2})},
       {cmyk, {kAddImage, TAVO_DATA_MONO, 1, TAVO_CODE_CCC}, convert, convert, {kAddChannel, 1, 2, 0, 1, 0, 255}}},
      {{Set(ComposePixels, {1}), Set(RasterHeaderTemplate, Ints(20, 9)), Set(RasterTrailerTemplate, Ints(8, 7))},
       {cmyk, {kAddImage, TAVO_DATA_INK_DIRECT, 1, TAVO_INK_COMPOSED_5TH}, convert, convertSecond}},
      {{counting, Set(InkMultipliers, {2, 1}), Set(InkDivisor, {2}), Set(TargetSizeX, {30}), Set(TargetSizeY, {30})},
       {{kAddImage, TAVO_DATA_MONO, 1, ink::kBlack}, convert},
       kInterleaved,
       kDpi,
       kBlackInk},
      {{counting}, {{kResize, 1 << 16, 1 << 16, kDpi, kDpi}, rgb, convert}, kInterleaved, kDpi, kFourInks, true},
  };
}

Lines Page(const Job& job) {
  const Lines bands = {{kLines, job.form, kNoise, 0, job.vast ? 1 : 17},
                       {kLines, job.form, kNoise, 3, 3, 1, 8, job.vast ? (1 << 16) - 20 : 1, 1, 0, 5, 2}};
  return Lines{{kStartPage, paper::kA4}} + bands + Lines{{kEndPage, !job.vast}};
}

// `variant` spreads the instance's options and the rarer calls over the seeds.
Bytes Seed(const Setup& setup, const Job& job, int32_t variant) {
  // Seeds 0, 17, 34 and so on get the slow diagnostics. As 17 shares no factor with the ten jobs,
  // these fall on different jobs.
  const int32_t diagnostics = variant % 17 == 0 ? kTraceAndDumps : 0;
  // The numbers are in the order in which Options reads them. It adds 1 to the mode and to the
  // threads, so the mode is written one lower, and variant % 3 gives one to three threads. Variant
  // 4 has two threads, no ring and the ink module.
  Lines lines = {{setup.spoolType, setup.mode - 1, job.inks, variant % 3, variant % 7 == 0, variant / 3 % 2,
                  diagnostics, job.vast}};
  if (setup.spoolType == TAVO_SPOOL_INK_PLANES) lines.push_back(Set(param::MakerText, Letters(TAVO_MAKER_NAME)));
  lines = lines + job.settings + Lines{{kStartJob}, {kNewPage, 21, 23, job.dpi, job.dpi}} + job.page;

  // A second page from the same draft, on custom paper. It is aborted after one band of four lines
  // with solid pixels.
  const Lines again = {{kStartPage, paper::kCustom, 900, 900},
                       {kConvertPixels, 16},
                       {kAreas, job.form, 1, 0, 0, 0, 21, 4, -1, -1, -1, -1},
                       {kEndPage, TAVO_PAGE_ABORT}};
  const Lines repeated = Lines{{kStartRepeatMode}} + Page(job) + Lines{{kDoRepeat}, {kEndRepeatMode}};
  // Variant 4 is both repeated and followed by the aborted page, while variant 2 has just the
  // plain page.
  lines = lines + (variant % 4 == 0 ? repeated : Page(job)) + (variant % 3 == 1 ? again : Lines());
  // The query comes after the job has ended, with room for as many inks as there can be.
  return WriteScript(lines + Lines{{kEndJob}, {kQuery, PlaceOf(param::InkSetAll), setup.mode, TAVO_INK_NUM_MAX}});
}

}  // namespace

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const Setup& setup : kSetups) {
    // The number of seeds so far is the variant, so it runs through all setups: 13 setups with 10
    // jobs each give 0 to 129. A new job or setup in the middle shifts the options of all later
    // seeds.
    for (const Job& job : Jobs(setup.mode == mode::kOneBit ? 1 : 2)) seeds.push_back(Seed(setup, job, CountOf(seeds)));
  }
  return seeds;
}

}  // namespace tavo::test
